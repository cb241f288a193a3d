/* A self-test of the sanitizer run's settings, built by scripts/check as two programs from this
 * one file: a library with thread-local variables, and a program that loads it with dlopen and
 * starts 400 threads that use them and are still alive at exit, as the GL driver's threads are.
 * Each thread's block of the library's thread-locals lands 16 bytes past a 4 KiB boundary, which
 * the leak checker's __tls_get_addr interceptor (GCC up to 13) takes for an old glibc's block
 * header: it reads the two words before it as a range and crashes scanning it. With the
 * interceptor off the run must end clean, and a block that only such a variable points to must
 * not count as leaked. Given "leak", the program also drops a block of 33 bytes, which the leak
 * checker must still report. */
#ifdef PROBE_LIBRARY
#include <stdlib.h>

/* 16 bytes in all: the size whose blocks land on that offset. */
__thread void* slots[2];

int Touch(void)
{
    slots[0] = malloc(77);
    return (int)((unsigned long)slots % 4096);
}
#else
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int (*touch)(void);
static int onBoundary;
void* volatile sink;

static void* Worker(void* unused)
{
    (void)unused;
    if (touch() == 16)
        __atomic_add_fetch(&onBoundary, 1, __ATOMIC_RELAXED);
    for (;;)
        pause();
    return NULL;
}

int main(int argc, char** argv)
{
    void* library = argc > 1 ? dlopen(argv[1], RTLD_NOW) : NULL;
    touch = library ? (int (*)(void))dlsym(library, "Touch") : NULL;
    if (!touch) {
        fprintf(stderr, "TlsProbe: cannot load the probe library: %s\n", dlerror());
        return 2;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    for (int i = 0; i < 400; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, &attributes, Worker, NULL) != 0)
            return 2;
    }
    if (argc > 2 && strcmp(argv[2], "leak") == 0) {
        sink = malloc(33);
        sink = NULL;
    }
    usleep(300 * 1000);
    fprintf(stderr, "TlsProbe: %d of 400 thread blocks on the boundary\n",
            __atomic_load_n(&onBoundary, __ATOMIC_RELAXED));
    return 0;
}
#endif
