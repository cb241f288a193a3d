/*
 * Checks the matrix helpers numerically: the view matrix against identity, an inverse by
 * multiplying back, and the row-vector order by moving one point.
 */
#include "scenes/Matrix.h"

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
    // Rotation, view and perspective together reach the projective terms too, so an inverse meant
    // only for rigid transforms would fail here.
    const gfx::Matrix p = Multiply(m, Inverse(m));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(p.m[i][j], i == j ? 1.0f : 0.0f, 1e-4f);
}

TEST(Matrix, RowVectorConventionMovesAPointLikeDirect3D)
{
    gfx::Matrix t = Identity();
    t.m[3][0] = 2.0f;  // translation lives in the last row
    // The left factor acts first. Swapped, the translation would give (3, 0, 0) and the turn (0,
    // 0, -3).
    const gfx::Vector4 p = Transform({1, 0, 0, 1}, Multiply(RotationY(static_cast<float>(M_PI / 2)), t));
    // RotationY(90 degrees) turns +x into -z (left-handed), then the translation moves x by 2.
    EXPECT_NEAR(p.x, 2.0f, 1e-6f);
    EXPECT_NEAR(p.z, -1.0f, 1e-6f);
}
