#pragma once
// The window the device draws into, as the backend built into this program defines it.
#ifdef __EMSCRIPTEN__
#include "platform/web/MainWindow.h"
#else
#include "platform/sdl/MainWindow.h"
#endif
