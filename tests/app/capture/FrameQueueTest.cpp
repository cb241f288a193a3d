// The capture's frame queue: deliveries keep the order of the pushes however the workers finish
// preparing, the number of frames held stays bounded, and a failure stops what follows.
#include "app/capture/FrameQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Fills 16 bytes with the low byte of the index, so a frame's content tells which push it came
// from. The tests stay below index 50, so no two frames of a run look alike.
std::vector<uint8_t> Pixels(int64_t index)
{
    return std::vector<uint8_t>(16, uint8_t(index));
}

TEST(FrameQueueTest, DeliversInOrderWithinItsCapacity)
{
    for (const size_t workers : {0u, 1u, 4u}) {
        std::vector<int64_t> delivered;
        std::atomic<int> held{0}, mostHeld{0};
        FrameQueue queue;
        queue.Start(
            workers, 3,
            [&](QueuedFrame& frame) {
                const int now = ++held;
                // Keeps the highest count seen across threads. A failed exchange reloads seen, so
                // with now = 3 and seen = 1 the loop tries again until 3 is stored or another
                // thread has stored 3 or more.
                for (int seen = mostHeld; now > seen && !mostHeld.compare_exchange_weak(seen, now);) {
                }
                // Later frames are often prepared first.
                std::this_thread::sleep_for(std::chrono::microseconds((7 - frame.index % 7) * 200));
                frame.encoded = frame.rgb;
                return true;
            },
            [&](QueuedFrame& frame) {
                EXPECT_EQ(frame.encoded, Pixels(frame.index));
                delivered.push_back(frame.index);
                // A frame counts as held from the start of its preparation to the end of its
                // delivery, so finished frames waiting for their turn are included.
                --held;
                return true;
            });
        for (int64_t i = 0; i < 40; ++i) {
            std::vector<uint8_t> rgb = Pixels(i);
            ASSERT_TRUE(queue.Push(i, rgb));
        }
        ASSERT_TRUE(queue.Finish());
        ASSERT_EQ(delivered.size(), 40u) << workers << " workers";
        for (int64_t i = 0; i < 40; ++i)
            EXPECT_EQ(delivered[size_t(i)], i) << workers << " workers";
        EXPECT_LE(mostHeld, 3) << workers << " workers";
    }
}

TEST(FrameQueueTest, AFailedFrameStopsTheFramesAfterIt)
{
    for (const size_t workers : {0u, 3u}) {
        std::vector<int64_t> delivered;
        FrameQueue queue;
        queue.Start(workers, 2, nullptr, [&](QueuedFrame& frame) {
            if (frame.index == 5)
                return false;
            delivered.push_back(frame.index);
            return true;
        });
        // Only some push among the 50 has to be refused, not a particular one, since a worker may
        // deliver frame 5 after later frames were pushed.
        bool refused = false;
        for (int64_t i = 0; i < 50 && !refused; ++i) {
            std::vector<uint8_t> rgb = Pixels(i);
            refused = !queue.Push(i, rgb);
        }
        EXPECT_TRUE(refused) << workers << " workers";
        EXPECT_FALSE(queue.Finish());
        EXPECT_EQ(delivered, (std::vector<int64_t>{0, 1, 2, 3, 4})) << workers << " workers";
    }
}

TEST(FrameQueueTest, AbandonedFramesAreNotDelivered)
{
    std::atomic<bool> release{false};
    std::atomic<int> deliveries{0};
    FrameQueue queue;
    // The capacity of 4 matches the four pushes below, so none of them needs a delivery to finish
    // while release is still false.
    queue.Start(2, 4, nullptr, [&](QueuedFrame&) {
        while (!release)
            std::this_thread::yield();
        ++deliveries;
        return true;
    });
    for (int64_t i = 0; i < 4; ++i) {
        std::vector<uint8_t> rgb = Pixels(i);
        ASSERT_TRUE(queue.Push(i, rgb));
    }
    // The delivery under way is let go by its cause (the encoder killed), the rest are dropped.
    std::thread cause([&] {
        // This thread has to be running before Abandon is called: a delivery already spinning on
        // release can end only through it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    queue.Abandon();
    cause.join();
    // Zero is allowed too, as the queue may be abandoned before a worker begins the first
    // delivery.
    EXPECT_LE(deliveries, 1);
    std::vector<uint8_t> rgb = Pixels(9);
    EXPECT_FALSE(queue.Push(9, rgb));
}

}  // namespace
