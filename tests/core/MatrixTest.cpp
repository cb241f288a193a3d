#include "core/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Matrix, LookToViewAtOriginAlongZIsIdentity)
{
    const gfx::Matrix v = LookToViewMatrix({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    const gfx::Matrix id = Identity();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(v.m[i][j], id.m[i][j]);
}

TEST(Matrix, InverseTimesMatrixIsIdentity)
{
    const gfx::Matrix m = Multiply(Multiply(RotationY(0.7f), LookToViewMatrix({4, -3, -4}, {0, 2, 4}, {0.1f, 1, 0})),
                                   PerspectiveFov(1.2f, 16.0f / 9.0f));
    const gfx::Matrix p = Multiply(m, Inverse(m));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(p.m[i][j], i == j ? 1.0f : 0.0f, 1e-4f);
}

TEST(Matrix, RowVectorConventionMovesAPointLikeDirect3D)
{
    gfx::Matrix t = Identity();
    t.m[3][0] = 2.0f;  // translation lives in the last row
    const gfx::Vector4 p = Transform({1, 0, 0, 1}, Multiply(RotationY(static_cast<float>(M_PI / 2)), t));
    // RotationY(90 degrees) turns +x into -z (left-handed), then the translation moves x by 2.
    EXPECT_NEAR(p.x, 2.0f, 1e-6f);
    EXPECT_NEAR(p.z, -1.0f, 1e-6f);
}

TEST(Matrix, LookToViewPutsTheEyeAtTheOriginLookingDownZ)
{
    const Vec3 eye{2, -1, 4}, direction{1, 0.5f, 2};
    const gfx::Matrix v = LookToViewMatrix(eye, direction, {0, 1, 0});
    const gfx::Vector4 atEye = Transform({eye.x, eye.y, eye.z, 1}, v);
    EXPECT_NEAR(atEye.x, 0.0f, 1e-5f);
    EXPECT_NEAR(atEye.y, 0.0f, 1e-5f);
    EXPECT_NEAR(atEye.z, 0.0f, 1e-5f);
    const float length = std::sqrt(Dot(direction, direction));
    const gfx::Vector4 ahead = Transform({eye.x + direction.x, eye.y + direction.y, eye.z + direction.z, 1}, v);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, length, 1e-5f);
    // Left-handed: world up stays up on screen, and right is up x forward.
    const gfx::Vector4 above = Transform({eye.x, eye.y + 1, eye.z, 1}, v);
    EXPECT_GT(above.y, 0.0f);
}

TEST(Matrix, LookToViewAlongTheUpVectorHasNoNaN)
{
    // Looking straight up: cross(up, z) is zero and normalizes to zero instead of NaN.
    const gfx::Matrix v = LookToViewMatrix({0, 0, 0}, {0, 3, 0}, {0, 1, 0});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_FALSE(std::isnan(v.m[i][j])) << i << "," << j;
    EXPECT_EQ(v.m[1][2], 1.0f);  // the viewing axis is still world up
    EXPECT_EQ(v.m[0][0], 0.0f);
}
