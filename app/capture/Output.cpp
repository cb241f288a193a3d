#include "app/capture/Output.h"

#include "app/capture/Names.h"
#include "app/capture/PartialFile.h"
#include "app/capture/Progress.h"
#include "Common/SystemFiles.h"
#include "platform/FileLock.h"
#include "platform/Window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct Output {
    std::string partialPath;
    std::vector<std::string> frameNames;  // PNGs written by this run, in partialPath
    std::string createdFolder;            // the capture folder, when this run made it
    std::string leftAside;                // earlier frames that could not be put back, when any
};
Output output;
platform::FileLock targetLock;  // held from the opening of the output to its end
platform::FileLock runLock;     // beside the hidden output: this run's is not stale

// Takes the lock that keeps a second capture out of `target` while this one runs, then in
// `hiddenFolder`, where this run's hidden output goes, takes away the stale hidden output of
// others and the lock that marks this run's own as not stale.
bool LockTarget(const std::string& target, bool folder, const std::string& hiddenFolder)
{
    std::string why;
    switch (targetLock.Lock(CaptureLockPath(target, folder), why)) {
    case platform::FileLock::Result::Locked:
        RemoveStalePartials(hiddenFolder);
        if (runLock.Lock(RunLockPath(hiddenFolder), why) == platform::FileLock::Result::Locked)
            return true;
        break;
    case platform::FileLock::Result::Busy:
        std::fprintf(stderr, "ZORVEX: another capture into %s is running; try again once it has ended.\n",
                     Quoted(target).c_str());
        return false;
    case platform::FileLock::Result::Failed: break;
    }
    std::fprintf(stderr, "ZORVEX: cannot capture into %s: %s.\n", Quoted(target).c_str(), why.c_str());
    return false;
}

// A folder's path without a trailing separator, so that its parent is the folder above.
fs::path FolderPath(const std::string& folder)
{
    const fs::path path = common::PathFromUtf8(folder);
    return path.has_filename() ? path : path.parent_path();
}

}  // namespace

bool OpenVideoOutput(const std::string& path)
{
    output = Output{};
    if (!LockTarget(path, false, FolderOf(path)))
        return false;
    output.partialPath = PartialPath(path);
    return true;
}

bool OpenFrameFolder(const std::string& folder)
{
    output = Output{};
    const fs::path path = FolderPath(folder);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        // The topmost folder this run makes, so that a failed run takes away what it made.
        fs::path made = path;
        while (made.has_parent_path() && made.parent_path() != made && !fs::exists(made.parent_path(), error))
            made = made.parent_path();
        fs::create_directories(path, error);
        if (error) {
            std::fprintf(stderr, "ZORVEX: cannot create the capture folder %s: %s\n", Quoted(folder).c_str(),
                         error.message().c_str());
            return false;
        }
        output.createdFolder = common::Utf8FromPath(made);
    }
    if (!LockTarget(folder, true, folder))
        return false;
    output.partialPath = PartialFolder(folder);
    fs::create_directory(common::PathFromUtf8(output.partialPath), error);
    if (error) {
        std::fprintf(stderr, "ZORVEX: cannot write into the capture folder %s: %s\n", Quoted(folder).c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

const std::string& HiddenOutput()
{
    return output.partialPath;
}

bool WriteFrameFile(int64_t index, const std::vector<uint8_t>& png, const std::string& target)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(index));
    const std::string file = common::Utf8FromPath(common::PathFromUtf8(output.partialPath) / name);
    errno = 0;
    const bool ok = !png.empty() && platform::WriteEncodedPng(file, png);
    if (ok) {
        output.frameNames.push_back(name);
    } else {
        // The encoder fails only for want of memory.
        const std::string why = std::strerror(png.empty() ? ENOMEM : errno ? errno : EIO);
        BreakProgressLine();
        std::fprintf(stderr,
                     "ZORVEX: cannot write the captured frame %s: %s; the earlier frames are left as they were.\n",
                     Quoted(common::Utf8FromPath(common::PathFromUtf8(target) / name)).c_str(), why.c_str());
    }
    return ok;
}

bool PlaceVideo(const std::string& path)
{
    std::error_code error;
    fs::rename(common::PathFromUtf8(output.partialPath), common::PathFromUtf8(path), error);
    if (!error)
        return true;
    std::fprintf(stderr, "ZORVEX: cannot move the video to %s: %s\n", Quoted(path).c_str(), error.message().c_str());
    return false;
}

// The earlier frames of this run's names go aside into the hidden folder first, so that one that
// cannot be replaced shows before anything has changed; they go only with the hidden folder once
// every new frame is in place, and come back when a move fails after all.
bool PlaceFrames(const std::string& folder)
{
    const fs::path hidden = common::PathFromUtf8(output.partialPath), to = common::PathFromUtf8(folder);
    const fs::path aside = hidden / ".earlier";
    std::vector<const std::string*> setAside, placed;
    std::string failed, why;
    std::error_code error;
    if (!fs::create_directory(aside, error) || error) {
        failed = output.partialPath;
        why = error.message();
    }
    for (const std::string& name : output.frameNames) {
        if (!failed.empty())
            break;
        const fs::file_status earlier = fs::symlink_status(to / name, error);
        if (!fs::exists(earlier))
            continue;
        if (fs::is_directory(earlier)) {
            failed = name;
            why = "a folder of that name is in the way";
        } else if (fs::rename(to / name, aside / name, error); error) {
            failed = name;
            why = error.message();
        } else {
            setAside.push_back(&name);
        }
    }
    for (const std::string& name : output.frameNames) {
        if (!failed.empty())
            break;
        if (fs::rename(hidden / name, to / name, error); error) {
            failed = name;
            why = error.message();
        } else {
            placed.push_back(&name);
        }
    }
    if (failed.empty())
        return true;
    bool restored = true;
    for (const std::string* name : placed)
        restored = (fs::rename(to / *name, hidden / *name, error), !error) && restored;
    for (const std::string* name : setAside)
        restored = (fs::rename(aside / *name, to / *name, error), !error) && restored;
    BreakProgressLine();
    std::fprintf(stderr, "ZORVEX: cannot place the captured frame %s: %s; ",
                 Quoted(common::Utf8FromPath(to / common::PathFromUtf8(failed))).c_str(), why.c_str());
    if (restored) {
        std::fprintf(stderr, "the earlier frames are left as they were.\n");
        return false;
    }
    // Never lost: the earlier frames that could not go back stay in a folder of their own.
    const fs::path kept = to /
                          common::PathFromUtf8("earlier frames " + common::Utf8FromPath(hidden.filename()).substr(1));
    fs::rename(aside, kept, error);
    output.leftAside = common::Utf8FromPath(error ? aside : kept);
    std::fprintf(stderr, "earlier frames that could not be put back are in %s.\n", Quoted(output.leftAside).c_str());
    return false;
}

void RemoveRunLeftovers(const std::string& target, bool kept)
{
    std::error_code error;
    // Earlier frames that could not be put back stay where the message said.
    const bool keepHidden = !output.leftAside.empty() && output.leftAside.rfind(output.partialPath, 0) == 0;
    if (!output.partialPath.empty() && !keepHidden)
        fs::remove_all(common::PathFromUtf8(output.partialPath), error);
    runLock.Release();
    targetLock.Release();
    if (!kept && !output.createdFolder.empty()) {
        const fs::path made = common::PathFromUtf8(output.createdFolder);
        fs::path inner = FolderPath(target);
        // Innermost first; a folder that holds anything stays.
        for (; !inner.empty() && inner != made.parent_path(); inner = inner.parent_path())
            if (!fs::remove(inner, error) || error)
                break;
    }
}
