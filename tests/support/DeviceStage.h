#pragma once
// The program's `device` on a hidden window of the given size, with the screen settings that
// size implies, as a capture has them: for tests and benchmarks that draw with the real device.
#include "core/Settings.h"
#include "platform/Window.h"

#include <memory>

struct DeviceStage {
    std::unique_ptr<platform::Window> window;

    DeviceStage(uint32_t width, uint32_t height)
    {
        if (!platform::InitVideo(true))
            return;
        window = platform::CreateMainWindow({"test", width, height, false, 0, true});
        if (!window)
            return;
        device = platform::CreateDevice(*window);
        settings.presentParameters.BackBufferWidth = width;
        settings.presentParameters.BackBufferHeight = height;
        settings.screenWidth = float(width);
        settings.screenHeight = float(height);
    }

    ~DeviceStage() { device.reset(); }

    DeviceStage(const DeviceStage&) = delete;
    DeviceStage& operator=(const DeviceStage&) = delete;

    // False when this machine can make no OpenGL context.
    bool Ready() const { return device != nullptr; }
};
