#include "platform/Console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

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
    EXPECT_EQ(platform::StopRequest(), SIGINT);
    // A fresh catch forgets it, so that the tests after this one (children waited for) run as
    // if nobody had asked to stop.
    platform::CatchStopRequests(OnStop);
    EXPECT_EQ(platform::StopRequest(), 0);
}

#ifdef _WIN32
#include "platform/windows/CommandLine.h"

#include <fcntl.h>
#include <io.h>

// The wide command line, program name first, split by the command-line parser's rules, which
// differ from CommandLineToArgvW's in how doubled quotes read.
TEST(Console, CommandLineArgumentsFollowTheParsersQuotingRules)
{
    const struct {
        std::wstring line;
        std::vector<std::u16string> arguments;
    } cases[] = {
        {L"zorvex.exe", {}},
        {L"zorvex.exe  \t ", {}},
        {L"zorvex.exe --ResX=1024 /ResY 768", {u"--ResX=1024", u"/ResY", u"768"}},
        {L"\"C:\\Program Files\\zorvex.exe\" --Config=\"my config.dat\"", {u"--Config=my config.dat"}},
        {L"\"C:\\my dir\"\\zorvex.exe x", {u"x"}},
        {L"zorvex \"a\\\"b\"", {u"a\"b"}},
        {L"zorvex a\\\\\\\"b", {u"a\\\"b"}},
        {L"zorvex \"a\\\\\"b", {u"a\\b"}},
        {L"zorvex \"a\"\"b\"", {u"ab"}},
        {L"zorvex \"\" x", {u"", u"x"}},
        {L"zorvex C:\\dir\\ \"x y\"", {u"C:\\dir\\", u"x y"}},
        {L"zorvex\t--Capture=cap-\u00e9\u65e5\u672c", {u"--Capture=cap-\u00e9\u65e5\u672c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ArgumentsOfCommandLine(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
}

// A program whose output reaches nothing (as after a double-click) gets a console of its own
// for the log, and what it writes to stderr shows there.
TEST(Console, LogConsoleOpensAConsoleWhenStderrReachesNothing)
{
    // No console and no stderr, as after a double-click; stdout stays the test's own.
    FreeConsole();
    const int savedFd = _dup(_fileno(stderr));
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
    platform::OpenLogConsole();
    std::fputs("ZORVEX: creating the device\n", stderr);

    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    wchar_t text[27] = {};
    DWORD read = 0;
    const bool readBack = ReadConsoleOutputCharacterW(screen, text, 27, COORD{0, 0}, &read) != 0;
    CloseHandle(screen);
    FreeConsole();
    _dup2(savedFd, _fileno(stderr));
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));

    ASSERT_TRUE(readBack) << "no console";
    EXPECT_EQ(std::wstring(text, read), L"ZORVEX: creating the device");
}
#endif
