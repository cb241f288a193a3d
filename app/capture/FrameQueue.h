#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A captured frame on its way out: its pixels and, once prepared, what is written.
struct QueuedFrame {
    int64_t index = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> encoded;
};

// Frames leaving a capture through a small bounded queue that worker threads empty, so that
// drawing, encoding and writing overlap. Each frame is prepared on any worker, in any order (a
// PNG's compression), then delivered strictly in the order it was pushed (the pipe to ffmpeg,
// the frame files). With no workers, Push prepares and delivers at once, on the caller's thread.
class FrameQueue {
public:
    using Step = std::function<bool(QueuedFrame&)>;

    ~FrameQueue() { Abandon(); }

    // `capacity` bounds the frames between Push and the end of their delivery. Empty when
    // started, else why a worker could not be (the system's text): none runs then.
    std::string Start(size_t workers, size_t capacity, Step prepare, Step deliver);
    // Takes `rgb` (leaving a spare buffer in its place); waits while the queue is full. False once
    // any frame has failed (nothing after it is delivered), the queue was abandoned, or a stop
    // request came while it waited.
    bool Push(int64_t index, std::vector<uint8_t>& rgb);
    // Whether a frame has failed so far.
    bool Failed();
    // Delivers everything pushed and stops the workers; false when a frame failed, or when a
    // stop request came first: the workers then still run, until Abandon.
    bool Finish();
    // Stops the workers as soon as their step returns, delivering nothing more. A worker blocked
    // in a step (a pipe nobody reads) must be released by its cause first: kill the reader.
    void Abandon();

private:
    void Work();
    void Join();
    // Waits until `done`; false when a stop request came first.
    template <typename Done>
    bool WaitUnlessStopped(std::unique_lock<std::mutex>& lock, Done done);

    Step prepare_, deliver_;
    size_t capacity_ = 0;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QueuedFrame> waiting_;          // pushed, not yet taken by a worker
    std::vector<std::vector<uint8_t>> spare_;  // pixel buffers of delivered frames, for reuse
    uint64_t pushed_ = 0, taken_ = 0, delivered_ = 0;
    bool inline_ = true;  // no workers: Push delivers
    bool stopping_ = false, abandoned_ = false, failed_ = false;
};
