#pragma once
// The program's terminal: its arguments, its standard streams and the requests to stop that
// come through it.
#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name, exactly as given: the bytes of each (file names need
// not be UTF-8) on POSIX, the wide command line on Windows.
std::vector<std::u16string> ProgramArguments(int argc, char** argv);
// The name the program was started by, without its folder (zorvex, zorvex.exe).
std::string ProgramName(int argc, char** argv);
// Makes stdout and stderr reach the console the program was started from. A Windows program
// that opens no console window of its own has none until it attaches to its parent's; on POSIX
// the streams are there already, and one that reaches a closed pipe loses what is written to it
// rather than ending the program (SIGPIPE is ignored).
void ConnectConsole();
// The log console: on Windows, a program started without a console and without redirection
// (a double-click) opens a console window of its own for stdout and stderr; elsewhere, and
// when the output goes somewhere already, nothing changes.
void OpenLogConsole();
// Whether stderr is a terminal (progress then redraws one line).
bool ErrorIsTerminal();
// Ctrl+C, a termination request or a closed terminal or console window: `onStop` gets the signal
// number (SIGINT, SIGTERM, or SIGHUP on POSIX) and should only note it; the frame loop ends the
// show. Requests caught before are forgotten: each run starts with none.
void CatchStopRequests(void (*onStop)(int signal));
// The signal of the first stop request caught so far, 0 before any: for the waits that must not
// outlast one (a child that does not end, a full pipe to one).
int StopRequest();

}  // namespace platform
