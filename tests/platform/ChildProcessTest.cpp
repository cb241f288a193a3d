/*
 * Drives child processes through a helper program whose first argument picks what it does: echo
 * its arguments, copy its input to a file, exit with a given status, or complain on stderr. A test
 * starts the child with one pipe direction, reads or writes through that pipe where it needs to,
 * then waits for the exit status. Start answers with an empty string on success and a reason
 * otherwise, so its result is checked before anything else touches the child.
 */
#include "platform/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "Common/CmdLineParser.h"
#include "Common/SystemFiles.h"
#include "Common/TextCodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using platform::ChildPipe;
using platform::ChildProcess;

namespace {

// Arguments that a naive quoting would split, join or change.
const std::vector<std::string> TrickyArguments = {
    "plain",     "two words", "",   "quote\"inside", "back\\slash",     "trailing\\", "\\\"", "a\\\\b c",
    "tab\there", "ends\\\\",  "\"", "é 日本",        "--Capture=cap-é",
};

// pipe_child is built beside the test program.
std::string PipeChild()
{
    const std::filesystem::path self = common::PathFromUtf8(testing::internal::GetArgvs()[0]);
    return common::Utf8FromPath(self.parent_path() / "pipe_child");
}

}  // namespace

TEST(ChildProcess, QuotedCommandLineSplitsBackIntoTheSameArguments)
{
    // "plain" stands where a program name would and is split off like the rest. The empty argument
    // must come back too, so the loop ends on NextArgument's result and not on an empty string.
    common::CmdLineParser parser(common::Utf8ToUtf16(platform::QuoteCommandLine(TrickyArguments)));
    std::vector<std::string> split;
    std::u16string argument;
    while (parser.NextArgument(argument))
        split.push_back(common::Utf16ToUtf8(argument));
    EXPECT_EQ(split, TrickyArguments);
}

TEST(ChildProcess, ChildReadsItsArgumentsAsGivenAndWeReadWhatItPrints)
{
    std::vector<std::string> args = {PipeChild(), "echo"};
    args.insert(args.end(), TrickyArguments.begin(), TrickyArguments.end());
    ChildProcess child;
    ASSERT_EQ(child.Start(args, ChildPipe::FromOutput), "");
    std::string printed;
    // Output is drained before Wait, as a child blocked on a full pipe cannot exit.
    EXPECT_TRUE(child.ReadOutput(printed));
    EXPECT_EQ(child.Wait(), 0);
    std::vector<std::string> echoed;
    // Each argument ends with a NUL, so the empty one shows as two NULs in a row: there end equals
    // start and substr gives "".
    for (size_t start = 0, end; (end = printed.find('\0', start)) != std::string::npos; start = end + 1)
        echoed.push_back(printed.substr(start, end - start));
    EXPECT_EQ(echoed, TrickyArguments);
}

TEST(ChildProcess, EverythingWrittenReachesTheChildByteForByte)
{
    TempFolder folder;
    const std::string file = folder / "copied-é.bin";
    std::string data(3 << 20, '\0');  // more than any pipe buffer, with every byte value, CR LF included
    // i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256 is (1792
    // + 1) & 0xFF = 1, so a lost or doubled block shows.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    ChildProcess child;
    ASSERT_EQ(child.Start({PipeChild(), "copy", file}, ChildPipe::ToInput), "");
    EXPECT_EQ(std::fwrite(data.data(), 1, data.size(), child.Stream()), data.size());
    // fwrite may leave bytes in the stdio buffer. Closing flushes them and gives the child its end
    // of input, so it has to come before Wait.
    EXPECT_TRUE(child.CloseStream());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_FALSE(child.Running());
    std::ifstream in(common::PathFromUtf8(file), std::ios::binary);
    const std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(copied == data) << "copied " << copied.size() << " of " << data.size() << " bytes";
}

TEST(ChildProcess, ExitStatusAKilledChildAndAMissingProgram)
{
    ChildProcess exits;
    ASSERT_EQ(exits.Start({PipeChild(), "exit", "3"}, ChildPipe::FromOutput), "");
    EXPECT_EQ(exits.Wait(), 3);

    // Killed while it still waits for input: not an exit of its own.
    TempFolder folder;
    ChildProcess killed;
    ASSERT_EQ(killed.Start({PipeChild(), "copy", folder / "never.bin"}, ChildPipe::ToInput), "");
    EXPECT_EQ(std::fwrite("abc", 1, 3, killed.Stream()), 3u);
    killed.Kill();
    EXPECT_EQ(killed.Wait(), -1);

    ChildProcess missing;
    EXPECT_NE(missing.Start({"zorvex-no-such-program"}, ChildPipe::ToInput), "");
    EXPECT_FALSE(missing.Running());
    EXPECT_EQ(missing.Stream(), nullptr);
    EXPECT_EQ(platform::FindProgram("zorvex-no-such-program"), "");
}

// What a child prints on stderr is ours to read, not the console's.
TEST(ChildProcess, WhatTheChildPrintsOnStderrIsCollected)
{
    const std::string text = "[ogg @ 0x1] CRC mismatch! é";  // one line: Windows writes text lines with CR LF
    // Capturing starts before the child does, so that a child which simply inherited stderr would
    // be caught writing there.
    testing::internal::CaptureStderr();
    ChildProcess child;
    ASSERT_EQ(child.Start({PipeChild(), "complain", text}, ChildPipe::ToInput), "");
    EXPECT_EQ(child.Wait(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(child.ErrorOutput(), text);
}
