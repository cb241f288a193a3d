/*
 * Builds the hidden names used while an output is being written and clears away those that earlier
 * runs left behind. PartialPath and PartialFolder take their tag from RunTag, and
 * RemoveStalePartials reads the process id back out through PartialOwner, so the tag's format must
 * change in both places together. CaptureLockPath and IsCaptureLock are tied in the same way
 * through LockSuffix.
 */
#include "app/PartialFile.h"

#include "Common/SystemFiles.h"
#include "platform/ChildProcess.h"
#include "platform/FileLock.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

namespace fs = std::filesystem;

const std::string LockSuffix = "capture-lock";

// "partial-PID-RANDOM", the same all through this run.
const std::string& RunTag()
{
    static const std::string tag = [] {
        char text[64];
        // The random part is padded to eight hex digits because PartialOwner accepts exactly
        // eight.
        std::snprintf(text, sizeof text, "partial-%lld-%08x", static_cast<long long>(platform::OwnProcessId()),
                      static_cast<unsigned>(std::random_device{}()));
        return std::string(text);
    }();
    return tag;
}

// The process id in a partial name of ours (".NAME.partial-PID-RANDOM[.EXT]" or
// ".partial-PID-RANDOM"), or 0 when `name` is no such name.
long long PartialOwner(const std::string& name)
{
    if (name.empty() || name[0] != '.')
        return 0;
    // Each occurrence is tried, since the target's own name may contain the word. In
    // ".partial-song.partial-42-0000beef.mp4" the first has no digits after it and is passed over,
    // and the second gives 42.
    for (size_t at = name.find("partial-"); at != std::string::npos; at = name.find("partial-", at + 1)) {
        // The leading dot rules out a match at 0, so at - 1 is a valid index.
        if (at != 1 && name[at - 1] != '.')
            continue;
        size_t i = at + 8;
        long long pid = 0;
        const size_t digits = i;
        // Eighteen digits fit a long long; a nineteenth stays unread, is not the expected '-', and
        // so the name is refused.
        while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && i - digits < 18)
            pid = pid * 10 + (name[i++] - '0');
        if (i == digits || i >= name.size() || name[i] != '-')
            continue;
        const size_t hex = ++i;
        while (i < name.size() && std::isxdigit(static_cast<unsigned char>(name[i])))
            ++i;
        if (i - hex == 8 && (i == name.size() || name[i] == '.'))
            return pid;
    }
    return 0;
}

bool IsCaptureLock(const std::string& name)
{
    // The length test asks for at least one character between the dots: ".a.capture-lock" has 15
    // and passes, "..capture-lock" has 14 and does not.
    return name == "." + LockSuffix ||
           (name.size() > LockSuffix.size() + 2 && name[0] == '.' &&
            name.compare(name.size() - LockSuffix.size() - 1, std::string::npos, "." + LockSuffix) == 0);
}

}  // namespace

std::string PartialPath(const std::string& path)
{
    const fs::path target = common::PathFromUtf8(path);
    const std::string stem = common::Utf8FromPath(target.stem()), extension = common::Utf8FromPath(target.extension());
    return common::Utf8FromPath(target.parent_path() / common::PathFromUtf8("." + stem + "." + RunTag() + extension));
}

std::string PartialFolder(const std::string& folder)
{
    return common::Utf8FromPath(common::PathFromUtf8(folder) / common::PathFromUtf8("." + RunTag()));
}

std::string CaptureLockPath(const std::string& target, bool folder)
{
    const fs::path path = common::PathFromUtf8(target);
    if (folder)
        return common::Utf8FromPath(path / common::PathFromUtf8("." + LockSuffix));
    // The whole file name goes in, extension included, so show.mp4 and show.mkv in one folder have
    // separate locks.
    return common::Utf8FromPath(path.parent_path() /
                                common::PathFromUtf8("." + common::Utf8FromPath(path.filename()) + "." + LockSuffix));
}

void RemoveStalePartials(const std::string& folder)
{
    std::error_code error;
    const fs::path where = common::PathFromUtf8(folder.empty() ? "." : folder);
    // A folder that cannot be opened or read further ends the loop quietly.
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        const std::string name = common::Utf8FromPath(it->path().filename());
        std::error_code ignored;
        if (const long long owner = PartialOwner(name); owner > 0) {
            // This run's own partials are kept, as are those of a process still running.
            if (owner != platform::OwnProcessId() && !platform::ProcessRunning(owner))
                fs::remove_all(it->path(), ignored);
        } else if (IsCaptureLock(name) && !it->is_directory(ignored)) {
            // A lock nobody holds was left by a run that was killed; taking it and letting go
            // removes the file.
            platform::FileLock lock;
            std::string why;
            lock.Lock(common::Utf8FromPath(it->path()), why);
        }
    }
}
