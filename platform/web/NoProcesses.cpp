// The browser starts no programs. Capture to video (ffmpeg) is desktop-only: in the browser the
// page takes the frames itself, so the capture code never gets here; should it, it learns that
// starting ffmpeg failed.
#include <cerrno>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[])
{
    return ENOSYS;
}
