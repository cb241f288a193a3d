#pragma once
// The browser build runs on one thread: the few oneTBB names the program uses, as a plain loop.
// The Circle's row loop (one picture of 512 rows takes well under a millisecond) needs no more.
namespace tbb {

template <typename Value>
class blocked_range {
public:
    blocked_range(Value begin, Value end, unsigned long = 1) : begin_(begin), end_(end) {}
    Value begin() const { return begin_; }
    Value end() const { return end_; }

private:
    Value begin_, end_;
};

}  // namespace tbb
