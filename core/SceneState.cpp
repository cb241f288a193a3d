/*
 * The program starts with no scene and the fluid off.
 */
#include "core/SceneState.h"

SceneKind sceneKind = SceneKind::None;
bool fluidActive = false;
