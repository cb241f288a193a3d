// Cost of the platform layer's frame path on this machine: an empty frame with Present at the
// demo's usual sizes, small pre-transformed draws and a dynamic texture upload.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Window.h"
#include "tests/support/Pictures.h"

namespace {

// Six floats, 24 bytes, in the order of the XyzrhwTex1 format that SmallDraws sets.
// DrawPrimitiveUP gets sizeof(Vertex) as its stride, so a field added or moved here must match
// that format.
struct Vertex {
    float x, y, z, rhw, u, v;
};

// The colour comes from g_Colour alone, which SmallDraws sets before Begin. Both shaders ignore
// the texture coordinates the vertices carry.
const char* const QuadEffect = R"(
Shared = "uniform vec4 g_Colour;";
Technique = Solid {
    VertexShader = "void main() { gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "out vec4 outColor; void main() { outColor = g_Colour; }";
    CullMode = None; ZEnable = false;
};
)";

// Owns the window and the device made on it. Members are destroyed in reverse order, so the device
// goes while its window still exists; swapping the two declarations would undo that. A failed
// window leaves device null, which is why the benchmarks test device alone before their loops.
struct Stage {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<gfx::Device> device;

    Stage(uint32_t width, uint32_t height, bool hidden = true)
    {
        platform::InitVideo(true);
        platform::WindowDesc desc{"bench", width, height, false, 0, hidden};
        window = platform::CreateMainWindow(desc);
        if (window)
            device = platform::CreateDevice(*window);
    }
};

// Third argument: 1 = hidden window (capture: Present skips the copy to the window).
void EmptyFramePresent(benchmark::State& state)
{
    Stage stage(uint32_t(state.range(0)), uint32_t(state.range(1)), state.range(2) != 0);
    if (!stage.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        stage.device->Clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000, 1.0f, 0);
        stage.device->Present();
    }
}
BENCHMARK(EmptyFramePresent)
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

void ReadBackBuffer(benchmark::State& state)
{
    Stage stage(uint32_t(state.range(0)), uint32_t(state.range(1)));
    if (!stage.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        // The clear is inside the timed loop, so the result is clear plus read-back, not the
        // read-back alone.
        stage.device->Clear(gfx::ClearTarget, 0xFF102030, 1.0f, 0);
        pictures::ReadBackBuffer(*stage.device, rgb);
    }
}
BENCHMARK(ReadBackBuffer)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// Many one-pixel quads per frame, each its own DrawPrimitiveUP.
void SmallDraws(benchmark::State& state)
{
    Stage stage(320, 180);
    if (!stage.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const std::string path = "/tmp/zorvex-bench-quad.fo";
    // The loader takes a path, so the effect text goes through a file, closed first so that
    // buffered text has reached it.
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(QuadEffect, f);
        std::fclose(f);
    }
    auto effect = gfx::CreateEffectFromFile(*stage.device, path, "measuring without it");
    const int draws = int(state.range(0));
    for (auto _ : state) {
        effect->SetVector("g_Colour", {1, 1, 1, 1});
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        stage.device->SetFVF(gfx::VertexFormat::XyzrhwTex1);
        for (int i = 0; i < draws; ++i) {
            // Walks the 320 x 180 window row by row: i = 999 lands at x = 39, y = 3, as 3 * 320 +
            // 39 = 999. After 57600 draws it starts again at the top left.
            const float x = float(i % 320), y = float(i / 320 % 180);
            const Vertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, 0, 0},
                                 {x + 0.5f, y - 0.5f, 0, 1, 1, 0},
                                 {x - 0.5f, y + 0.5f, 0, 1, 0, 1},
                                 {x + 0.5f, y + 0.5f, 0, 1, 1, 1}};
            stage.device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex));
        }
        effect->EndPass();
        effect->End();
        std::vector<uint8_t> rgb;
        pictures::ReadBackBuffer(*stage.device, rgb);  // waits for the draws to finish
    }
    // Counts draws rather than frames, so the reported rate is per quad, the read-back's share
    // included.
    state.SetItemsProcessed(state.iterations() * draws);
}
BENCHMARK(SmallDraws)->Arg(1000)->Unit(benchmark::kMillisecond);

void DynamicTextureUpload(benchmark::State& state)
{
    Stage stage(320, 180);
    if (!stage.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto texture = stage.device->CreateTexture(512, 512, 1, gfx::Pool::Dynamic, gfx::Format::A8R8G8B8);
    uint32_t frame = 0;
    for (auto _ : state) {
        gfx::LockedRect locked;
        texture->LockRect(0, locked, gfx::LockDiscard);
        // A new value per frame, from 0xFF000001 on, so no two uploads in a row hold the same
        // pixels.
        std::fill_n(static_cast<uint32_t*>(locked.bits), 512 * 512, 0xFF000000u | ++frame);
        texture->UnlockRect(0);
    }
}
BENCHMARK(DynamicTextureUpload)->Unit(benchmark::kMillisecond);

}  // namespace
