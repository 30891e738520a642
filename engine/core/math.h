/*
 * Does plain value arithmetic with no shared state. The larger Vec3 operations are built from the
 * small ones: compound assignment from + and -, Distance and MoveTowards from a difference and its
 * Length. Functions that need a square root are not constexpr.
 */
#pragma once
// Small value types of the engine: vectors in world units and colours.

#include <cmath>

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  // Transform compares whole Vec3 values with memcmp, so a member that brought in padding could
  // make equal poses look changed.
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  // Compares as floats: 0 equals -0 and a NaN never equals itself, unlike the bitwise test in
  // Transform.
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  /// Unit vector, or zero when the length is 0.00001 or less.
  Vec3 Normalized() const {
    float l = Length();
    // (3, 4, 0) has length 5 and gives (0.6, 0.8, 0); the threshold avoids dividing by zero or by
    // a tiny length.
    return l > 0.00001f ? *this / l : Vec3{};
  }
  constexpr Vec2 xy() const { return {x, y}; }

  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // t is not clamped: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  /// Moves current towards target by at most maxDistance, landing on it when closer.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float l = d.Length();
    // The zero test matters when maxDistance is negative, where the first test fails and d / l
    // would divide by zero. From x = 0 to x = 10 with maxDistance 4, the step is 10 / 10 * 4 = 4.
    if (l <= maxDistance || l == 0) return target;
    return current + d / l * maxDistance;
  }
  /// Per-component product.
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

/// A colour with red, green, blue and alpha from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
