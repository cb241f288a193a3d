#pragma once
// The SDL window behind platform::Window, seen only inside platform/ (the device draws into it).
#include <SDL.h>

#include "platform/Window.h"

namespace platform {

class MainWindow final : public Window {
public:
    MainWindow(SDL_Window* window, SDL_GLContext context, const WindowDesc& desc);
    ~MainWindow() override;

    bool PollEvent(Event& event) override;
    void PostCloseRequest() override;
    void SetCaption(const std::u16string& caption) override;
    void ShowCursor(bool show) override;

    SDL_Window* Handle() const { return window_; }
    uint32_t BackBufferWidth() const { return width_; }
    uint32_t BackBufferHeight() const { return height_; }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    uint32_t width_;
    uint32_t height_;
};

}  // namespace platform
