#include "scenes/fluid/FluidGeometry.h"

#include "core/DemoClock.h"
#include "core/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(FluidGeometry, LayerCoversTheTargetWithSquareCellsRepeatedTwiceAcross)
{
    const struct {
        float width, height, v;
    } cases[] = {{1280, 720, 1.125f}, {512, 512, 2.0f}, {320, 180, 1.125f}, {640, 480, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const auto quad = BuildLayerQuad(c.width, c.height);
        EXPECT_EQ(quad[0].x, -0.5f);
        EXPECT_EQ(quad[0].y, -0.5f);
        EXPECT_EQ(quad[3].x, c.width - 0.5f);
        EXPECT_EQ(quad[3].y, c.height - 0.5f);
        EXPECT_EQ(quad[1].u, 2.0f);
        EXPECT_FLOAT_EQ(quad[3].v, c.v);
        // Square cells: as many texture units per pixel down as across.
        EXPECT_FLOAT_EQ(quad[3].u / c.width, quad[3].v / c.height);
        for (const LayerVertex& vertex : quad) {
            EXPECT_EQ(vertex.z, 0.5f);
            EXPECT_EQ(vertex.rhw, 1.0f);
        }
    }
}

TEST(FluidGeometry, TunnelIsAClosedTubeWithScrollingSwayingTexture)
{
    // The texture sways by up to pi/4 at the beat length taken as a frequency, once every
    // 136/60 s: none at the start, all the way one side a quarter period in, the other side
    // three quarters in, none again after a whole period.
    const double period = 136.0 / 60.0;
    const struct {
        double t;
        float sway;
    } moments[] = {{0.0, 0.0f},        {period / 4, 0.7853982f},
                   {period / 2, 0.0f}, {period * 3 / 4, -0.7853982f},
                   {period, 0.0f},     {7.0 * period + period / 4, 0.7853982f}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.t);
        const auto mesh = BuildTunnelMesh(m.t, 0.7853982f, 4.0f);
        const float scroll = float(4.0 * m.t);
        for (int k = 0; k <= TunnelSegments; ++k) {
            const TunnelVertex& mouth = mesh[2 * k];
            const TunnelVertex& end = mesh[2 * k + 1];
            EXPECT_NEAR(std::hypot(mouth.x, mouth.y), 3.0f, 1e-5f);
            EXPECT_EQ(mouth.x, end.x);
            EXPECT_EQ(mouth.y, end.y);
            EXPECT_EQ(mouth.z, 0.0f);
            EXPECT_EQ(end.z, 50.0f);
            EXPECT_NEAR(mouth.u, m.sway + 0.25f * k, 1e-4f);
            EXPECT_EQ(mouth.v, scroll);
            EXPECT_EQ(end.v, scroll + 12.0f);
        }
        // The last pair closes the ring on the first, with the texture wrapped 8 times.
        EXPECT_NEAR(mesh[64].x, mesh[0].x, 1e-5f);
        EXPECT_NEAR(mesh[64].y, mesh[0].y, 1e-5f);
        EXPECT_NEAR(mesh[64].u - mesh[0].u, 8.0f, 1e-5f);
    }
}

TEST(FluidGeometry, CameraLooksStraightDownTheTunnelAtTimeZero)
{
    const gfx::Matrix view = TunnelView(0.0, 0.9f, 0.4f, BeatSeconds, float(BeatSeconds * 0.4456));
    const gfx::Matrix id = Identity();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(view.m[i][j], id.m[i][j]) << i << "," << j;
    EXPECT_EQ(BuildTunnelMesh(0.0, 0.7853982f, 4.0f)[0].u, 0.0f);  // and the texture has not swayed

    // Later the camera sways: its viewing axis (third column) leaves +z, within the amplitudes.
    const gfx::Matrix later = TunnelView(1.1, 0.9f, 0.4f, BeatSeconds, float(BeatSeconds * 0.4456));
    EXPECT_GT(std::fabs(later.m[0][2]) + std::fabs(later.m[1][2]), 0.05f);
    EXPECT_LT(std::fabs(later.m[0][2] / later.m[2][2]), 0.9f + 1e-6f);
    EXPECT_LT(std::fabs(later.m[1][2] / later.m[2][2]), 0.4f + 1e-6f);
}

TEST(FluidGeometry, ProjectionMapsNearAndFarToTheDepthRange)
{
    const gfx::Matrix projection = TunnelProjection(16.0f / 9.0f);
    const auto depth = [&](float z) {
        const gfx::Vector4 p = Transform({0, 0, z, 1}, projection);
        return p.z / p.w;
    };
    EXPECT_NEAR(depth(0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(50.0f), 1.0f, 1e-6f);
    // 55 degrees vertically: a point at the top edge of the view lands on y = 1.
    const float z = 10.0f;
    const float halfAngle = static_cast<float>(55 * std::numbers::pi / 360);
    const gfx::Vector4 top = Transform({0, z * std::tan(halfAngle), z, 1}, projection);
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(projection.m[0][0] * 16.0f / 9.0f, projection.m[1][1]);
}

TEST(FluidGeometry, FlareFacesTheCameraWhateverItsDirection)
{
    for (double t : {0.0, 1.1, 5.7, 23.4, 71.9}) {
        SCOPED_TRACE(t);
        const gfx::Matrix view = TunnelView(t, 0.9f, 0.4f, BeatSeconds, float(BeatSeconds * 0.4456));
        const auto quad = BuildFlareQuad(view);
        gfx::Vector4 corner[4];
        for (int i = 0; i < 4; ++i)
            corner[i] = Transform({quad[i].x, quad[i].y, quad[i].z, 1.0f}, view);
        // In view space: one depth for all four corners, a 10 x 10 square along the view's axes.
        for (int i = 1; i < 4; ++i)
            EXPECT_NEAR(corner[i].z, corner[0].z, 1e-4f);
        EXPECT_NEAR(corner[1].x - corner[0].x, 10.0f, 1e-4f);
        EXPECT_NEAR(corner[1].y - corner[0].y, 0.0f, 1e-4f);
        EXPECT_NEAR(corner[2].y - corner[0].y, 10.0f, 1e-4f);
        EXPECT_NEAR(corner[2].x - corner[0].x, 0.0f, 1e-4f);
        // Centred on the tunnel's end.
        EXPECT_NEAR((quad[0].x + quad[3].x) * 0.5f, 0.0f, 1e-5f);
        EXPECT_NEAR((quad[0].z + quad[3].z) * 0.5f, 50.0f, 1e-5f);
        EXPECT_EQ(quad[0].u, 0.0f);
        EXPECT_EQ(quad[3].u, 1.0f);
        EXPECT_EQ(quad[3].v, 1.0f);
    }
}
