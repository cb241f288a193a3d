/*
 * Feeds DDS files built in memory to ReadDds and checks the format, sizes and levels it returns,
 * or that it refuses with a reason. The builders write a 128-byte header and, where wanted, pixel
 * data; the failure cases then change one field or the length, so that each file is wrong in a
 * known way.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/DdsFile.h"
#include "tests/platform/DdsTestFiles.h"

namespace testgfx {
namespace {

TEST(DdsFile, ReadsArgbWithItsMipChain)
{
    gfx::DdsImage image;
    std::string reason;
    ASSERT_TRUE(gfx::ReadDds(ArgbDds(8, 4), image, reason)) << reason;
    EXPECT_EQ(image.format, gfx::Format::A8R8G8B8);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
    ASSERT_EQ(image.levels.size(), 4u);  // 8x4, 4x2, 2x1, 1x1
    // Four bytes a texel: level 0 has 8 * 4 * 4 = 128 bytes and the last, 1x1 level has 4.
    EXPECT_EQ(image.levels[0].size(), 8u * 4 * 4);
    EXPECT_EQ(image.levels[3].size(), 4u);
    // Level 1 is green: bytes B, G, R, A.
    EXPECT_EQ(image.levels[1][0], 0x00);
    EXPECT_EQ(image.levels[1][1], 0xFF);
    EXPECT_EQ(image.levels[1][2], 0x00);
}

TEST(DdsFile, ReadsXrgbAndDxtFormats)
{
    struct Case {
        const char* fourCC;
        gfx::Format format;
        size_t bytes;  // of a 8x8 level
    };
    // An 8x8 level is 2 x 2 blocks of 4x4 texels, at 8 bytes a block for DXT1 and 16 for the other
    // two.
    const Case cases[] = {
        {"DXT1", gfx::Format::DXT1, 4 * 8},
        {"DXT3", gfx::Format::DXT3, 4 * 16},
        {"DXT5", gfx::Format::DXT5, 4 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fourCC);
        std::vector<uint8_t> bytes = DdsHeader(8, 8, 1, c.fourCC);
        bytes.resize(bytes.size() + c.bytes, 0x55);
        gfx::DdsImage image;
        std::string reason;
        ASSERT_TRUE(gfx::ReadDds(bytes, image, reason)) << reason;
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.levels[0].size(), c.bytes);
    }
    // An alpha mask of 0 also leaves the alpha flag out of the header, which is what separates
    // X8R8G8B8 from A8R8G8B8.
    std::vector<uint8_t> xrgb = DdsHeader(2, 2, 1, nullptr, 0);
    xrgb.resize(xrgb.size() + 16);
    gfx::DdsImage image;
    std::string reason;
    ASSERT_TRUE(gfx::ReadDds(xrgb, image, reason)) << reason;
    EXPECT_EQ(image.format, gfx::Format::X8R8G8B8);

    // A 2x2 DXT1 level still takes one whole 4x4 block.
    std::vector<uint8_t> small = RedDxt1(2, 2);
    // The image still holds the 16-byte level of the read before, so this also shows that a second
    // read replaces the levels and does not append to them.
    ASSERT_TRUE(gfx::ReadDds(small, image, reason)) << reason;
    EXPECT_EQ(image.levels[0].size(), 8u);
}

TEST(DdsFile, RefusesWhatItCannotRead)
{
    std::vector<uint8_t> truncated = ArgbDds(8, 8);
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> badMagic = ArgbDds(4, 4);
    badMagic[0] = 'X';
    std::vector<uint8_t> badHeaderSize = ArgbDds(4, 4);
    PutU32(badHeaderSize, 4, 100);
    std::vector<uint8_t> zeroSize = DdsHeader(0, 4, 1, nullptr);
    // 2^30 x 2^30 texels need 2^62 bytes. In 32-bit arithmetic that size wraps to 0, and a file
    // with no pixel data would seem long enough.
    std::vector<uint8_t> huge = DdsHeader(0x40000000, 0x40000000, 1, nullptr);
    // A 4x4 picture has three levels at most (4, 2, 1). The padding makes sure that nine are not
    // refused merely for lack of data.
    std::vector<uint8_t> tooManyMips = DdsHeader(4, 4, 9, nullptr);
    tooManyMips.resize(tooManyMips.size() + 4096);
    std::vector<uint8_t> cube = ArgbDds(4, 4);
    PutU32(cube, 112, 0x200);
    std::vector<uint8_t> dx10 = DdsHeader(4, 4, 1, "DX10");
    dx10.resize(dx10.size() + 1024);
    std::vector<uint8_t> rgb565 = DdsHeader(4, 4, 1, nullptr);
    PutU32(rgb565, 88, 16);
    const std::vector<uint8_t> garbage(300, 0xA5), empty;

    struct Case {
        const char* name;
        // A reference, so the vectors above must outlive the table.
        const std::vector<uint8_t>& bytes;
    };
    const Case cases[] = {
        {"empty", empty},
        {"garbage", garbage},
        {"truncated", truncated},
        {"bad magic", badMagic},
        {"bad header", badHeaderSize},
        {"zero size", zeroSize},
        {"huge", huge},
        {"too many mips", tooManyMips},
        {"cube map", cube},
        {"DX10", dx10},
        {"16-bit", rgb565},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::DdsImage image;
        std::string reason;
        EXPECT_FALSE(gfx::ReadDds(c.bytes, image, reason));
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace
}  // namespace testgfx
