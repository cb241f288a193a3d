/*
 * Passes frames from the drawing to worker threads, which run the prepare step side by side but
 * deliver one frame at a time, in push order. With zero workers, Push runs both steps itself.
 * Otherwise one mutex guards the counters and flags, and one condition variable wakes both sides.
 * Finish lets queued frames drain; Abandon drops them.
 */
#include "app/capture/FrameQueue.h"

#include "platform/Console.h"

#include <chrono>
#include <system_error>

// The drawing waits on a worker that may be blocked in a write to a stopped reader: the wait
// looks at the stop requests, which a signal handler cannot wake it for, every 20 ms.
template <typename Done>
bool FrameQueue::WaitUnlessStopped(std::unique_lock<std::mutex>& lock, Done done)
{
    while (!changed_.wait_for(lock, std::chrono::milliseconds(20), done))
        if (platform::StopRequest())
            return false;
    return true;
}

std::string FrameQueue::Start(size_t workers, size_t capacity, Step prepare, Step deliver)
{
    // Joins the workers of an earlier run, so the fields below can be reset without the lock.
    Abandon();
    prepare_ = std::move(prepare);
    deliver_ = std::move(deliver);
    capacity_ = capacity > 0 ? capacity : 1;
    waiting_.clear();
    pushed_ = taken_ = delivered_ = 0;
    stopping_ = abandoned_ = failed_ = false;
    inline_ = workers == 0;
    try {
        for (size_t i = 0; i < workers; ++i)
            workers_.emplace_back(&FrameQueue::Work, this);
    } catch (const std::system_error& error) {
        Abandon();  // a system out of threads or memory
        return error.code().message();
    }
    return {};
}

bool FrameQueue::Push(int64_t index, std::vector<uint8_t>& rgb)
{
    QueuedFrame frame;
    frame.index = index;
    if (inline_) {
        frame.rgb.swap(rgb);
        const bool ok = !failed_ && !abandoned_ && (!prepare_ || prepare_(frame)) && deliver_(frame);
        // The caller gets its own buffer back, even after a failure.
        frame.rgb.swap(rgb);
        failed_ = failed_ || !ok;
        return ok;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts frames waiting, in preparation or in delivery: at capacity 4, with 10 pushed and 6
    // delivered, this blocks until a seventh is done.
    if (!WaitUnlessStopped(lock, [this] { return pushed_ - delivered_ < capacity_ || failed_ || abandoned_; }))
        return false;
    if (failed_ || abandoned_)
        return false;
    frame.rgb.swap(rgb);
    // Without a spare, the caller is left with an empty vector.
    if (!spare_.empty()) {
        rgb.swap(spare_.back());
        spare_.pop_back();
    }
    waiting_.push_back(std::move(frame));
    ++pushed_;
    changed_.notify_all();
    return true;
}

void FrameQueue::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_ || abandoned_; });
        // After Finish, workers still empty the queue before they leave.
        if (abandoned_ || waiting_.empty())
            return;
        QueuedFrame frame = std::move(waiting_.front());
        waiting_.pop_front();
        // Taken under the same lock as the pop, so it matches the push order: turn 5, prepared
        // early, waits until delivered_ reaches 5.
        const uint64_t turn = taken_++;
        bool ok = !failed_;
        lock.unlock();
        if (ok && prepare_)
            ok = prepare_(frame);
        lock.lock();
        // Deliveries keep the order of the pushes: each waits for the one before it.
        changed_.wait(lock, [&] { return delivered_ == turn || abandoned_; });
        if (abandoned_)
            return;
        if (ok && !failed_) {
            lock.unlock();
            ok = deliver_(frame);
            lock.lock();
        }
        failed_ = failed_ || !ok;
        // A failed frame counts too; otherwise later turns and Finish would wait forever.
        ++delivered_;
        spare_.push_back(std::move(frame.rgb));
        changed_.notify_all();
    }
}

bool FrameQueue::Failed()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

bool FrameQueue::Finish()
{
    if (!inline_) {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
        // On a stop request the workers are still unjoined, so Abandon must follow.
        if (!WaitUnlessStopped(lock, [this] { return delivered_ == pushed_ || abandoned_; }))
            return false;
    }
    Join();
    return !failed_ && !abandoned_;
}

void FrameQueue::Abandon()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        changed_.notify_all();
    }
    // A step already running is not interrupted: a blocked delivery must be released first, or
    // this hangs.
    Join();
    waiting_.clear();
}

void FrameQueue::Join()
{
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}
