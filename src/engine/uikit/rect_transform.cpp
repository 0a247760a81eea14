/*
 * Computes a UI rectangle from its parent's on demand and keeps it in step with the object's
 * Transform. Setters store values and mark this rectangle and those below it dirty; queries go
 * through EnsureLayout, which resolves the parent first and then writes the local position.
 * Resolved values are mutable, so const queries can refresh them. Because the Transform can also
 * be moved directly, changes made there are folded into the anchored position before anything
 * overwrites it.
 */
#include "engine/uikit/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Refuses NaN and infinities, which would poison every rectangle below.
bool Accept(const RectTransform& rt, Vec2 v, const char* what) {
  if (Finite(v)) return true;
  Log::Error("RectTransform on \"" + (rt.GetSceneObject() ? rt.Name() : std::string("?")) + "\": " + what +
             " must be finite; kept the old value");
  return false;
}

}  // namespace

void RectTransform::SetAnchorMin(Vec2 anchor) { SetAnchors(anchor, m_anchorMax); }
void RectTransform::SetAnchorMax(Vec2 anchor) { SetAnchors(m_anchorMin, anchor); }

void RectTransform::SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
  // Both corners are checked before either is stored, so a bad value leaves the pair unchanged.
  if (!Accept(*this, anchorMin, "anchorMin") || !Accept(*this, anchorMax, "anchorMax")) return;
  if (anchorMin == m_anchorMin && anchorMax == m_anchorMax) return;
  // A direct move must be read back while the old anchors still apply; otherwise the next Resolve
  // would overwrite it.
  ReadBackMovedTransform();
  m_anchorMin = anchorMin;
  m_anchorMax = anchorMax;
  MarkLayoutDirty();
}

void RectTransform::SetPivot(Vec2 pivot) {
  if (!Accept(*this, pivot, "pivot") || pivot == m_pivot) return;
  ReadBackMovedTransform();
  m_pivot = pivot;
  MarkLayoutDirty();
}

Vec2 RectTransform::AnchoredPosition() const {
  ReadBackMovedTransform();
  return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  if (!Accept(*this, position, "anchoredPosition")) return;
  // Done before the comparison, so that setting the old value again after a tween really moves the
  // object back.
  ReadBackMovedTransform();
  if (position == m_anchoredPosition) return;
  m_anchoredPosition = position;
  // Only this object moves (the rectangles below are measured in its own space), and at once, so
  // world answers below it are right without waiting for a layout pass.
  if (m_dirty || !m_applied) {
    m_dirty = true;
    return;
  }
  const Vec2 p = m_anchorPoint + m_anchoredPosition;
  Transform& t = GetSceneObject()->GetTransform();
  // The children keep their layout, since their rectangles depend on this one's size and pivot and
  // not on its place.
  t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
  // Recorded so that ReadBackMovedTransform does not take this write for an outside move.
  m_appliedPosition = p;
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
  if (!Accept(*this, sizeDelta, "sizeDelta") || sizeDelta == m_sizeDelta) return;
  ReadBackMovedTransform();
  m_sizeDelta = sizeDelta;
  MarkLayoutDirty();
}

void RectTransform::SetSize(Vec2 size) {
  if (!Accept(*this, size, "size")) return;
  Vec2 parentSize;
  if (const RectTransform* parent = ParentRect()) parentSize = parent->Size();
  // Removes the part of the size that the anchors already supply. For a parent 200 wide with
  // anchors 0 to 1, a width of 150 gives a delta of -50, and Resolve adds the 200 back. With no
  // parent rectangle, the size itself becomes the delta.
  SetSizeDelta({size.x - (m_anchorMax.x - m_anchorMin.x) * parentSize.x,
                size.y - (m_anchorMax.y - m_anchorMin.y) * parentSize.y});
}

void RectTransform::StretchToParent(float inset) {
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  SetSizeDelta({-2.0f * inset, -2.0f * inset});
  SetAnchoredPosition({0.0f, 0.0f});
}

RectTransform* RectTransform::ParentRect() const {
  const SceneObject* object = GetSceneObject();
  if (!object || !object->Parent()) return nullptr;
  // Looks just one level up: a plain object in between makes this rectangle a root.
  return object->Parent()->GetComponent<RectTransform>();
}

void RectTransform::MarkLayoutDirty() {
  // Everything below a dirty rectangle is dirty already: a child always resolves its parent first.
  if (m_dirty) return;
  m_dirty = true;
  if (SceneObject* object = GetSceneObject()) MarkBelowDirty(*object);
}

void RectTransform::MarkBelowDirty(const SceneObject& object) {
  for (int i = 0; i < object.ChildCount(); ++i) {
    const SceneObject* child = object.GetChild(i);
    // Objects without a RectTransform are looked through, so rectangles deeper down are reached as
    // well.
    if (auto* rt = child->GetComponent<RectTransform>()) rt->MarkLayoutDirty();
    else MarkBelowDirty(*child);
  }
}

void RectTransform::ReadBackMovedTransform() const {
  // Before a first placement, and for a root, there is no written position to compare with.
  if (!m_applied || !GetSceneObject()) return;
  const Vec3 local = GetSceneObject()->GetTransform().LocalPosition();
  const Vec2 now{local.x, local.y};
  if (now == m_appliedPosition) return;
  // Adds the difference rather than the position itself, as the two have different origins. If
  // (10, 0) was applied for an anchored (5, 0) and a tween moved the object to (30, 0), the
  // anchored position becomes (25, 0).
  m_anchoredPosition += now - m_appliedPosition;
  m_appliedPosition = now;
}

void RectTransform::EnsureLayout() const {
  const SceneObject* object = GetSceneObject();
  if (!object) return;
  if (object->Parent() != m_resolvedParent) {
    // Moved under another parent: this and everything below is measured anew.
    m_dirty = true;
    // Called directly because MarkLayoutDirty returns early on a rectangle that is already dirty.
    MarkBelowDirty(*object);
  }
  // Must precede Resolve, which rewrites x and y from the anchored position and would undo a
  // direct move.
  ReadBackMovedTransform();
  if (m_dirty) Resolve();
}

// Example along x: a parent 200 wide with a centred pivot spans -100 to 100. With both anchors at
// 1, pivot 1, anchored position -10 and size delta 50, lo and hi are 100, the Transform goes to 90
// and the width is 50. The rectangle covers 40 to 90, ending 10 short of the parent's right edge.
void RectTransform::Resolve() const {
  SceneObject* object = GetSceneObject();
  m_resolvedParent = object->Parent();
  Vec2 size = m_sizeDelta;
  if (const RectTransform* parent = ParentRect()) {
    // The parent's size has to be final before the anchors are turned into points on it.
    parent->EnsureLayout();
    const Rect pr = parent->GetRect();
    const Vec2 lo{pr.x + m_anchorMin.x * pr.width, pr.y + m_anchorMin.y * pr.height};
    const Vec2 hi{pr.x + m_anchorMax.x * pr.width, pr.y + m_anchorMax.y * pr.height};
    size = hi - lo + m_sizeDelta;
    // The pivot picks a point within the anchors' span; when the anchors coincide, this is the
    // anchor itself.
    m_anchorPoint = {lo.x + (hi.x - lo.x) * m_pivot.x, lo.y + (hi.y - lo.y) * m_pivot.y};
    const Vec2 position = m_anchorPoint + m_anchoredPosition;
    Transform& t = object->GetTransform();
    const Vec3 local = t.LocalPosition();
    if (local.x != position.x || local.y != position.y) t.SetLocalPosition({position.x, position.y, local.z});
    m_appliedPosition = position;
    m_applied = true;
  } else {
    // Leaves a root's Transform alone and switches off the read-back for it.
    m_applied = false;
  }
  // A delta more negative than the anchors' span gives an empty rectangle, not an inverted one.
  // The stored delta is kept, so the size returns when the parent grows.
  size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
  // A change of position alone leaves the version as it is.
  if (!(size == m_size)) {
    m_size = size;
    ++m_rectVersion;
  }
  m_dirty = false;
}

Rect RectTransform::GetRect() const {
  EnsureLayout();
  // The pivot is the origin: a 100 by 40 rectangle with pivot (0.5, 0) runs from -50 to 50 and
  // from 0 to 40.
  return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y, m_size.x, m_size.y};
}

Rect RectTransform::RectInParent() const {
  // Asked first, because the layout it triggers may move the Transform read below.
  const Rect own = GetRect();
  Vec2 origin{0.0f, 0.0f};
  if (GetSceneObject()) {
    const Vec3 local = GetSceneObject()->GetTransform().LocalPosition();
    origin = {local.x, local.y};
  }
  return {origin.x + own.x, origin.y + own.y, own.width, own.height};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  const Rect r = GetRect();
  const Transform& t = GetTransform();
  out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0.0f});
  out[1] = t.TransformPoint({r.xMax(), r.yMin(), 0.0f});
  out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0.0f});
  out[3] = t.TransformPoint({r.xMin(), r.yMax(), 0.0f});
}

bool RectTransform::ScreenToLocalPoint(Vec2 screen, const Camera& camera, Vec2& local) const {
  EnsureLayout();
  // A ray through the screen point, taken into local space and cut with the plane z = 0 there.
  const Transform& t = GetTransform();
  const Mat4 toLocal = t.WorldToLocalMatrix();
  const float nearZ = camera.NearClipPlane();
  const Vec3 a = toLocal.MultiplyPoint3x4(camera.ScreenToWorldPoint({screen.x, screen.y, nearZ}));
  // The second point lies one unit deeper, which is enough to give the ray's direction.
  const Vec3 b = toLocal.MultiplyPoint3x4(camera.ScreenToWorldPoint({screen.x, screen.y, nearZ + 1.0f}));
  const float dz = b.z - a.z;
  // Both ends have nearly the same local z, so the ray runs along the plane and the division below
  // would blow up.
  if (std::fabs(dz) < 1e-9f) return false;
  // The step along the ray where z reaches 0. With a.z = 4 and b.z = 3.5, dz is -0.5 and s is 8;
  // values beyond 1 are normal, as b is just one unit away.
  const float s = -a.z / dz;
  local = {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen, const Camera& camera) const {
  Vec2 local;
  if (!ScreenToLocalPoint(screen, camera, local)) return false;
  const Rect r = GetRect();
  // Edges count as inside, so two touching rectangles both contain their shared edge, and the
  // raycast settles it by draw order.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vec2 RectTransform::LocalToScreenPoint(Vec2 local, const Camera& camera) const {
  // Places the Transform first, so the point is not converted with an outdated position.
  EnsureLayout();
  const Vec3 world = GetTransform().TransformPoint({local.x, local.y, 0.0f});
  const Vec3 screen = camera.WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

}  // namespace engine
