#include "platform/FileLock.h"

#include "platform/windows/SystemText.h"

#include <windows.h>

namespace platform {

FileLock::Result FileLock::Lock(const std::string& utf8Name, std::string& why)
{
    Release();
    const std::u16string name = common::FileNameToUtf16(utf8Name);
    // The file goes with the last handle on it. Until then it cannot be opened again, which a
    // run that was just refused may hold for a moment: that is worth a few tries.
    for (int attempt = 0;; ++attempt) {
        const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()),
                                        GENERIC_READ | GENERIC_WRITE | DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_ACCESS_DENIED && attempt < 20) {
                Sleep(10);
                continue;
            }
            why = LastErrorText();
            return Result::Failed;
        }
        OVERLAPPED at{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
                return Result::Busy;
            SetLastError(error);
            why = LastErrorText();
            return Result::Failed;
        }
        handle_ = reinterpret_cast<intptr_t>(file);
        name_ = utf8Name;
        return Result::Locked;
    }
}

void FileLock::Release()
{
    if (handle_ == -1)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

}  // namespace platform
