/*
 * Counts heap allocations by replacing the C allocation functions and operator new with versions
 * that note the calling address and then let glibc allocate. Each call passes through Count, which
 * does nothing while the switch is off, and otherwise raises a total and the counter of the
 * calling address in a fixed table. Reports are made afterwards: the addresses are turned into
 * library names and their counts added up. All shared state is atomic, because any thread may
 * allocate at any time. Where counting is compiled out, the queries remain and the total stays 0.
 */
#include "app/benchmark/AllocationCount.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>

// Counting sits on glibc's allocator: not under a sanitizer's allocator, nor in the browser or
// on Windows.
#if defined(_WIN32)
#define ZORVEX_COUNT_ALLOCATIONS 0
#define ZORVEX_UNCOUNTED_REASON "not counted on Windows"
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__EMSCRIPTEN__)
#define ZORVEX_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Tested in a nested #if, because a preprocessor without __has_feature cannot parse the call even
// behind a defined() check. When no sanitizer is found the macro stays undefined and the default
// below switches counting on.
#define ZORVEX_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ZORVEX_COUNT_ALLOCATIONS
#define ZORVEX_COUNT_ALLOCATIONS 1
#endif
#ifndef ZORVEX_UNCOUNTED_REASON
#define ZORVEX_UNCOUNTED_REASON "not counted in a sanitizer build"
#endif
#if ZORVEX_COUNT_ALLOCATIONS
#include <dlfcn.h>
#endif

namespace {

// These atomics and the table are initialised at compile time, so a malloc made before any static
// constructor has run already finds them usable.
std::atomic<bool> counting{false};
std::atomic<uint64_t> total{0};

// Calling addresses, counted without allocating: an open-addressed table filled by
// compare-and-swap, so driver threads may count at the same time as the main thread.
struct Site {
    // 0 marks a free slot. Once an address is stored it is never changed or removed, which lets a
    // search stop at the first match.
    std::atomic<uintptr_t> address{0};
    std::atomic<uint64_t> count{0};
};
constexpr size_t SiteCount = 8192;
Site sites[SiteCount];
std::atomic<uint64_t> unplaced{0};

// Must not allocate: it runs inside malloc, and an allocation here would call it again without
// end.
[[maybe_unused]] void Count(void* caller)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    total.fetch_add(1, std::memory_order_relaxed);
    const uintptr_t address = reinterpret_cast<uintptr_t>(caller);
    // Multiplying spreads nearby addresses; the shift keeps the top 24 bits of the 64-bit product,
    // and the remainder by 8192 the lowest 13 of these.
    size_t slot = (address * 0x9E3779B97F4A7C15ull >> 40) % SiteCount;
    for (size_t probe = 0; probe < 64; ++probe, slot = (slot + 1) % SiteCount) {
        uintptr_t seen = sites[slot].address.load(std::memory_order_relaxed);
        // When another thread takes the slot first, the failed exchange puts that thread's address
        // into seen. If it is the same address, the next test still counts it here; if not, the
        // search moves on.
        if (seen == 0 && sites[slot].address.compare_exchange_strong(seen, address))
            seen = address;
        if (seen == address) {
            sites[slot].count.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    // All 64 slots tried belong to other callers. The call is already in the total, and this
    // counter keeps the sum over libraries equal to it.
    unplaced.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if ZORVEX_COUNT_ALLOCATIONS

// The process's allocator stays glibc's: these only count, then hand over to it. free needs no
// counting and is left alone, which glibc allows because every block still comes from it.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

// The return address is taken here and not in Count, where it would point into this function and
// not at the code that asked for memory.
void* malloc(size_t size)
{
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

// One call counts as one allocation, even when the block is resized in place.
void* realloc(void* block, size_t size)
{
    Count(__builtin_return_address(0));
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size)
{
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    Count(__builtin_return_address(0));
    // The alignment must be a power of two and at least a pointer's size: 24 & 23 is 16, so 24 is
    // refused. Errors are returned as codes, and *out is left untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22;  // EINVAL
    void* block = __libc_memalign(alignment, size);
    if (!block)
        return 12;  // ENOMEM
    *out = block;
    return 0;
}

void* valloc(size_t size)
{
    Count(__builtin_return_address(0));
    return __libc_valloc(size);
}

void* pvalloc(size_t size)
{
    Count(__builtin_return_address(0));
    return __libc_pvalloc(size);
}
}

namespace {

// operator new is counted at its caller, so C++ allocations name the library that made them
// rather than the C++ runtime.
void* CountedNew(size_t size, void* caller)
{
    // Allocating through __libc_malloc bypasses the malloc above, so one operator new is not
    // counted twice.
    Count(caller);
    for (;;) {
        // A request for 0 bytes becomes 1, since operator new must return a non-null pointer. On
        // failure the new handler may free memory, and the loop tries again; without a handler it
        // throws.
        if (void* block = __libc_malloc(size ? size : 1))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(size_t size)
{
    return CountedNew(size, __builtin_return_address(0));
}

void* operator new[](size_t size)
{
    return CountedNew(size, __builtin_return_address(0));
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        // The throwing path is shared, and its exception becomes the null pointer that the nothrow
        // form promises.
        return CountedNew(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try {
        return CountedNew(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}

#endif

bool AllocationCountAvailable()
{
    return ZORVEX_COUNT_ALLOCATIONS != 0;
}

const char* AllocationsUncountedReason()
{
    return ZORVEX_UNCOUNTED_REASON;
}

void SetAllocationCounting(bool on)
{
    counting.store(on);
}

// The total is never reset, so a caller measuring a stretch subtracts an earlier reading.
uint64_t CountedAllocations()
{
    return total.load();
}

// Allocates for its map, strings and list, so it should be called with counting off, or it adds to
// what it reports.
std::vector<std::pair<std::string, uint64_t>> CountedAllocationsByLibrary()
{
    std::map<std::string, uint64_t> byLibrary;
    for (const Site& site : sites) {
        const uintptr_t address = site.address.load();
        if (address == 0)
            continue;
        std::string name = "unknown";
#if ZORVEX_COUNT_ALLOCATIONS
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(address), &info) && info.dli_fname) {
            name = info.dli_fname;
            // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name is
            // kept; "/usr/lib/libc.so.6" becomes "libc.so.6".
            name = name.substr(name.find_last_of('/') + 1);
        }
#endif
        byLibrary[name] += site.count.load();
    }
    if (const uint64_t rest = unplaced.load())
        byLibrary["unknown"] += rest;
    std::vector<std::pair<std::string, uint64_t>> list(byLibrary.begin(), byLibrary.end());
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return list;
}
