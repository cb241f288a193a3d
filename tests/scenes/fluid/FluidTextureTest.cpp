#include "scenes/fluid/FluidTexture.h"

#include "core/DemoClock.h"
#include "tests/support/MemoryTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(FluidTexture, DyeBecomesBytesClampedAndRoundedToEven)
{
    const struct {
        float dye;
        int byte;
    } cases[] = {
        {-3.0f, 0},
        {0.0f, 0},
        {0.5f, 128},  // 127.5 rounds to even
        {1.5f / 255.0f, 2},
        {0.999f, 255},
        {1.0f, 255},
        {7.0f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DyeToByte(c.dye), c.byte) << c.dye;
    // Around every half step the bytes are those of nearbyint, ties to even included.
    for (int k = 0; k < 255; ++k) {
        float dye = (float(k) + 0.5f) / 255.0f;
        for (int i = 0; i < 3; ++i)
            dye = std::nextafter(dye, 0.0f);
        for (int i = 0; i < 7; ++i, dye = std::nextafter(dye, 1.0f))
            ASSERT_EQ(DyeToByte(dye), int(std::nearbyint(dye * 255.0f))) << dye;
    }
}

TEST(FluidTexture, UploadFillsEveryTexelAsBlueGreenRedOpaque)
{
    demoClock.frequency = 10000000;
    auto solver = CreateFluidSolver(500000, 1e-6f, 1e-5f);
    // Neighbouring rows or columns differ by about two byte steps (255 / 127), so a shifted,
    // transposed or channel-swapped upload shows up.
    for (int i = 0; i < FluidCellCount; ++i) {
        solver->dyeRed[i] = float(i % 128) / 127.0f;    // red follows the column
        solver->dyeGreen[i] = float(i / 128) / 127.0f;  // green follows the row
        solver->dyeBlue[i] = 0.5f;
    }
    // Rows padded by six texels of a colour the upload must leave alone.
    MemoryTexture texture(128, 128, gfx::Format::X8R8G8B8, 6, 0xABABABABu);
    UploadFluidTexture(texture, *solver);
    EXPECT_EQ(texture.lockFlags, uint32_t(gfx::LockDiscard));
    EXPECT_EQ(texture.unlocks, 1);
    for (int r = 0; r < 128; ++r) {
        const uint8_t* row = texture.Row(r);
        for (int c = 0; c < 128; ++c) {
            const uint8_t* texel = row + 4 * c;
            // Blue comes first in memory: 0.5 * 255 = 127.5, rounded to 128.
            ASSERT_EQ(texel[0], 128);
            ASSERT_EQ(texel[1], DyeToByte(float(r) / 127.0f));
            ASSERT_EQ(texel[2], DyeToByte(float(c) / 127.0f));
            ASSERT_EQ(texel[3], 255);
        }
        // Walks the bytes between the 512 used ones and the row's full pitch.
        for (uint32_t pad = 128 * 4; pad < texture.pitchTexels * 4; ++pad)
            ASSERT_EQ(row[pad], 0xAB);  // the row padding is left alone
    }
}
