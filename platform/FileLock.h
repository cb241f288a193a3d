#pragma once
#include <cstdint>
#include <string>

namespace platform {

// An exclusive lock held on an open file, so that the system lifts it however the program ends.
// The file is made for the purpose and removed when the lock is released (on Windows also when
// the program is killed; on POSIX a killed holder leaves the file, free for the next to lock).
class FileLock {
public:
    enum class Result { Locked, Busy, Failed };

    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Release(); }

    // Takes the lock on `utf8Name` without waiting: Busy while another holds it, Failed (with the
    // system's reason in `why`) when the file cannot be made.
    Result Lock(const std::string& utf8Name, std::string& why);
    void Release();

private:
    intptr_t handle_ = -1;
    std::string name_;
};

}  // namespace platform
