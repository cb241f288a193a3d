#pragma once
// What the system tells of this process: figures for the benchmark, and the cores it may use.

namespace platform {

// Processor time of every thread of the process, the driver's rendering threads included: on a
// shared machine it tells the work a frame costs better than the time it took.
double ProcessCpuMilliseconds();
// The most memory the process has held in RAM at once.
double PeakResidentMegabytes();
// The processors this process may run on (its affinity: `taskset`, a container's cpuset), at
// least 1.
unsigned UsableCores();
// The system's load average over the last minute (runnable threads, all processes), or a negative
// value where the system does not keep one: it says how busy the machine was around a benchmark.
double LoadAverage();

}  // namespace platform
