#pragma once
#include <string>
#include <string_view>
#include <vector>

// The library's one failure type. An error carries message lines, innermost cause first; a
// layer that adds context catches by reference, calls AddMessage and rethrows the same object.
// Beside the messages it may carry notes: lines that explain them to a person at a terminal
// (which bytes show an encoding, what stood where a separator belongs). Join leaves the notes
// out; the program prints them only with its log console on.
namespace common {

class Error {
public:
    Error() = default;
    // One line without location (conversion failures, the application).
    explicit Error(std::u16string_view message);
    // One line located in `file` (reduced to its base name) at `line`. The library passes its
    // module name and the throwing source line (__LINE__).
    Error(std::u16string_view file, int line, std::u16string_view message);

    // Appends "[file,line] message" ("[file] ", "[line] " or nothing when a part is absent).
    // An empty message appends nothing.
    void AddMessage(std::u16string_view file, int line, std::u16string_view message);

    // All lines, newest first, each after `prefix`, separated by `separator`.
    std::u16string Join(std::u16string_view prefix, std::u16string_view separator) const;

    std::vector<std::u16string> messages;
    std::vector<std::u16string> notes;  // oldest first, like the messages
};

// A failed system call: the first line is "(Win32Error,code) system text" for the system's last
// error when the error was built (errno on POSIX, GetLastError on Windows), the second the
// located message.
class Win32Error : public Error {
public:
    Win32Error(std::u16string_view file, int line, std::u16string_view message);
};

}  // namespace common
