/* The released Linux program links libstdc++ statically, and its std::random_device calls
 * arc4random, which the GNU C library has only since 2.36. Defined here, the program needs no
 * glibc newer than 2.35 (the unwinder's _dl_find_object), so Ubuntu 22.04 runs it too. */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

uint32_t arc4random(void)
{
    uint32_t bits;
    if (getentropy(&bits, sizeof bits) == 0)
        return bits;
    /* A kernel without getrandom (before 3.17). Like glibc's own, it gives up rather than return
     * bits that are not random. */
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || read(fd, &bits, sizeof bits) != (ssize_t)sizeof bits)
        abort();
    close(fd);
    return bits;
}
