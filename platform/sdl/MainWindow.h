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
    void SetCaption(const std::string& caption) override;
    void ShowCursor(bool show) override;

    SDL_Window* Handle() const { return window_; }
    uint32_t BackBufferWidth() const { return width_; }
    uint32_t BackBufferHeight() const { return height_; }
    // What Present needs: the size in pixels to draw into, whether anyone sees it, the swap.
    void DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
    bool Hidden() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) != 0; }
    void SwapBuffers() { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    uint32_t width_;
    uint32_t height_;
};

}  // namespace platform
