#include "platform/Console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<int> stopRequest{0};

void OnStop(int signal)
{
    stopRequest = signal;
}

}  // namespace

// Ctrl+C reaches the handler as SIGINT on every system (on Windows through the console, whose
// handler runs on a thread of its own).
TEST(Console, CtrlCReachesTheStopHandlerAsAnInterrupt)
{
    platform::CatchStopRequests(OnStop);
#ifdef _WIN32
    AllocConsole();  // the event goes to the processes of a console: this one gets its own
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
#else
    std::raise(SIGINT);
#endif
    for (int i = 0; i < 500 && stopRequest == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(stopRequest, SIGINT);
}
