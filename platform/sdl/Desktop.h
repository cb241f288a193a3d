#pragma once
// What the desktop system offers before SDL's video starts.
#include <string>

namespace platform {

// The video driver of a run that draws off-screen: SDL's offscreen driver on Linux (no display
// needed), null on Windows, whose own driver draws into a window that is never shown (its
// offscreen driver has OpenGL only through EGL).
const char* OffscreenVideoDriver();
// Whether a message box can reach the user before video has started.
bool DesktopReachable();
// Whether the program was started by its console companion, zorvex.com on Windows, which a
// prompt or a batch file waits for: a message box would hold them until someone clicks it, so
// messages go to the console only.
bool StartedByConsoleCompanion();
// The video driver to start a window with, or null for SDL's own choice: on Linux X11 (or no
// display) where Wayland cannot connect, which libwayland would otherwise say on stderr.
const char* WindowVideoDriver();
// Where SDL opens the window system's libraries when it runs (the released Linux program), the
// one it needs for the display named in the environment and cannot find, with its Debian
// package: "the display :0 needs the X11 library libX11.so.6, which is not installed (on Debian
// and Ubuntu: the package libx11-6)"; empty otherwise.
std::string MissingDisplayLibrary();
// The same for sound: ALSA's and PulseAudio's libraries, named when neither is there.
std::string MissingSoundLibraries();
// Keeps the sound system's library from printing its own errors on stderr (ALSA's, when no
// card is there); the program says in one line what the show does without sound.
void QuietSoundLibrary();
// The class of every window SDL opens from now on: X11's WM_CLASS, or the registered Windows
// window class.
void NameWindowClass(const char* name);

}  // namespace platform
