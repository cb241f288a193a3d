/*
 * Checks the frame scene's state and its camera without a graphics device. The scene cases share
 * one record, reached through Frame::State(): they apply a look or start a variant, then read back
 * the gradient, the look and the active flag. That record outlives each case, so the fixture stops
 * the scene before and after. The camera cases keep no state and only examine the value returned
 * for a model and a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scenes/frame/Frame.h"
#include "scenes/frame/FrameState.h"
#include "scenes/frame/FrameCamera.h"

namespace {

void ExpectVector(const gfx::Vector4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    // Exact, while the other three may differ by up to 4 units in the last place.
    EXPECT_EQ(v.w, w);
}

bool SameLook(const FrameLook& a, const FrameLook& b)
{
    // Compares raw bytes, so 0.0 and -0.0 count as different, and so would padding.
    return std::memcmp(&a, &b, sizeof(FrameLook)) == 0;
}

void ExpectMatrixNear(const gfx::Matrix& a, const gfx::Matrix& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-6f) << i << "," << j;
}

class FrameScene : public testing::Test {
protected:
    void SetUp() override { Frame::Stop(); }
    void TearDown() override { Frame::Stop(); }
};

}  // namespace

TEST_F(FrameScene, LookOneGivesItsGradientCoefficients)
{
    Frame::ApplyLook(frameLooks[1]);
    // The gradient is A s^2 + B s + C for s from -1 to 1: here x is 0.1 at s = -1 and s = 0, and
    // -0.05 - 0.05 + 0.1 = 0 at s = 1.
    ExpectVector(Frame::State().backgroundA, -0.05f, 0.0f, -0.08f, 0.0f);
    ExpectVector(Frame::State().backgroundB, -0.05f, 0.0f, -0.08f, 0.0f);
    ExpectVector(Frame::State().backgroundC, 0.1f, 0.0f, 0.2f, 0.0f);
    EXPECT_TRUE(SameLook(Frame::State().currentLook, frameLooks[1]));
    EXPECT_TRUE(Frame::State().frameActive);
}

TEST_F(FrameScene, GradientMeetsItsThreeStops)
{
    for (int variant = 0; variant < FrameLookCount; ++variant) {
        SCOPED_TRACE(variant);
        Frame::ApplyLook(frameLooks[variant]);
        const auto at = [](float s, float a, float b, float c) { return a * s * s + b * s + c; };
        const gfx::Vector4* stops = frameLooks[variant].backgroundColors;
        const Frame::FrameState& state = Frame::State();
        for (int stop = 0; stop < 3; ++stop) {
            const float s = float(stop - 1);
            EXPECT_NEAR(at(s, state.backgroundA.x, state.backgroundB.x, state.backgroundC.x), stops[stop].x, 1e-6);
            EXPECT_NEAR(at(s, state.backgroundA.y, state.backgroundB.y, state.backgroundC.y), stops[stop].y, 1e-6);
            EXPECT_NEAR(at(s, state.backgroundA.z, state.backgroundB.z, state.backgroundC.z), stops[stop].z, 1e-6);
        }
    }
}

TEST_F(FrameScene, StartingTheCurrentVariantChangesNothing)
{
    Frame::Start(3);
    EXPECT_TRUE(Frame::State().frameActive);
    EXPECT_EQ(Frame::State().currentVariant, 3);
    EXPECT_TRUE(SameLook(Frame::State().currentLook, frameLooks[3]));

    // A changed look stays as it is when the same variant is started again.
    Frame::State().currentLook.edgeRadius = 7.0f;
    // Clearing the flag by hand exposes a restart: a Start that ran in full would set it again.
    Frame::State().frameActive = false;
    Frame::Start(3);
    EXPECT_EQ(Frame::State().currentLook.edgeRadius, 7.0f);
    EXPECT_FALSE(Frame::State().frameActive);

    Frame::Stop();
    EXPECT_EQ(Frame::State().currentVariant, Frame::NoVariant);
    EXPECT_FALSE(Frame::State().frameActive);
    // Stop has reset the current variant, so the same number now counts as a change and the edited
    // radius is replaced.
    Frame::Start(3);
    EXPECT_TRUE(Frame::State().frameActive);
    EXPECT_TRUE(SameLook(Frame::State().currentLook, frameLooks[3]));
}

TEST_F(FrameScene, VariantsOutsideTheLooksLeaveTheSceneInactive)
{
    for (const int variant : {7, -1, 6}) {
        SCOPED_TRACE(variant);
        // Makes the scene active first, so the cleared flag must come from the second Start.
        Frame::Start(2);
        Frame::Start(variant);
        EXPECT_FALSE(Frame::State().frameActive);
        EXPECT_EQ(Frame::State().currentVariant, variant);
        // Inactive: nothing is drawn, so no device is needed.
        Frame::Render();
    }
}

TEST(FrameCamera, ModelZeroAtTimeZeroStandsOnTheRingLookingAlongZ)
{
    const FrameCamera camera = FrameCameraAt(0, 0.0);
    EXPECT_EQ(camera.eye.x, 6.0f);
    EXPECT_EQ(camera.eye.y, 0.0f);
    EXPECT_EQ(camera.eye.z, 0.0f);
    EXPECT_EQ(camera.direction.z, 1.0f);
    EXPECT_EQ(camera.up.x, 0.0f);
    EXPECT_EQ(camera.up.y, 1.0f);
    ExpectMatrixNear(camera.world, Identity());
}

TEST(FrameCamera, NeedlesCameraCirclesBetweenNineAndFifteenLookingAtTheAxis)
{
    float nearest = 100.0f, farthest = 0.0f;
    for (double t = 0.0; t < 3.0; t += 0.01) {
        const FrameCamera camera = FrameCameraAt(3, t);
        const float r = std::hypot(camera.eye.x, camera.eye.z);
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
        EXPECT_EQ(camera.eye.y, 8.0f);
        // The direction is not of unit length: it reaches from the eye to (0, 5, 0), so at radius
        // 9 it is sqrt(81 + 9), about 9.5, long.
        const Vec3 target = camera.eye + camera.direction;
        EXPECT_NEAR(target.x, 0.0f, 1e-5f);
        EXPECT_NEAR(target.y, 5.0f, 1e-5f);
        EXPECT_NEAR(target.z, 0.0f, 1e-5f);
        ExpectMatrixNear(camera.world, Identity());
    }
    // Samples 0.01 apart can miss the extremes slightly, hence the wider tolerance.
    EXPECT_NEAR(nearest, 9.0f, 0.01f);
    EXPECT_NEAR(farthest, 15.0f, 0.01f);
}
