#pragma once
// OpenGL programs behind gfx::Effect: one program per technique, parameters as uniforms.
#include <memory>
#include <string>

#include "platform/EffectFile.h"

namespace gfx {

class GlDevice;

// Builds every technique of `desc`. Null, with one warning naming `source` and ending in
// `fallback`, when a shader fails to compile or link. Where the driver builds programs in the
// background (a browser with KHR_parallel_shader_compile) the effect comes back at once and is
// finished by EffectsBuilt, or by its first use; a failure then warns the same way and leaves an
// effect whose passes draw nothing.
std::unique_ptr<Effect> CreateEffect(GlDevice& device, const EffectDesc& desc, const std::string& source,
                                     const std::string& fallback);

// Without waiting on the driver: finishes the effects it has built, and tells whether none is
// left building.
bool EffectsBuilt();

}  // namespace gfx
