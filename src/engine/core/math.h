// The engine's small value types: 2D/3D/4D vectors, quaternions, 4x4 matrices and colours.
// World units throughout; angles in degrees unless a name says radians.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Supplies the plain value types that the engine computes with; the operators return new values,
// and only the compound assignments change their operand. Default values are usable as they are:
// vectors are zero, a colour is opaque black, and quaternions and matrices are the identity.
// Results are not clamped or checked unless a function does so itself, so the Lerp functions
// extrapolate for t outside 0..1, whereas Quat::Slerp clamps t.
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // No check for s = 0: the components become infinite or NaN.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, so values that went through different arithmetic may differ by
  // rounding; Approximately is the tolerant test for single floats.
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing: (3, 4) gives 25, to be tested against a squared
  // distance.
  constexpr float SqrLength() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float l = Length();
    // Vectors of length 1e-5 or less become exactly zero rather than being blown up, so a caller
    // that needs a direction must handle a zero result. (3, 4) gives (0.6, 0.8).
    return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  // z of the 3D cross product: positive when b lies counter-clockwise of a.
  static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  // t is used as given: from 2 to 6, t = 1.5 gives 8.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected and lands at z = 0.
  constexpr Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;

  constexpr Vec2 XY() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  // Multiplies component by component; it is a named function because operator* here takes only a
  // number.
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    // Order matters, since swapping a and b flips the sign: x cross y is (0, 0, 1), y cross x is
    // (0, 0, -1).
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // With w = 0 a matrix applies no translation; a position needs w = 1, which is what
  // Mat4::MultiplyPoint passes.
  float w = 0.0f;

  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr bool operator==(const Vec4&) const = default;
  static constexpr Vec4 Lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }
};

// Linear colour; components are usually 0..1, but values above 1 glow through bloom.
struct Rgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // Opaque by default, so a default colour equals Black() and not Clear().
  float a = 1.0f;

  constexpr Rgba() = default;
  constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Alpha is added along with the channels and nothing is clamped: White() + White() has alpha 2.
  constexpr Rgba operator+(Rgba o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Rgba operator-(Rgba o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Scales alpha too, so dimming a colour by 0.5 also makes it half transparent; set a again
  // afterwards if it should stay.
  constexpr Rgba operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Rgba&) const = default;
  // Uses the operators above, whose unclamped differences may be negative midway; from 1 to 0 at t
  // = 0.25 gives 1 - 0.25 = 0.75.
  static constexpr Rgba Lerp(Rgba x, Rgba y, float t) { return x + (y - x) * t; }
  static constexpr Rgba White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Rgba Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Rgba Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Rotation quaternion (x, y, z, w). Euler angles follow the usual game-engine order: a rotation of
// (x, y, z) degrees turns about z first, then x, then y.
struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // The 1 makes a default Quat the identity, and Identity() relies on it.
  float w = 1.0f;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {}; }

  // Combines two rotations: in a * b, b turns first and a second, and swapping them generally
  // gives another result. The product of unit quaternions has unit length apart from rounding, so
  // long chains need Normalized now and then.
  constexpr Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const;
  constexpr bool operator==(const Quat&) const = default;

  // Flipping the axis undoes the turn. With length 2 the product with the original would be 4
  // instead of 1.
  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  Quat Normalized() const;

  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;
  // For unit quaternions this is the cosine of half the angle between them, about 0.7071 for 90
  // degrees. It can be negative for close rotations, because q and -q mean the same; Angle and
  // Slerp allow for that.
  static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(const Quat& a, const Quat& b);
  static Quat Slerp(const Quat& a, const Quat& b, float t);
};

// Column-major 4x4 matrix, m[column][row], as GL wants it.
struct Mat4 {
  // Each inner brace is a column, so a translation belongs in the last one, m[3][0] to m[3][2].
  // Code that builds another kind of matrix must overwrite the ones on the diagonal.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 TRS(Vec3 t, const Quat& r, Vec3 s);
  static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  Mat4 operator*(const Mat4& o) const;
  Vec3 MultiplyPoint(Vec3 p) const;      // with perspective divide
  // Ignores the bottom row and skips the divide, so a projection matrix gives wrong points here.
  Vec3 MultiplyPoint3x4(Vec3 p) const;   // affine transforms only
  // Scale still applies, so a unit direction may come back with another length.
  Vec3 MultiplyVector(Vec3 v) const;     // direction, no translation
  Vec4 operator*(Vec4 v) const;
  Mat4 Inverse() const;
};

// Float helpers every part of the engine uses.
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// Does not clamp t; pass it through Clamp01 first if the result must stay between a and b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// The tolerance is a millionth of the larger magnitude, but at least 0.000008, so comparisons near
// 0 still work. 1000 and 1000.0005 match because the limit is 0.001; 0 and 0.00001 do not. NaN
// never matches, and neither do two equal infinities, since their difference is NaN.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

}  // namespace engine
