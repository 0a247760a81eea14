// Quaternion and matrix arithmetic for transforms and cameras.
#include "engine/core/math.h"

namespace engine {

// Rotates vectors by quaternions, converts to and from Euler angles, and builds, combines and
// inverts 4x4 matrices. This operator and TRS use the quaternion as given, so it must have unit
// length. Euler and EulerAngles have to agree on the turn order, and the matrix functions on
// m[column][row] with the translation in column 3. As an example, 90 degrees about z takes (1, 0,
// 0) to (1, 1, 0) + (-1, 0, 0) = (0, 1, 0).
Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w(q×v) + 2q×(q×v)
  Vec3 q{x, y, z};
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  // A length near 0 has no direction to keep, and dividing by it would give huge or NaN
  // components.
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // The exact comparison works because Normalized returns a true zero vector for an axis too short
  // to use.
  if (n.SqrLength() == 0.0f) return Identity();
  // Quaternions store half the angle: 90 degrees gives sine and cosine of 45, both about 0.7071.
  float h = degrees * DEG2RAD * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  Quat qx = AngleAxis(xDeg, {1, 0, 0});
  Quat qy = AngleAxis(yDeg, {0, 1, 0});
  Quat qz = AngleAxis(zDeg, {0, 0, 1});
  // The rightmost factor acts first, so this order is what makes the turns z, x, y.
  return qy * qx * qz;
}

static float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which would break the [0, 360) range.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

// x comes from asin, so large x turns return as an equivalent triple: Euler(100, 0, 0) reads back
// as about (80, 180, 180).
Vec3 Quat::EulerAngles() const {
  // Inverse of Euler() for the order z, x, y: R = Ry * Rx * Rz.
  Quat q = Normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the value just past 1, where asin gives NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sinX) > 0.99999f) {
    // Gimbal lock: put all the turn into y.
    ex = std::asin(sinX);
    // With x at 90 only y - z can be recovered, and at -90 only y + z: Euler(90, 50, 20) reads
    // back as about (90, 30, 0).
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0.0f;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {WrapDegrees(ex * RAD2DEG), WrapDegrees(ey * RAD2DEG), WrapDegrees(ez * RAD2DEG)};
}

float Quat::Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value; the min keeps acos in range.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Differences below about 0.16 degrees are reported as exactly 0.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * RAD2DEG;
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat e = b;
  float c = Dot(a, b);
  // Negating one end leaves its rotation unchanged but makes the blend take the shorter way round.
  if (c < 0.0f) {
    c = -c;
    e = {-b.x, -b.y, -b.z, -b.w};
  }
  // For nearly equal rotations sin(th) nears 0 and the weights below would lose precision, so it
  // blends linearly and restores the length.
  if (c > 0.9995f) {
    return Quat{a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t, a.z + (e.z - a.z) * t, a.w + (e.w - a.w) * t}
        .Normalized();
  }
  float th = std::acos(c);
  float s = std::sin(th);
  float wa = std::sin((1.0f - t) * th) / s;
  float wb = std::sin(t * th) / s;
  return {a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb};
}

Mat4 Mat4::TRS(Vec3 t, const Quat& r, Vec3 s) {
  Mat4 out;
  float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
  float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
  float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
  // Each rotation column is multiplied by its own scale, so points are scaled, then rotated, then
  // moved: with no rotation, scale 2 and offset 5 take 1 to 7.
  out.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  out.m[0][1] = (2 * (xy + wz)) * s.x;
  out.m[0][2] = (2 * (xz - wy)) * s.x;
  out.m[0][3] = 0;
  out.m[1][0] = (2 * (xy - wz)) * s.y;
  out.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  out.m[1][2] = (2 * (yz + wx)) * s.y;
  out.m[1][3] = 0;
  out.m[2][0] = (2 * (xz + wy)) * s.z;
  out.m[2][1] = (2 * (yz - wx)) * s.z;
  out.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  out.m[2][3] = 0;
  out.m[3][0] = t.x;
  out.m[3][1] = t.y;
  out.m[3][2] = t.z;
  out.m[3][3] = 1;
  return out;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
  // Left-handed view space (camera looks along +z), clip z in -1..1.
  Mat4 out;
  float f = 1.0f / std::tan(fovYDeg * DEG2RAD * 0.5f);
  // A new Mat4 is the identity, and its leftover m[3][3] = 1 would spoil the w computed here.
  for (auto& c : out.m)
    for (float& v : c) v = 0.0f;
  out.m[0][0] = f / aspect;
  out.m[1][1] = f;
  // With near 1 and far 3 this is 2 and m[3][2] is -3: z = 1 gives (2 - 3) / 1 = -1, z = 3 gives
  // (6 - 3) / 3 = 1.
  out.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
  out.m[2][3] = 1.0f;
  out.m[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ);
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      // Row of the left matrix times column of the right, so in a * b the transform b acts first.
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = (*this) * Vec4{p.x, p.y, p.z, 1.0f};
  // Avoids dividing by 0 for points in the camera plane. A clearly negative w is kept, so points
  // behind the camera still get divided.
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::Inverse() const {
  // Gauss-Jordan on a copy; a singular matrix gives identity.
  float a[4][8];
  for (int r = 0; r < 4; ++r) {
    // Working rows are a[row][column], the reverse of m, so the copy transposes here and again on
    // the way out.
    for (int c = 0; c < 4; ++c) a[r][c] = m[c][r];
    for (int c = 0; c < 4; ++c) a[r][4 + c] = (r == c) ? 1.0f : 0.0f;
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    // Taking the largest entry as pivot limits rounding error and avoids a zero pivot where a swap
    // can.
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-12f) return Identity();
    if (pivot != col)
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    float inv = 1.0f / a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      // Saved first, because the loop overwrites a[r][col] while f is still needed.
      float f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][4 + c];
  return out;
}

}  // namespace engine
