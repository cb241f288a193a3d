#pragma once
// The OpenGL entry points the graphics layer calls: OpenGL 4.5 core through libepoxy on the
// desktop; WebGL 2 (OpenGL ES 3.0) with stand-ins for the direct-state-access calls in the browser.
#ifdef __EMSCRIPTEN__
#include "platform/web/GlCompat.h"
#else
#include <epoxy/gl.h>
#endif
