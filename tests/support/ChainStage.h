#pragma once
// The post-processing chain as a capture has it: the device of the given size and the chain
// loaded from the data under `dataBase`; and a way to put a picture into the scene target.
#include "demo/PostProcess.h"
#include "demo/ScreenPass.h"
#include "platform/DataPath.h"
#include "tests/support/DeviceStage.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

struct ChainStage : DeviceStage {
    ChainStage(uint32_t width, uint32_t height, const std::string& dataBase) : DeviceStage(width, height)
    {
        if (!DeviceStage::Ready())
            return;
        platform::SetDataBase(dataBase);
        LoadPostProcess();
        const char* const copy = R"(
Shared = "uniform sampler2D g_Texture;";
Technique = Copy {
    VertexShader = "out vec2 uv; void main() { uv = inTexCoord.xy; gl_Position = PretransformedToClip(inPosition); }";
    PixelShader = "in vec2 uv; out vec4 outColor; void main() { outColor = texture(g_Texture, uv); }";
    ZEnable = false; CullMode = None;
};
Sampler = g_Texture { Filter = Point; AddressU = Clamp; AddressV = Clamp; };
)";
        const std::string path =
            (std::filesystem::temp_directory_path() / ("zorvex-copy-" + std::to_string(getpid()) + ".fo")).string();
        std::ofstream(path) << copy;
        copyEffect = gfx::CreateEffectFromFile(*device, path, "testing without it");
        std::filesystem::remove(path);
    }

    ~ChainStage()
    {
        copyEffect.reset();
        ReleasePostProcess();
    }

    // False when there is no device or the chain's data is missing.
    bool Ready() const { return DeviceStage::Ready() && SceneSurface() && copyEffect; }

    // A picture of the stage's size, texel for pixel, as the scene target's whole contents.
    void ComposeScene(gfx::Texture& picture) const
    {
        const RenderTargetScope scope(SceneSurface());
        device->Clear(gfx::ClearTarget, 0xFF000000, 1.0f, 0);
        copyEffect->SetTexture("g_Texture", &picture);
        DrawScreenPass(*copyEffect, "Copy", settings.screenWidth, settings.screenHeight);
    }

    std::unique_ptr<gfx::Effect> copyEffect;
};
