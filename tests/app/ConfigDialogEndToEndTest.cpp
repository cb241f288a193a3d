// The demo as a user starts it on a desktop: no options, no Config.dat, the dialog first.
// Runs the real program on a virtual X display (Xvfb) and types into it with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& program)
{
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// A child process that is killed when the test leaves it behind.
class Child {
public:
    struct Options {
        std::string display;        // DISPLAY for the child; SDL_VIDEODRIVER is removed
        fs::path workingDirectory;  // empty: the test's own
        int stdoutFd = -1;          // -1: /dev/null
        int stderrFd = -1;
        int keepFd = -1;  // passed through unchanged (Xvfb's -displayfd)
    };

    Child(const std::vector<std::string>& argv, const Options& options)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0)
                env.push_back(*e);
        if (!options.display.empty())
            env.push_back("DISPLAY=" + options.display);

        pid_ = ::fork();
        if (pid_ != 0)
            return;
        // Child: own process group so a kill takes everything it started.
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(options.stdoutFd >= 0 ? options.stdoutFd : null, 1);
        ::dup2(options.stderrFd >= 0 ? options.stderrFd : null, 2);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != options.keepFd)
                ::close(fd);
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ~Child()
    {
        if (pid_ <= 0 || Wait(0))
            return;
        // Politely first, so Xvfb removes its lock file; then for good.
        ::kill(-pid_, SIGTERM);
        if (Wait(5))
            return;
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The exit status, or none when the child still runs after `seconds` (it is then killed).
    std::optional<int> Wait(double seconds)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!status_) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (done < 0 || Clock::now() > deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Reads from `fd` until `stop` says the text is complete, the writer closes or time runs out.
std::string ReadUntil(int fd, double seconds, bool (*stop)(const std::string&))
{
    std::string text;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!stop(text) && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    return text;
}

bool HasNewline(const std::string& text)
{
    return text.find('\n') != std::string::npos;
}

bool Never(const std::string&)
{
    return false;
}

class ConfigDialogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps)";
        folder = fs::temp_directory_path() / ("zorvex-dialog-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);  // empty: no Config.dat

        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        Child::Options options;
        options.keepFd = fds[1];
        xvfb.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                              "1024x768x24", "-nolisten", "tcp"},
                     options);
        ::close(fds[1]);
        const std::string number = ReadUntil(fds[0], 30, HasNewline);
        ::close(fds[0]);
        ASSERT_TRUE(HasNewline(number)) << "Xvfb did not start";
        display = ":" + number.substr(0, number.find('\n'));
    }
    void TearDown() override
    {
        demo.reset();
        xvfb.reset();
        fs::remove_all(folder);
    }

    void StartDemo(const std::vector<std::string>& arguments = {})
    {
        stderrFd = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Child::Options options;
        options.display = display;
        options.workingDirectory = folder;
        options.stderrFd = stderrFd;
        options.stdoutFd = stderrFd;
        std::vector<std::string> argv{ZORVEX_BIN_DIR "/zorvex"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        demo.emplace(argv, options);
        ::close(stderrFd);
    }

    // Runs xdotool; its output, or none when it failed or took longer than `seconds`.
    std::optional<std::string> Xdotool(std::vector<std::string> args, double seconds = 30)
    {
        args.insert(args.begin(), "xdotool");
        return RunTool(args, seconds);
    }

    // Runs an X client on the display; its output, or none when it failed or took too long.
    std::optional<std::string> RunTool(const std::vector<std::string>& args, double seconds = 30)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return std::nullopt;
        Child::Options options;
        options.display = display;
        options.stdoutFd = fds[1];
        Child tool(args, options);
        ::close(fds[1]);
        const std::string out = ReadUntil(fds[0], seconds, Never);
        ::close(fds[0]);
        const std::optional<int> status = tool.Wait(1);
        if (status != 0)
            return std::nullopt;
        return out;
    }

    // The first visible window whose name matches, waiting for it to appear.
    std::string WaitForWindow(const std::string& name, double seconds)
    {
        const std::optional<std::string> found = Xdotool({"search", "--sync", "--onlyvisible", "--name", name},
                                                         seconds);
        return found ? found->substr(0, found->find('\n')) : std::string();
    }

    // xdotool may report a failure when the key closed the window before its release was sent;
    // whether the key arrived shows in what the demo does next.
    void PressKey(const std::string& window, const std::string& key)
    {
        Xdotool({"windowfocus", window}, 10);
        Xdotool({"key", "--window", window, key}, 10);
    }

    std::string DemoStderr()
    {
        std::ifstream in(folder / "stderr.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
    std::string display;
    int stderrFd = -1;
    std::optional<Child> xvfb, demo;
};

}  // namespace

TEST_F(ConfigDialogEndToEnd, EnterPlaysTheDemoAtTheDesktopMode)
{
    StartDemo();
    const std::string dialog = WaitForWindow("^Demo - Configuration$", 60);
    ASSERT_FALSE(dialog.empty()) << "no dialog appeared\n" << DemoStderr();
    PressKey(dialog, "Return");

    const std::string window = WaitForWindow("^ZORVEX$", 120);
    ASSERT_FALSE(window.empty()) << "the demo's window did not appear\n" << DemoStderr();
    const std::optional<std::string> geometry = Xdotool({"getwindowgeometry", "--shell", window});
    ASSERT_TRUE(geometry);
    EXPECT_NE(geometry->find("WIDTH=1024\n"), std::string::npos) << *geometry;
    EXPECT_NE(geometry->find("HEIGHT=768\n"), std::string::npos) << *geometry;

    PressKey(window, "Escape");
    EXPECT_EQ(demo->Wait(120), 0) << DemoStderr();
}

TEST_F(ConfigDialogEndToEnd, EscapeEndsWith255AndNoMessage)
{
    StartDemo();
    const std::string dialog = WaitForWindow("^Demo - Configuration$", 60);
    ASSERT_FALSE(dialog.empty()) << "no dialog appeared\n" << DemoStderr();
    PressKey(dialog, "Escape");

    EXPECT_EQ(demo->Wait(60), 255);
    EXPECT_EQ(DemoStderr(), "");
}

// Every window the program opens carries the X11 class "Tessmoor10": X11 takes it once, when
// video starts, and the dialog starts video before the demo's window exists.
TEST_F(ConfigDialogEndToEnd, WindowsCarryTheProgramsClass)
{
    if (!OnPath("xprop"))
        GTEST_SKIP() << "xprop is needed (x11-utils, scripts/install-deps)";
    const std::string expected = "WM_CLASS(STRING) = \"Tessmoor10\", \"Tessmoor10\"\n";
    StartDemo();
    const std::string dialog = WaitForWindow("^Demo - Configuration$", 60);
    ASSERT_FALSE(dialog.empty()) << "no dialog appeared\n" << DemoStderr();
    EXPECT_EQ(RunTool({"xprop", "-id", dialog, "WM_CLASS"}), expected);
    PressKey(dialog, "Return");
    const std::string window = WaitForWindow("^ZORVEX$", 120);
    ASSERT_FALSE(window.empty()) << "the demo's window did not appear\n" << DemoStderr();
    EXPECT_EQ(RunTool({"xprop", "-id", window, "WM_CLASS"}), expected);
    PressKey(window, "Escape");
    EXPECT_EQ(demo->Wait(120), 0) << DemoStderr();

    // Straight to the demo's window, without the dialog.
    StartDemo({"--ResX=320", "--ResY=200", "--RefreshRate=60", "--FullScreen=false", "--NoMusic"});
    const std::string direct = WaitForWindow("^ZORVEX$", 120);
    ASSERT_FALSE(direct.empty()) << "the demo's window did not appear\n" << DemoStderr();
    EXPECT_EQ(RunTool({"xprop", "-id", direct, "WM_CLASS"}), expected);
    PressKey(direct, "Escape");
    EXPECT_EQ(demo->Wait(120), 0) << DemoStderr();
}

// In real-time play SIGINT and SIGTERM end the show as Escape does.
TEST_F(ConfigDialogEndToEnd, SignalsEndThePlayLikeEscape)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        StartDemo({"--ResX=320", "--ResY=180", "--RefreshRate=60", "--FullScreen=false"});
        const std::string window = WaitForWindow("^ZORVEX$", 120);
        ASSERT_FALSE(window.empty()) << "the demo's window did not appear\n" << DemoStderr();
        demo->Signal(signal);
        EXPECT_EQ(demo->Wait(60), 0) << DemoStderr();
        demo.reset();
    }
}
