#include "scenes/circle/CircleFan.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Circle;

TEST(CircleFan, VertexCountFollowsTheSectors)
{
    struct Case {
        uint32_t sectorCount;
        size_t vertices;
    };
    for (const Case c : {Case{5, 82}, Case{7, 114}, Case{10, 162}}) {
        std::vector<FanVertex> fan;
        BuildFanVertices(c.sectorCount, fan);
        EXPECT_EQ(fan.size(), c.vertices);
        // Rebuilding replaces, it does not append.
        BuildFanVertices(c.sectorCount, fan);
        EXPECT_EQ(fan.size(), c.vertices);
    }
}

TEST(CircleFan, CentreAndRimPositions)
{
    std::vector<FanVertex> fan;
    BuildFanVertices(6, fan);
    EXPECT_EQ(fan[0].x, 0.0f);
    EXPECT_EQ(fan[0].y, 0.0f);
    EXPECT_FLOAT_EQ(fan[0].u, 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(fan[0].v, 3.0f / 1024.0f);
    EXPECT_EQ(fan[1].x, 1.0f);
    EXPECT_EQ(fan[1].y, 0.0f);
    const double step = 2.0 * M_PI / (16 * 6);
    for (size_t i = 1; i < fan.size(); ++i) {
        EXPECT_EQ(fan[i].z, 0.5f);
        EXPECT_FLOAT_EQ(fan[i].v, 1023.0f / 1024.0f);
        EXPECT_NEAR(fan[i].x, std::cos((i - 1) * step), 1e-5) << i;
        EXPECT_NEAR(fan[i].y, std::sin((i - 1) * step), 1e-5) << i;
    }
    // The last rim vertex closes the disc.
    EXPECT_NEAR(fan.back().x, 1.0f, 1e-5f);
    EXPECT_NEAR(fan.back().y, 0.0f, 1e-5f);
}

TEST(CircleFan, SectorsMirrorAtEveryBoundary)
{
    for (const uint32_t n : {5u, 10u}) {
        std::vector<FanVertex> fan;
        BuildFanVertices(n, fan);
        for (uint32_t s = 0; s < 2 * n; ++s) {
            const size_t start = 1 + 8 * s;  // the rim vertex where sector s begins
            EXPECT_FLOAT_EQ(fan[start].u, s % 2 == 0 ? 1.0f / 1024.0f : 1021.0f / 1024.0f) << s;
            for (uint32_t j = 0; j <= 8; ++j) {
                // Sector s + 1 runs back over the same columns.
                if (s + 1 < 2 * n) {
                    EXPECT_FLOAT_EQ(fan[start + 8 + j].u, fan[start + 8 - j].u) << s << " " << j;
                }
                // The picture is painted only where column <= row; the rim is row 511.
                EXPECT_LE(fan[start + j].u, fan[start + j].v);
            }
        }
        EXPECT_FLOAT_EQ(fan.back().u, 1.0f / 1024.0f);  // 2n sectors: the last one is odd
    }
}
