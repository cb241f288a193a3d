#pragma once
// OpenGL programs behind gfx::Effect: one program per technique, parameters as uniforms.
#include <memory>
#include <string>

#include "platform/EffectFile.h"

namespace gfx {

class GlDevice;

// Builds every technique of `desc`. Null, with one warning naming `source` and ending in
// `fallback`, when a shader fails to compile or link.
std::unique_ptr<Effect> CreateEffect(GlDevice& device, const EffectDesc& desc, const std::string& source,
                                     const std::string& fallback);

}  // namespace gfx
