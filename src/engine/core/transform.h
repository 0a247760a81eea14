// The placement of one scene object: local position, rotation and scale under its parent, with the
// world matrix cached and dirtied (for the whole subtree) on every change.
#pragma once

#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject* owner) : m_owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject* Owner() const { return m_owner; }
  Transform* Parent() const;

  Vec3 LocalPosition() const { return m_localPosition; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return m_localRotation; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  Vec3 LocalScale() const { return m_localScale; }
  void SetLocalScale(Vec3 s);

  Vec3 Position() const;
  void SetPosition(Vec3 worldPosition);
  Quat Rotation() const;
  void SetRotation(Quat worldRotation);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // World scale, ignoring any skew that rotated parents may add.
  Vec3 LossyScale() const;

  const Mat4& LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }
  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }

  void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
  // Turns the object about a world axis through a world point.
  void RotateAround(Vec3 point, Vec3 axis, float degrees);

  // Marks this transform's world matrix, and those below it, out of date.
  void MarkDirty();

 private:
  SceneObject* m_owner;
  Vec3 m_localPosition;
  Quat m_localRotation;
  Vec3 m_localScale{1.0f, 1.0f, 1.0f};
  mutable Mat4 m_localToWorld;
  mutable bool m_dirty = true;
};

}  // namespace engine
