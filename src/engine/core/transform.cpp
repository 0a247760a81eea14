// Transform maths: local values, world values through the parent chain, cached world matrix.
#include "engine/core/transform.h"

#include "engine/core/scene_object.h"

namespace engine {

// Keeps local values as the source and derives world values through the parents. Each setter marks
// the subtree's matrices dirty, and LocalToWorldMatrix rebuilds them when read; world setters turn
// their input into local values with the parent's inverse. Rotation and scale are combined along
// the chain rather than taken from the matrix.
Transform* Transform::Parent() const {
  SceneObject* p = m_owner->Parent();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::MarkDirty() {
  if (m_dirty) return;  // everything below a dirty transform is dirty already
  m_dirty = true;
  for (int i = 0; i < m_owner->ChildCount(); ++i) m_owner->GetChild(i)->GetTransform().MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
  m_localPosition = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  m_localRotation = q.Normalized();
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  m_localScale = s;
  MarkDirty();
}

const Mat4& Transform::LocalToWorldMatrix() const {
  if (m_dirty) {
    Mat4 local = Mat4::TRS(m_localPosition, m_localRotation, m_localScale);
    const Transform* parent = Parent();
    // The parent's matrix is brought up to date first, so a clean transform has clean ancestors;
    // MarkDirty's early return depends on that.
    m_localToWorld = parent ? parent->LocalToWorldMatrix() * local : local;
    m_dirty = false;
  }
  return m_localToWorld;
}

Vec3 Transform::Position() const {
  const Mat4& m = LocalToWorldMatrix();
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::SetPosition(Vec3 worldPosition) {
  const Transform* parent = Parent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(worldPosition) : worldPosition);
}

Quat Transform::Rotation() const {
  const Transform* parent = Parent();
  return parent ? (parent->Rotation() * m_localRotation).Normalized() : m_localRotation;
}

void Transform::SetRotation(Quat worldRotation) {
  const Transform* parent = Parent();
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent ? parent->Rotation().Inverse() * worldRotation : worldRotation);
}

Vec3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  return parent ? Vec3::Scale(parent->LossyScale(), m_localScale) : m_localScale;
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = Quat::AngleAxis(degrees, axis);
  // Turning (3,0,0) by 180 degrees about the Y axis through (1,0,0) makes the offset (-2,0,0) and
  // lands on (-1,0,0).
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

}  // namespace engine
