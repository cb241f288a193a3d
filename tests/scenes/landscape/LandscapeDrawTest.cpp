/*
 * Checks two things landscape drawing relies on: the shared index list for quads and the matrix
 * that places the world band on the screen. The index case grows one list through repeated
 * requests. The matrix case sets the view size first, because the matrix takes its width from the
 * layers' state.
 */
#include "scenes/landscape/Landscape.h"

#include "core/Matrix.h"
#include "scenes/landscape/LandscapeLayers.h"
#include "scenes/landscape/LandscapeState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Landscape;

namespace {

TEST(LandscapeDraw, QuadIndicesGrowByWholeQuadsAndNeverShrink)
{
    // The list is shared across cases, so it must start empty for the exact sizes below.
    Resources().quadIndices.clear();
    EnsureQuadIndices(64);
    ASSERT_EQ(Resources().quadIndices.size(), 384u);
    EXPECT_EQ(std::vector<uint16_t>(Resources().quadIndices.begin(), Resources().quadIndices.begin() + 6),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));

    // Quad n uses vertices 4n to 4n + 3, so quad 64 starts at 256.
    EnsureQuadIndices(65);
    ASSERT_EQ(Resources().quadIndices.size(), 390u);
    EXPECT_EQ(std::vector<uint16_t>(Resources().quadIndices.begin() + 384, Resources().quadIndices.end()),
              (std::vector<uint16_t>{256, 257, 258, 258, 257, 259}));

    EnsureQuadIndices(10);
    EXPECT_EQ(Resources().quadIndices.size(), 390u);

    // The largest single draw still addresses every vertex with 16 bits.
    EnsureQuadIndices(MaxQuadsPerDraw);
    EXPECT_EQ(Resources().quadIndices.back(), 65535);
}

// Screen row (top = 0, pixel edges) that a world height lands on.
float RowOf(const gfx::Matrix& m, float y, float screenHeight)
{
    const gfx::Vector4 clip = Transform({0.0f, y, 0.0f, 1.0f}, m);
    return (1.0f - clip.y / clip.w) * 0.5f * screenHeight;
}

TEST(LandscapeDraw, BandMatrixLetterboxesA720pScreen)
{
    SetViewSize(1280.0f, 720.0f);
    EXPECT_NEAR(Layers().viewWidth, 2.2222222, 1e-6);
    const gfx::Matrix m = BandMatrix(Layers().viewWidth, 1280.0f, 720.0f);

    // The band spans rows 72 .. 648; the half-pixel offsets move it by less than a pixel.
    EXPECT_NEAR(RowOf(m, 1.0f, 720.0f), 72.0f, 0.5f);
    EXPECT_NEAR(RowOf(m, 0.0f, 720.0f), 648.0f, 0.5f);

    const gfx::Vector4 left = Transform({0.0f, 0.5f, 0.0f, 1.0f}, m);
    const gfx::Vector4 right = Transform({Layers().viewWidth, 0.5f, 0.0f, 1.0f}, m);
    // Half a pixel is 1/1280, about 0.0008, in clip units, so the tolerance admits the offset.
    EXPECT_NEAR(left.x, -1.0f, 1e-3);
    EXPECT_NEAR(right.x, 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(left.z, 0.5f);
    EXPECT_FLOAT_EQ(right.w, 1.0f);
}

}  // namespace
