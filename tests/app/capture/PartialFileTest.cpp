/*
 * Checks how the hidden partial and lock paths are derived from a capture's target, and that the
 * test for hidden names recognises the names so derived.
 */
#include "app/capture/PartialFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string NameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

}  // namespace

// Hidden names stay within the 255 bytes a folder entry may have, and two long targets alike
// up to the cut keep hidden names (and so locks) of their own.
TEST(PartialFile, HiddenNamesOfLongTargetsStayWithinTheLimitAndApart)
{
    // Both file names are exactly 255 bytes (251 + 4 and 250 + 5), so a prefix or suffix only fits
    // if the name is cut. They differ in the single byte before the extension.
    const std::string first = "/tmp/" + std::string(251, 'n') + ".mkv";
    const std::string second = "/tmp/" + std::string(250, 'n') + "m.mkv";
    for (const std::string& target : {first, second}) {
        EXPECT_LE(NameOf(PartialPath(target)).size(), 255u);
        EXPECT_LE(NameOf(CaptureLockPath(target, false)).size(), 255u);
        EXPECT_EQ(std::filesystem::path(PartialPath(target)).extension(), ".mkv");
        EXPECT_TRUE(IsHiddenCaptureName(NameOf(PartialPath(target))));
    }
    EXPECT_NE(PartialPath(first), PartialPath(second));
    EXPECT_NE(CaptureLockPath(first, false), CaptureLockPath(second, false));
    EXPECT_EQ(NameOf(CaptureLockPath("/tmp/show.mkv", false)), ".show.mkv.capture-lock");
}

TEST(PartialFile, HiddenNamesAreTold)
{
    for (const char* name : {".show.partial-12-0123abcd.mkv", ".partial-12-0123abcd", ".partial-12-0123abcd.lock",
                             ".capture-lock", ".show.mkv.capture-lock"})
        EXPECT_TRUE(IsHiddenCaptureName(name)) << name;
    // Near misses: no leading dot, seven hex digits where eight are needed, no number between the
    // dashes, and another word that ends in partial.
    for (const char* name : {"show.mkv", "partial-12-0123abcd", ".partial-12-0123abc", ".partial--0123abcd",
                             ".mypartial-12-0123abcd", "frames"})
        EXPECT_FALSE(IsHiddenCaptureName(name)) << name;
}
