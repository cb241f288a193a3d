#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Texture;
}
namespace platform {
class Window;
}

extern std::unique_ptr<platform::Window> mainWindow;

// The program: configuration, window, loading, the frame loop and teardown. Returns 0 when the
// demo ran to its end or was closed, -1 when configuration failed or was cancelled.
int RunDemo(const std::vector<std::u16string>& arguments);

void RenderFrame();
// Asks the main window to close, which ends the frame loop; nothing when there is no window.
void PostCloseRequest();
// 8 x 8 opaque texture of one A8R8G8B8 colour.
std::unique_ptr<gfx::Texture> CreateSolidTexture(uint32_t colour);
