#pragma once
// The contents of an effect file (*.fo): a TokDoc document holding GLSL.
//
//   Shared = "glsl added to both stages of every technique";
//   Technique = Name { VertexShader = "..."; PixelShader = "..."; ZEnable = false; ... };
//   Sampler = g_Texture { Filter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Clamp; };
//   (optionally MaxAnisotropy = 2 .. 16, used where the driver offers anisotropic filtering)
// A Sampler inside a Technique replaces the file's settings for that name while the technique draws.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Graphics.h"

namespace gfx {

enum class SamplerFilter { None, Point, Linear };
enum class SamplerAddress { Wrap, Clamp, Mirror };

// Direct3D's sampler defaults: point sampling, no mipmaps, wrapping.
struct EffectSampler {
    std::string name;
    SamplerFilter filter = SamplerFilter::Point;
    SamplerFilter mipFilter = SamplerFilter::None;
    SamplerAddress addressU = SamplerAddress::Wrap;
    SamplerAddress addressV = SamplerAddress::Wrap;
    uint32_t maxAnisotropy = 1;  // 1: isotropic
};

struct EffectTechnique {
    std::string name;
    std::string vertexShader;
    std::string pixelShader;
    std::vector<std::pair<RenderState, uint32_t>> states;  // applied by BeginPass, in file order
    std::vector<EffectSampler> samplers;                   // its own settings for some samplers
};

struct EffectDesc {
    std::string shared;
    std::vector<EffectTechnique> techniques;  // the first is the default
    std::vector<EffectSampler> samplers;
};

// Loads an effect file (path resolved like every data file). False, with the reason, when it
// cannot be read or is not a well-formed effect file.
bool ReadEffectFile(const std::string& path, EffectDesc& desc, std::string& reason);
// The same for the text of an effect file.
bool ReadEffectText(std::u16string_view text, EffectDesc& desc, std::string& reason);

}  // namespace gfx
