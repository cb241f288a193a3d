#include "demo/Switchboard.h"

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "demo/Music.h"
#include "demo/Overlay.h"
#include "demo/PostProcess.h"
#include "demo/ScreenPass.h"
#include "platform/Graphics.h"
#include "scenes/circle/Circle.h"
#include "scenes/fluid/Fluid.h"
#include "scenes/frame/Frame.h"
#include "scenes/landscape/Landscape.h"
#include "scenes/totem/Totem.h"

void LoadAll()
{
    const bool musicStarted = StartMusicPaused();
    InitBeatClock();
    LoadOverlay();
    Circle::Load();
    Totem::Load();
    Landscape::Load();
    LoadPostProcess();
    Fluid::Load();
    Frame::Load();
    StopCurrentScene();
    sceneKind = SceneKind::None;
    Fluid::Start();
    if (musicStarted)
        UnpauseMusic();
}

void ReleaseAll()
{
    StopCurrentScene();
    Frame::Release();
    Fluid::Release();
    ReleasePostProcess();
    Landscape::Release();
    Totem::Release();
    Circle::Release();
    ReleaseOverlay();
    ReleaseMusic();
}

void StopCurrentScene()
{
    blurModeFinal = false;
    glowMode = 1;
    noiseMode = 0;
    overlayStrength = 0.0f;
    zoom2 = {1.0f, 1.0f};
    zoom1 = {1.0f, 1.0f};
    if (fluidActive) {
        fluidActive = false;
        Fluid::Stop();
    }
    switch (sceneKind) {
    case SceneKind::Circle: Circle::Stop(); break;
    case SceneKind::Frame: Frame::Stop(); break;
    case SceneKind::Totem: Totem::Stop(); break;
    case SceneKind::Landscape: Landscape::Stop(); break;
    case SceneKind::FluidTunnel:
    case SceneKind::None: break;
    }
}

void UpdateFrame()
{
    switch (sceneKind) {
    case SceneKind::Circle: Circle::Update(); break;
    case SceneKind::Totem: Totem::Update(); break;
    case SceneKind::Landscape: Landscape::Update(); break;
    case SceneKind::Frame:
    case SceneKind::FluidTunnel:
    case SceneKind::None: break;
    }
    if (fluidActive) {
        Fluid::Update();
        // Missed beats are made up, one injection each.
        while (demoClock.now >= demoClock.nextInject) {
            Fluid::Inject();
            demoClock.nextInject += demoClock.injectInterval;
        }
    }
    UpdateOverlayKeys();
    UpdateMusic();
}

namespace {

void ClearToBlack()
{
    device->Clear(gfx::ClearTarget, 0xFF000000u, 1.0f, 0);
}

}  // namespace

void RenderScene()
{
    switch (sceneKind) {
    case SceneKind::Circle:
        Circle::Render();
        if (fluidActive)
            Fluid::RenderLayer();
        break;
    case SceneKind::Frame:
        Frame::Render();
        if (fluidActive)
            Fluid::RenderLayer();
        break;
    case SceneKind::Totem:
        if (fluidActive)
            Fluid::RenderLayer();
        else
            ClearToBlack();
        Totem::Render();
        break;
    case SceneKind::Landscape:
        Landscape::Render();
        if (fluidActive)
            Fluid::RenderLayer();
        break;
    case SceneKind::FluidTunnel:
        Fluid::RenderTunnel(0.9f, 0.4f, 4.0f, 0.7853982f, BeatSeconds,
                            static_cast<float>(static_cast<double>(BeatSeconds) * 0.4456));
        break;
    case SceneKind::None:
        if (fluidActive)
            Fluid::RenderLayer();
        else
            ClearToBlack();
        break;
    }
    DrawOverlay();
    DrawCredits();
}

void ComposeFrame()
{
    {
        // Without the post-processing targets the scene goes straight to the back buffer.
        const RenderTargetScope scope(SceneSurface());
        RenderScene();
    }
    RunPostProcess();
}
