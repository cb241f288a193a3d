#pragma once
// See blocked_range.h: one thread, so partitioning means nothing.
namespace tbb {

struct auto_partitioner {};

}  // namespace tbb
