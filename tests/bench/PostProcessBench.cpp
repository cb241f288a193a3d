// Cost of the post-processing chain per captured frame: the real effect against the same passes
// with pass-through shaders (the floor), each after the scene target is filled and followed by
// the read-back that capture does anyway; and those two alone, so the chain's own share shows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "tests/demo/ChainStage.h"

namespace {

const char* const PassThroughEffect = R"(
Shared = "uniform sampler2D g_Texture;";
Technique = Bright {
    VertexShader = "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition); uv = inTexCoord.xy; }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
    ZEnable = false; ZWriteEnable = false; CullMode = None; AlphaBlendEnable = false;
};
Technique = Blur {
    VertexShader = "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition); uv = inTexCoord.xy; }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
    ZEnable = false; ZWriteEnable = false; CullMode = None; AlphaBlendEnable = false;
};
Technique = Final {
    VertexShader = "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition); uv = inTexCoord.xy; }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
    ZEnable = false; ZWriteEnable = false; CullMode = None; AlphaBlendEnable = false;
};
Technique = MultiSampleFinal {
    VertexShader = "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition); uv = inTexCoord.xy; }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
    ZEnable = false; ZWriteEnable = false; CullMode = None; AlphaBlendEnable = false;
};
Technique = BlurModeFinal {
    VertexShader = "out vec2 uv; void main() { gl_Position = PretransformedToClip(inPosition); uv = inTexCoord.xy; }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
    ZEnable = false; ZWriteEnable = false; CullMode = None; AlphaBlendEnable = false;
};
Sampler = g_Texture { Filter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
)";

// A data folder whose Postprocess.fo is the pass-through one; the noise texture is the real one.
std::string FloorDataBase()
{
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("zorvex-bench-floor-" + std::to_string(getpid()));
    fs::create_directories(base / "Data");
    std::ofstream(base / "Data/Postprocess.fo") << PassThroughEffect;
    fs::copy_file(fs::path(ZORVEX_BIN_DIR) / "Data/Noise.dds", base / "Data/Noise.dds",
                  fs::copy_options::overwrite_existing);
    return base.string();
}

enum Variant { ReadBackOnly, Floor, Chain };

// The composition settings the show uses, from the commonest to the dearest final pass.
enum Look { SteadyGlow, BeatGlowAndGrain, DoubleImage, BlurredPicture };

void SetLook(Look look)
{
    glowMode = look == BeatGlowAndGrain ? 2 : 1;
    noiseMode = look == BeatGlowAndGrain ? 2 : look == DoubleImage ? 1 : 0;
    zoom1 = {1.0f, 1.0f};
    zoom2 = look == DoubleImage ? Float2{0.6667f, 0.6667f} : Float2{1.0f, 1.0f};
    blurModeFinal = look == BlurredPicture;
}

// Arguments: width, height, variant, look. Capture mode: a hidden window, the scene target filled,
// the chain run onto the back buffer, the back buffer read.
void PostProcessFrame(benchmark::State& state)
{
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    const auto variant = Variant(state.range(2));
    const ChainStage stage(width, height, variant == Floor ? FloorDataBase() : std::string(ZORVEX_BIN_DIR));
    if (!stage.Ready()) {
        state.SkipWithError("no OpenGL context or no chain data");
        return;
    }
    SetLook(Look(state.range(3)));
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        device->SetRenderTarget(0, SceneSurface());
        device->Clear(gfx::ClearTarget, 0xFF8040C0, 1.0f, 0);
        device->SetRenderTarget(0, device->GetBackBuffer());
        if (variant != ReadBackOnly)
            RunPostProcess();
        platform::ReadBackBuffer(*device, rgb);
    }
}
BENCHMARK(PostProcessFrame)
    ->ArgNames({"w", "h", "variant", "look"})
    ->Args({1280, 720, ReadBackOnly, SteadyGlow})
    ->ArgsProduct({{1280}, {720}, {Floor, Chain}, {SteadyGlow, BeatGlowAndGrain, DoubleImage, BlurredPicture}})
    ->Args({1920, 1080, ReadBackOnly, SteadyGlow})
    ->ArgsProduct({{1920}, {1080}, {Floor, Chain}, {SteadyGlow, BeatGlowAndGrain, DoubleImage, BlurredPicture}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
