#include "app/capture/VideoCheck.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

// The tools' lines lose what only places them, so a message can quote the cause.
TEST(VideoCheck, ToolLinesKeepOnlyWhatTheToolSays)
{
    const std::string text =
        "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55acc5004fc0] moov atom not found\n"
        "file:/tmp/a b/.show.partial-1-0123abcd.mp4: Invalid data found when processing input\r\n"
        "    Last message repeated 65 times\n"
        "\n"
        "[ogg @ 0x1] CRC mismatch!\n";
    const std::vector<std::string> expected = {"moov atom not found", "Invalid data found when processing input",
                                               "Last message repeated 65 times", "CRC mismatch!"};
    EXPECT_EQ(ToolLines(text), expected);
}

// A full disk is named in the system's words wherever ffmpeg said so; otherwise ffprobe's finding
// with ffmpeg's last line, or that line alone.
TEST(VideoCheck, TheCauseIsTheSystemsWordsWhereThereAreAny)
{
    const std::string full = std::strerror(ENOSPC);
    const std::string folder = testing::TempDir();
    EXPECT_EQ(EncoderCause("Error closing file file:x.mp4: " + full + "\n", folder, "it has no duration"), full);
    EXPECT_EQ(EncoderCause("", folder, "it holds 3 of the 4 frames"), "it holds 3 of the 4 frames");
    EXPECT_EQ(EncoderCause("[mp4 @ 0x2] Something odd.\n", folder, "it has no duration"),
              "it has no duration (Something odd)");
    EXPECT_EQ(EncoderCause("[mp4 @ 0x2] Something odd.\n", folder, ""), "Something odd");
}
