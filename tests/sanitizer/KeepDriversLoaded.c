/* Preloaded into the sanitizer run. Mesa's GL/EGL driver libraries are unloaded with dlclose
 * when the window closes, while blocks they allocated at start stay pointed to from their own
 * globals (never freed, by design: they live as long as the process). Once a library is
 * unmapped, LeakSanitizer no longer scans those globals and reports the blocks as leaked,
 * with frames it cannot name. Keeping just these libraries mapped lets it see the pointers,
 * so it still reports every block that nothing points to, our own included.
 * Only processes built with AddressSanitizer are affected; any other (Xvfb, ffmpeg, ...)
 * unloads as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stddef.h>
#include <string.h>

static int IsDriverLibrary(const char* path)
{
    static const char* const drivers[] = {"/dri/", "libEGL_mesa.so", "libGLX_mesa.so", "libdbus-1.so"};
    for (size_t i = 0; i < sizeof drivers / sizeof drivers[0]; ++i)
        if (strstr(path, drivers[i]))
            return 1;
    return 0;
}

int dlclose(void* handle)
{
    static int (*next)(void*);
    if (!next)
        next = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    struct link_map* map = NULL;
    if (dlsym(RTLD_DEFAULT, "__asan_init") && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map &&
        IsDriverLibrary(map->l_name))
        return 0;
    return next(handle);
}
