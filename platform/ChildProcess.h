#pragma once
// Another program run beside ours (ffmpeg, ffprobe): started with its own argument list, so no
// shell ever reads a path, found on the PATH, with one end of a pipe as its standard input or
// output. What it prints on stderr is collected rather than shown, so that our own messages can
// name the cause; its standard output is ours when the pipe is its input. It never outlives our
// program: killed with it on Linux, held in a job that closes with it on Windows.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

enum class ChildPipe { ToInput, FromOutput };

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Stops a child still running and waits for it.
    ~ChildProcess();

    // Empty when started, else why it could not be (the system's text).
    std::string Start(const std::vector<std::string>& args, ChildPipe pipe);
    bool Running() const { return handle_ != NoChild; }
    // Our end of the pipe: written to with ToInput, read from with FromOutput.
    std::FILE* Stream() const { return stream_; }
    // Closes our end (the child sees the end of its input); false when the last write failed.
    bool CloseStream();
    // Reads the child's standard output (FromOutput) to its end into `out`; false when a stop
    // request (platform::StopRequest) came first, which ends the child.
    bool ReadOutput(std::string& out);
    // Ends the child at once: what it would still do is thrown away.
    void Kill();
    // Closes our end, waits for the child's end and gives its exit status: -1 when it did not
    // exit by itself. A stop request ends a child that does not end by itself (one that is
    // stopped, or takes its time).
    int Wait();
    // What the child printed on stderr, once Wait has returned.
    const std::string& ErrorOutput() const { return errorOutput_; }
    // The signal that ended the child without our asking, in words ("signal 11, Segmentation
    // fault"), once Wait has returned; empty when none did (always on Windows).
    const std::string& EndSignal() const { return endSignal_; }

private:
    static constexpr intptr_t NoChild = -1;
    intptr_t handle_ = NoChild;  // the process id, or the process handle on Windows
    std::FILE* stream_ = nullptr;
    std::FILE* errors_ = nullptr;  // an anonymous file that takes the child's stderr
    std::string errorOutput_;
    std::string endSignal_;
    bool killed_ = false;

    void ReadErrors();  // errors_ into errorOutput_, then closes it
};

// The file a program named so would be started from (found as Start finds it); empty when there
// is none.
std::string FindProgram(const std::string& name);
// This program's process id.
int64_t OwnProcessId();

// The one command line that a Windows program's start-up code splits back into `args` exactly.
std::string QuoteCommandLine(const std::vector<std::string>& args);

}  // namespace platform
