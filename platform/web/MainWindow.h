#pragma once
// The page's canvas behind platform::Window, seen only inside platform/ (the device draws into it).
#include <deque>

#include "platform/Window.h"

namespace platform {

class MainWindow final : public Window {
public:
    explicit MainWindow(const WindowDesc& desc);
    ~MainWindow() override;

    bool PollEvent(Event& event) override;
    void PostCloseRequest() override;
    void SetCaption(const std::string& caption) override;
    void ShowCursor(bool show) override;

    uint32_t BackBufferWidth() const { return width_; }
    uint32_t BackBufferHeight() const { return height_; }
    // The canvas's drawing buffer is the back buffer's size; the page scales the element.
    void DrawableSize(int& width, int& height) const;
    bool Hidden() const { return hidden_; }
    void SwapBuffers();  // the browser shows the canvas when the frame's callback returns

    void Queue(const Event& event) { events_.push_back(event); }

private:
    uint32_t width_;
    uint32_t height_;
    bool hidden_;
    std::deque<Event> events_;
};

}  // namespace platform
