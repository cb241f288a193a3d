/*
 * Holds the table through which the switchboard and the timeline reach every scene kind, so that
 * neither needs a switch over SceneKind. Captureless lambdas adapt scene functions whose
 * parameters differ from the table's signatures, and SceneEntryFor looks an entry up by the enum's
 * value.
 */
#include "demo/Scenes.h"

#include "core/DemoClock.h"
#include "scenes/circle/Circle.h"
#include "scenes/fluid/Fluid.h"
#include "scenes/frame/Frame.h"
#include "scenes/landscape/Landscape.h"
#include "scenes/totem/Totem.h"

#include <cstddef>
#include <iterator>

namespace {

void RenderTunnel()
{
    Fluid::RenderTunnel(0.9f, 0.4f, 4.0f, 0.7853982f, BeatSeconds,
                        static_cast<float>(static_cast<double>(BeatSeconds) * 0.4456));
}

// The position in the table is the lookup key, so a new kind goes at the index equal to its enum
// value. LoadParts must match what the load function accepts, as parts 0 to LoadParts - 1 are
// requested.
constexpr SceneEntry sceneEntries[] = {
    {SceneKind::Circle, [](int) { Circle::Load(); }, 1, Circle::Release, [](const SceneStart&) { Circle::Start(); },
     Circle::Stop, Circle::Update, Circle::Render, FluidLayer::Over},
    {SceneKind::Frame, Frame::LoadPart, Frame::LoadParts, Frame::Release,
     [](const SceneStart& s) { Frame::Start(s.variant); }, Frame::Stop, nullptr, Frame::Render, FluidLayer::Over},
    {SceneKind::Totem, Totem::LoadPart, Totem::LoadParts, Totem::Release,
     [](const SceneStart& s) { Totem::Start(s.speed, s.banners); }, Totem::Stop, Totem::Update, Totem::Render,
     FluidLayer::Background},
    {SceneKind::Landscape, Landscape::LoadPart, Landscape::LoadParts, Landscape::Release,
     [](const SceneStart& s) { Landscape::Start(s.variant); }, Landscape::Stop, Landscape::Update, Landscape::Render,
     FluidLayer::Over},
    {SceneKind::FluidTunnel, [](int) { Fluid::Load(); }, 1, Fluid::Release, nullptr, nullptr, nullptr, RenderTunnel,
     FluidLayer::Inside},
    {SceneKind::None, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, FluidLayer::Background},
};

// Evaluated at compile time by the assertion below, so a misplaced row stops the build.
constexpr bool InKindOrder()
{
    for (size_t i = 0; i < std::size(sceneEntries); ++i)
        if (static_cast<size_t>(sceneEntries[i].kind) != i)
            return false;
    return true;
}
static_assert(std::size(sceneEntries) == static_cast<size_t>(SceneKind::None) + 1 && InKindOrder(),
              "one entry per SceneKind, indexed by its value");

}  // namespace

const SceneEntry& SceneEntryFor(SceneKind kind)
{
    // Unchecked index: `kind` must be one of the enumerators, None included.
    return sceneEntries[static_cast<size_t>(kind)];
}
