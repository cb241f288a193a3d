// Weak stand-ins for the graphics loaders, so this test program links before the graphics layer
// exists; the real definitions win as soon as they are linked in. No test here loads anything.
#include "platform/Graphics.h"

namespace gfx {

__attribute__((weak)) std::unique_ptr<Texture> CreateTextureFromFile(Device&, const std::string&) { return nullptr; }
__attribute__((weak)) std::unique_ptr<Effect> CreateEffectFromFile(Device&, const std::string&) { return nullptr; }

}  // namespace gfx
