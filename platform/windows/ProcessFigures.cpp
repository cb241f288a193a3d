/*
 * Asks Windows about the running process alone; a failed query yields a fallback number, not an
 * error.
 */
#include "platform/ProcessFigures.h"

#include <windows.h>
#include <psapi.h>

#include <cstdint>

namespace platform {

namespace {

double Milliseconds(const FILETIME& time)
{
    // Widened before the shift, or the high half would be lost; 10,000 units make 1 ms.
    return double(uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;  // 100 ns units
}

}  // namespace

double ProcessCpuMilliseconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    // Summed over all threads, so it can outgrow elapsed time.
    return Milliseconds(kernel) + Milliseconds(user);
}

double PeakResidentMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0.0;
    return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

unsigned UsableCores()
{
    DWORD_PTR process = 0, system = 0;
    unsigned count = 0;
    // Each pass clears the lowest set bit: 1011 becomes 1010, 1000, 0, giving 3.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1)
            ++count;
    return count > 0 ? count : 1;
}

// Windows keeps no load average.
double LoadAverage()
{
    return -1.0;
}

}  // namespace platform
