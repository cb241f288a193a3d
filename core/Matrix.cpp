/*
 * Small vector and 4 x 4 matrix arithmetic, with the camera and projection matrices built on it.
 * Results are returned by value and no state is kept. Translation sits in the fourth row, and
 * angles are in radians. A view matrix multiplied by a projection takes a world point to clip
 * space, still to be divided by w.
 */
#include "core/Matrix.h"

#include <cmath>

Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the operands matters: x cross y gives +z, and swapping them flips the sign.
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The comparison keeps a zero length out of the
// division; a length that is not a number fails it too and gives the zero vector.
Vec3 Normalize(const Vec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : Vec3{0.0f, 0.0f, 0.0f};
}

gfx::Matrix Identity()
{
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

gfx::Matrix Multiply(const gfx::Matrix& a, const gfx::Matrix& b)
{
    // A matrix apart from both operands, so neither is changed while its elements are still being
    // read.
    gfx::Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// The result is not divided by w. An input w of 1 picks up the translation in the fourth row; an
// input w of 0 leaves it out, which suits directions.
gfx::Vector4 Transform(const gfx::Vector4& p, const gfx::Matrix& m)
{
    const float in[4] = {p.x, p.y, p.z, p.w};
    float out[4];
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
    return {out[0], out[1], out[2], out[3]};
}

// The direction need not have unit length, but it must not be zero or parallel to up: the cross
// product would then vanish and the matrix would be singular.
gfx::Matrix LookToViewMatrix(const Vec3& eye, const Vec3& direction, const Vec3& up)
{
    const Vec3 z = Normalize(direction);
    const Vec3 x = Normalize(Cross(up, z));
    // Already of unit length, because z and x are perpendicular unit vectors.
    const Vec3 y = Cross(z, x);
    // The camera axes stand in the columns, so each output coordinate is a dot product with one
    // axis. The last row moves the eye itself to the origin.
    return {{{x.x, y.x, z.x, 0.0f},
             {x.y, y.y, z.y, 0.0f},
             {x.z, y.z, z.z, 0.0f},
             {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1.0f}}};
}

// A positive angle turns +z towards +x: a quarter turn takes (0, 0, 1) to (1, 0, 0).
gfx::Matrix RotationY(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

// fov is the vertical angle, aspect is width over height. A fov of pi / 2 gives y = 1, and at 16:9
// x = 0.5625. Neither may be zero.
gfx::Matrix PerspectiveFov(float fov, float aspect)
{
    const float y = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    const float x = y / aspect;
    // Depth runs from 0 at the near plane to 1 at the far plane.
    constexpr float Near = 0.5f;
    constexpr float Far = 100.0f;
    constexpr float depthScale = Far / (Far - Near);
    // The 1 in the third row copies view depth into w. At z = 0.5 the two depth terms cancel to 0;
    // at z = 100 they give 100, which becomes 1 after division by w.
    return {{{x, 0.0f, 0.0f, 0.0f},
             {0.0f, y, 0.0f, 0.0f},
             {0.0f, 0.0f, depthScale, 1.0f},
             {0.0f, 0.0f, -Near * depthScale, 0.0f}}};
}

gfx::Matrix Inverse(const gfx::Matrix& matrix)
{
    // Cofactor expansion in double; a singular matrix has no inverse and gives the identity.
    double a[16], inv[16];
    // Row by row: a[6] is m[1][2].
    for (int i = 0; i < 16; ++i)
        a[i] = matrix.m[i / 4][i % 4];
    // inv receives the cofactors already transposed, so dividing by the determinant is all that
    // remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // First row of the matrix times the first column of inv, which reuses four cofactors.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular; a tiny determinant is still divided by.
    if (det == 0.0)
        return Identity();
    gfx::Matrix r;
    for (int i = 0; i < 16; ++i)
        r.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return r;
}
