#pragma once
// The contract every scene kind keeps with the switchboard and the timeline: one entry per
// SceneKind, indexed by its value.
//
//   load     creates part `part` of the kind's resources, for each of its `loadParts` parts in
//            order; once, while the show loads (LoadAll, or one step at a time)
//   release  frees them; once, at exit (ReleaseAll), in the reverse order of loading
//   start    sets up the kind's run-time state from the cue's SceneStart; on every change to the
//            kind (ChangeScene), once the previous scene has stopped, `sceneKind` names the new
//            kind and the fluid has started where `fluid` asks for it; the timeline also
//            restarts the Circle with stop then start
//   stop     ends that run-time state; from StopCurrentScene while the kind is current
//   update   advances the kind by one frame; every frame while it is current (UpdateFrame)
//   render   draws the kind into the current render target; every frame while it is current
//            (RenderScene), before or after the fluid layer as `fluid` says
//
// A null entry means the kind has nothing to do at that point. The fluid has no entry of its
// own: it may run beside the current scene, so it is started as `fluid` says and stopped, and
// updated, through `fluidActive`. Its resources are loaded and released with the FluidTunnel
// kind.
#include "core/SceneState.h"

// What a cue hands to the scene it starts; each kind reads only its own fields.
struct SceneStart {
    int variant = 0;       // Frame and Landscape: which look
    float speed = 0.0f;    // Totem: scroll speed factor
    bool banners = false;  // Totem: banner tiles on
};

// Where the fluid goes in a kind's frame.
enum class FluidLayer {
    Over,        // drawn over the scene when the fluid runs; starting the scene leaves it alone
    Background,  // started with the kind and drawn first; a black clear when it does not run
    Inside,      // started with the kind, whose own render draws it
};

struct SceneEntry {
    SceneKind kind;
    void (*load)(int part);
    int loadParts;
    void (*release)();
    void (*start)(const SceneStart& start);
    void (*stop)();
    void (*update)();
    void (*render)();
    FluidLayer fluid;
};

const SceneEntry& SceneEntryFor(SceneKind kind);
