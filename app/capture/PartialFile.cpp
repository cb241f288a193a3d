#include "app/capture/PartialFile.h"

#include "Common/SystemFiles.h"
#include "platform/ChildProcess.h"
#include "platform/FileLock.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

namespace fs = std::filesystem;

const std::string LockSuffix = "capture-lock";

// The longest name a folder entry may have (bytes on Linux, UTF-16 units on Windows: a name
// within the bytes is within both).
constexpr size_t NameLimit = 255;

// "partial-PID-RANDOM", the same all through this run.
const std::string& RunTag()
{
    static const std::string tag = [] {
        char text[64];
        std::snprintf(text, sizeof text, "partial-%lld-%08x", static_cast<long long>(platform::OwnProcessId()),
                      static_cast<unsigned>(std::random_device{}()));
        return std::string(text);
    }();
    return tag;
}

// "." + `name` + `suffix`, kept within the system's limit: a name too long loses its end, and
// gets a hash of the whole in its place so that two long names alike at the start stay apart.
std::string HiddenName(const std::string& name, const std::string& suffix)
{
    if (1 + name.size() + suffix.size() <= NameLimit)
        return "." + name + suffix;
    uint32_t hash = 2166136261u;  // FNV-1a: the same in every run
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char tail[16];
    std::snprintf(tail, sizeof tail, "~%08x", static_cast<unsigned>(hash));
    size_t keep = NameLimit - 1 - suffix.size() - 9;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;  // not inside a UTF-8 sequence
    return "." + name.substr(0, keep) + tail + suffix;
}

// The run tag ("partial-PID-RANDOM") in a hidden name of ours (".NAME.partial-PID-RANDOM[.EXT]",
// ".partial-PID-RANDOM", ".partial-PID-RANDOM.lock"), or empty when `name` is no such name.
std::string PartialTag(const std::string& name)
{
    if (name.empty() || name[0] != '.')
        return {};
    for (size_t at = name.find("partial-"); at != std::string::npos; at = name.find("partial-", at + 1)) {
        if (at != 1 && name[at - 1] != '.')
            continue;
        size_t i = at + 8;
        const size_t digits = i;
        while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && i - digits < 18)
            ++i;
        if (i == digits || i >= name.size() || name[i] != '-')
            continue;
        const size_t hex = ++i;
        while (i < name.size() && std::isxdigit(static_cast<unsigned char>(name[i])))
            ++i;
        if (i - hex == 8 && (i == name.size() || name[i] == '.'))
            return name.substr(at, i - at);
    }
    return {};
}

bool IsCaptureLock(const std::string& name)
{
    return name == "." + LockSuffix ||
           (name.size() > LockSuffix.size() + 2 && name[0] == '.' &&
            name.compare(name.size() - LockSuffix.size() - 1, std::string::npos, "." + LockSuffix) == 0);
}

}  // namespace

std::string PartialPath(const std::string& path)
{
    const fs::path target = common::PathFromUtf8(path);
    const std::string stem = common::Utf8FromPath(target.stem()), extension = common::Utf8FromPath(target.extension());
    return common::Utf8FromPath(target.parent_path() /
                                common::PathFromUtf8(HiddenName(stem, "." + RunTag() + extension)));
}

std::string PartialFolder(const std::string& folder)
{
    return common::Utf8FromPath(common::PathFromUtf8(folder) / common::PathFromUtf8("." + RunTag()));
}

std::string RunLockPath(const std::string& folder)
{
    return common::Utf8FromPath(common::PathFromUtf8(folder.empty() ? "." : folder) /
                                common::PathFromUtf8("." + RunTag() + ".lock"));
}

std::string CaptureLockPath(const std::string& target, bool folder)
{
    const fs::path path = common::PathFromUtf8(target);
    if (folder)
        return common::Utf8FromPath(path / common::PathFromUtf8("." + LockSuffix));
    return common::Utf8FromPath(
        path.parent_path() / common::PathFromUtf8(HiddenName(common::Utf8FromPath(path.filename()), "." + LockSuffix)));
}

bool IsHiddenCaptureName(const std::string& name)
{
    return !PartialTag(name).empty() || IsCaptureLock(name);
}

void RemoveStalePartials(const std::string& folder)
{
    std::error_code error;
    const fs::path where = common::PathFromUtf8(folder.empty() ? "." : folder);
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        const std::string name = common::Utf8FromPath(it->path().filename());
        std::error_code ignored;
        // Taking a lock nobody holds and letting it go removes its file.
        platform::FileLock probe;
        std::string why;
        if (const std::string tag = PartialTag(name); !tag.empty()) {
            if (tag == RunTag())
                continue;
            // Stale once nobody holds its run's lock; a lock that cannot be tried keeps it.
            const fs::path lock = where / common::PathFromUtf8("." + tag + ".lock");
            if (probe.Lock(common::Utf8FromPath(lock), why) == platform::FileLock::Result::Locked &&
                it->path().filename() != lock.filename())
                fs::remove_all(it->path(), ignored);
        } else if (IsCaptureLock(name) && !it->is_directory(ignored)) {
            // A lock nobody holds was left by a run that was killed.
            probe.Lock(common::Utf8FromPath(it->path()), why);
        }
    }
}
