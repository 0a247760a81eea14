// The rectangle of one UI object, laid out inside its parent's rectangle: anchors (a share of the
// parent's rectangle each corner hangs from), a pivot (the point of its own rectangle that the
// object's Transform sits on), an anchored position (the pivot's offset from the anchors' point)
// and a size delta (the size beyond the anchors' span). Rotation and scale stay the Transform's.
//
// All values are canvas units. The RectTransform drives the x and y of its object's local position;
// the z is left alone. Moving the Transform directly (a tween, SetPosition) is noticed and read
// back into the anchored position, so both ways of moving an element agree.
//
// World-space answers (corners, screen points) hold for the canvas as it was last placed: when its
// camera was set, and again at every draw, raycast and canvas conversion.
//
// A RectTransform whose parent object has none is a root: its size is its sizeDelta and its
// position is whatever its Transform holds (the Canvas places its own root that way).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/geom/rect.h"

namespace engine {

class Camera;
class SceneObject;

class RectTransform : public Component {
 public:
  Vec2 AnchorMin() const { return m_anchorMin; }
  Vec2 AnchorMax() const { return m_anchorMax; }
  void SetAnchorMin(Vec2 anchor);
  void SetAnchorMax(Vec2 anchor);
  void SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
  // Pivot as a share of the own rectangle: (0, 0) bottom-left, (0.5, 0.5) centre (the default).
  Vec2 Pivot() const { return m_pivot; }
  void SetPivot(Vec2 pivot);
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  Vec2 SizeDelta() const { return m_sizeDelta; }
  void SetSizeDelta(Vec2 sizeDelta);
  // Sets the size delta so the rectangle gets this size under the current anchors.
  void SetSize(Vec2 size);
  // Stretches over the whole parent, inset by `inset` on every side (negative grows).
  void StretchToParent(float inset = 0.0f);

  // The own rectangle in local space (origin at the pivot).
  Rect GetRect() const;
  Vec2 Size() const { return GetRect().Size(); }
  // The same rectangle in the parent's local space (ignoring this object's rotation and scale).
  Rect RectInParent() const;
  // World corners, counter-clockwise from the bottom-left: bottom-left, bottom-right, top-right,
  // top-left (rotation and scale applied).
  void GetWorldCorners(Vec3 out[4]) const;

  // The point of the plane z = 0 of this object's local space under a screen point seen by
  // `camera`; false when the camera looks along that plane.
  bool ScreenToLocalPoint(Vec2 screen, const Camera& camera, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen, const Camera& camera) const;
  Vec2 LocalToScreenPoint(Vec2 local, const Camera& camera) const;

  // Brings this rectangle (and the chain above it) up to date and places the Transform. Cheap when
  // nothing changed; the canvas calls it for every element before drawing and hit testing.
  void EnsureLayout() const;
  // Marks this rectangle and every one below it out of date.
  void MarkLayoutDirty();
  bool LayoutDirty() const { return m_dirty; }
  // Bumped every time the rectangle's size or pivot is recomputed to something new (graphics use
  // it to notice they must rebuild).
  unsigned RectVersion() const { return m_rectVersion; }

  // The RectTransform of the parent object, or null for a root.
  RectTransform* ParentRect() const;

 private:
  void Resolve() const;
  static void MarkBelowDirty(const SceneObject& object);
  void ReadBackMovedTransform() const;

  Vec2 m_anchorMin{0.5f, 0.5f};
  Vec2 m_anchorMax{0.5f, 0.5f};
  Vec2 m_pivot{0.5f, 0.5f};
  mutable Vec2 m_anchoredPosition;
  Vec2 m_sizeDelta{100.0f, 100.0f};

  // The layout as last resolved.
  mutable bool m_dirty = true;
  mutable Vec2 m_size;                  // canvas units
  mutable Vec2 m_anchorPoint;           // parent space: where the anchored position is measured from
  mutable Vec2 m_appliedPosition;       // the local x, y last written to the Transform
  mutable bool m_applied = false;
  mutable const SceneObject* m_resolvedParent = nullptr;
  mutable unsigned m_rectVersion = 0;
};

}  // namespace engine
