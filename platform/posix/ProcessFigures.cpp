/*
 * Asks the system for the process's CPU time, peak memory and permitted cores, and for the
 * machine's load.
 */
#include "platform/ProcessFigures.h"

#include <cstdlib>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

namespace platform {

double ProcessCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

unsigned UsableCores()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return unsigned(CPU_COUNT(&allowed));
#endif
    return 1;
}

double LoadAverage()
{
    double load = 0.0;
    // -1 means that no load figure could be had.
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

}  // namespace platform
