// A horizontal scroll view: its own rectangle is the viewport, and `content` (a direct child) is
// dragged sideways by a finger or the mouse. Released, the content glides on (inertia, slowing by
// `decelerationRate`), and past either end it stretches (elastic edges) and springs back. With
// snapping on it always comes to rest with one child of the content centred in the viewport, the
// one nearest to where a fling would have carried it; OnSnapped names that child when it settles.
// All motion runs on unscaled time, so a paused game still scrolls. Units are canvas units.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/uikit/pointer_events.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  RectTransform* Content() const { return m_content; }
  // Must be a direct child of this object (else it is refused with an error).
  void SetContent(RectTransform* content);

  bool Inertia() const { return m_inertia; }
  void SetInertia(bool inertia) { m_inertia = inertia; }
  // Share of the speed kept after one second of gliding, 0..1 (default 0.135).
  float DecelerationRate() const { return m_decelerationRate; }
  void SetDecelerationRate(float rate);
  // Seconds the content takes to spring back from past an edge (default 0.1).
  float Elasticity() const { return m_elasticity; }
  void SetElasticity(float seconds);
  bool SnapToChildren() const { return m_snap; }
  void SetSnapToChildren(bool snap) { m_snap = snap; }
  // Seconds a snap takes to settle, roughly (default 0.15).
  float SnapTime() const { return m_snapTime; }
  void SetSnapTime(float seconds);

  // The child of the content shown in the middle: the one being snapped to, else the nearest.
  // -1 with no content or no active children.
  int SnapIndex() const;
  int ChildCount() const;
  // Centres child `index` (clamped, with an error when outside): at once, raising OnSnapped, or
  // gliding there with OnSnapped when it settles.
  void SetIndex(int index, bool animate);
  // Raised with the child's index each time the content settles on a child.
  Event<int> OnSnapped;

  float Velocity() const { return m_velocity; }  // canvas units per second, + moves content right
  bool IsDragging() const { return m_dragging; }
  bool IsSnapping() const { return m_snapping; }
  // The content's x in the viewport's space (its local position x).
  float ContentPosition() const;
  // Where the content sits with child `index` centred.
  float SnapPosition(int index) const;

  // Advances the motion by `dt` seconds; Update calls it with the unscaled frame time.
  void Step(float dt);
  void Update() override;

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;

 private:
  struct Bounds {
    float min = 0.0f;
    float max = 0.0f;
  };
  Bounds ContentBounds() const;
  int NearestIndex(float position) const;
  void SetContentPosition(float x);
  void StartSnap(int index);
  bool PointerLocalX(const PointerEventData& data, float& x) const;
  float RubberBand(float overshoot) const;
  RectTransform* Viewport() const;

  RectTransform* m_content = nullptr;
  bool m_inertia = true;
  float m_decelerationRate = 0.135f;
  float m_elasticity = 0.1f;
  bool m_snap = false;
  float m_snapTime = 0.15f;

  bool m_dragging = false;
  bool m_pressed = false;
  bool m_snapping = false;
  int m_snapTarget = 0;
  float m_velocity = 0.0f;
  float m_dragStartPointer = 0.0f;
  float m_dragStartContent = 0.0f;
  float m_previousPosition = 0.0f;
};

}  // namespace engine
