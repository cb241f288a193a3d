#pragma once
// The real program (or another the test names) started headless beside the test (POSIX): its
// stderr and stdout go to files, and the test decides when to signal it or wait for it.
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace program {

// A fresh, empty folder `name` inside a folder of this test process's own, which goes when the
// process ends.
inline std::filesystem::path Fresh(const std::string& name)
{
    static const TempFolder root;
    const std::filesystem::path folder = std::filesystem::path(root.Path()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file and folder under `folder` (hidden ones too) with its content (empty for a folder).
inline std::map<std::string, std::string> Contents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        contents[std::filesystem::relative(entry.path(), folder).string()] = entry.is_directory()
                                                                                 ? ""
                                                                                 : ReadFile(entry.path());
    return contents;
}

// What differs between two Contents: the paths that went, came or changed, one a line.
inline std::string Differences(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after)
{
    std::string out;
    for (const auto& [path, content] : before) {
        const auto now = after.find(path);
        if (now == after.end())
            out += "gone: " + path + "\n";
        else if (now->second != content)
            out += "changed: " + path + "\n";
    }
    for (const auto& [path, content] : after)
        if (!before.count(path))
            out += "new: " + path + "\n";
    return out;
}

// The processes whose parent is `parent` (from /proc).
inline std::vector<pid_t> Children(pid_t parent)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadFile(entry.path() / "stat");
        const size_t close = stat.rfind(')');
        int ppid = 0;
        char state = 0;
        if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent)
            children.push_back(pid_t(std::stoi(name)));
    }
    return children;
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
inline bool Gone(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

// The build's program, which a run starts unless told another.
inline std::string Zorvex()
{
    return std::string(ZORVEX_BIN_DIR) + "/zorvex";
}

// The words of a command line without quotes: "--ResX=64 --ResY=36" as two options.
inline std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A run of `program` (zorvex unless given) with `options`, its stderr in `logs`/stderr.txt and
// its stdout beside it, reading nothing. `shell`, when given, runs first in the program's own
// process, which then becomes the program: "ulimit -n 8", "cd FOLDER", "export PATH=...".
struct Run {
    pid_t pid = -1;
    std::filesystem::path err, out;

    Run(const std::filesystem::path& logs, const std::vector<std::string>& options, const std::string& shell = "",
        const std::string& program = Zorvex())
        : err(logs / "stderr.txt"), out(logs / "stdout.txt")
    {
        std::vector<std::string> args = {program};
        if (!shell.empty())
            args.insert(args.begin(), {"/bin/sh", "-c", shell + "\nexec \"$0\" \"$@\""});
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Set only when it differs, so that runs started side by side never rewrite the environment
        // another is reading.
        for (const auto& [name, value] : {std::pair{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}})
            if (const char* now = std::getenv(name); !now || std::string(now) != value)
                setenv(name, value, 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    std::string Log() const { return ReadFile(err); }
    // Its exit status, or -1 when a signal ended it.
    int Wait()
    {
        if (!reaped && pid > 0)
            reaped = waitpid(pid, &status, 0) == pid;
        return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The same, killing it first when it has not ended within `limit`: a hang is a failure, not
    // a wait.
    int Wait(std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Ended())
            kill(pid, SIGKILL);
        return Wait();
    }
    // Whether it has ended, without waiting.
    bool Ended()
    {
        if (!reaped && pid > 0)
            reaped = waitpid(pid, &status, WNOHANG) == pid;
        return reaped || pid <= 0;
    }

private:
    int status = 0;
    bool reaped = false;
};

// What a run left once it ended: its exit status (-1 when a signal or the time limit ended it),
// its stdout and its stderr.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// A Run to its end, its logs in a folder of their own (runs may be started side by side);
// `limit`, when given, bounds how long.
inline Outcome RunToEnd(const std::vector<std::string>& options, const std::string& shell = "",
                        const std::string& program = Zorvex(), std::chrono::seconds limit = std::chrono::seconds(0))
{
    static std::atomic<int> runs{0};
    Run run(Fresh("run-" + std::to_string(runs++)), options, shell, program);
    Outcome outcome;
    outcome.exitCode = limit.count() > 0 ? run.Wait(limit) : run.Wait();
    outcome.out = ReadFile(run.out);
    outcome.err = run.Log();
    return outcome;
}

}  // namespace program
