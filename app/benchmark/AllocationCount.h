#pragma once
// Heap allocations made by the whole process (our code, SDL, the OpenGL driver and its compiler),
// counted while switched on: the benchmark's measure of per-frame allocation. Every malloc-family
// call and every operator new is counted once, with the library that made it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// False in a sanitizer build, which brings its own allocator, and on Windows: nothing is counted
// there, and the reason says why ("not counted ...").
bool AllocationCountAvailable();
const char* AllocationsUncountedReason();
void SetAllocationCounting(bool on);
uint64_t CountedAllocations();
// The count per calling library (file name, e.g. "zorvex" or "libgallium-22.3.6.so"), largest first.
std::vector<std::pair<std::string, uint64_t>> CountedAllocationsByLibrary();
