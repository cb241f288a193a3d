#pragma once
// See blocked_range.h: the whole range in one call, on the calling thread.
#include "blocked_range.h"
#include "partitioner.h"

namespace tbb {

template <typename Range, typename Body, typename Partitioner>
void parallel_for(const Range& range, const Body& body, const Partitioner&)
{
    body(range);
}

}  // namespace tbb
