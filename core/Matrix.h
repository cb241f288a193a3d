#pragma once
// Row-vector matrices (a point is a row vector times the matrix; world x view x projection).
#include "platform/Graphics.h"

struct Vec3 {
    float x, y, z;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, float s);
float Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
Vec3 Normalize(const Vec3& v);  // the zero vector stays zero

gfx::Matrix Identity();
gfx::Matrix Multiply(const gfx::Matrix& a, const gfx::Matrix& b);  // a then b
gfx::Vector4 Transform(const gfx::Vector4& row, const gfx::Matrix& m);

gfx::Matrix LookToViewMatrix(const Vec3& eye, const Vec3& direction, const Vec3& up);  // left-handed
gfx::Matrix RotationY(float angle);
gfx::Matrix PerspectiveFov(float fov, float aspect);  // near 0.5, far 100
gfx::Matrix Inverse(const gfx::Matrix& m);            // general inverse; singular gives identity
