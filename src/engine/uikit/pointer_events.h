// Touches on the UI. Once a frame, after Input::BeginFrame and before the game's Update, the
// runtime calls UiEventSystem::Update(). For every touch from a real finger or the mouse
// (keyboard and gamepad touches never press UI) it finds the top-most raycast target under the
// touch and delivers:
//   - pointer down when the touch begins, to the nearest handler on the target or above it;
//   - pointer up when it ends (or is cancelled), to the object that took the down;
//   - click when it ends on the same click handler it began on, without having been dragged
//     further than DragThresholdPixels();
//   - begin drag / drag / end drag, once it moved beyond the threshold, to the nearest drag
//     handler above the target it began on (a ScrollRect).
// Top-most: canvases by their camera's depth, then sorting layer, then sorting order (then the one
// enabled later), and within a canvas the graphic drawn last. Inactive objects, disabled graphics,
// graphics that are not raycast targets and everything below a CanvasGroup with blocksRaycasts
// off are passed over. Below a group that is not interactable the touch is caught (it is over the
// UI and stops there) but no handler hears of it.
//
// Over the UI: a finger whose down landed on a raycast target is over the UI for its whole life,
// up to and including the frame it ends in, wherever it moves; a finger whose down landed on
// nothing is never over the UI, even if it slides onto a button. The game asks IsInputOverUI so
// that a tap on a button does not also make the orb jump.
#pragma once

#include <span>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/input/touch.h"

namespace engine {

class Camera;
class Canvas;
class UiGraphic;

struct PointerEventData {
  int fingerId = 0;
  TouchSource source = TouchSource::Finger;
  Vec2 position;       // screen pixels, y up
  Vec2 pressPosition;  // where the touch began
  Vec2 delta;          // pixels since the last event of this touch
  float deltaTime = 0.0f;       // real seconds since the last report of this touch
  SceneObject* target = nullptr;  // the raycast target the touch began on
  Camera* camera = nullptr;       // the camera of that target's canvas (for screen conversions)
  bool dragging = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// The handler interfaces as events, for code that would rather subscribe than derive.
class UiPointerEvents : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
 public:
  Event<const PointerEventData&> onPointerDown;
  Event<const PointerEventData&> onPointerUp;
  Event<const PointerEventData&> onPointerClick;

  void OnPointerDown(const PointerEventData& data) override { onPointerDown.Invoke(data); }
  void OnPointerUp(const PointerEventData& data) override { onPointerUp.Invoke(data); }
  void OnPointerClick(const PointerEventData& data) override { onPointerClick.Invoke(data); }
};

struct UiRaycastHit {
  UiGraphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  bool interactable = true;  // false: caught by a non-interactable group
  explicit operator bool() const { return graphic != nullptr; }
};

class UiEventSystem {
 public:
  // A touch moved at least this far from where it began is a drag, not a tap: 0.06 inch (about
  // 10 pixels at 160 dpi), never below 6 pixels.
  static float DragThresholdPixels();

  // Reads this frame's Input::Touches() and delivers the events.
  static void Update();
  // The same for a given touch list (what Update does with Input's).
  static void Process(std::span<const Touch> touches);

  // The top-most raycast target under a screen point.
  static UiRaycastHit Raycast(Vec2 screen);
  // See the header comment: whether the finger's down landed on the UI.
  static bool IsInputOverUI(int fingerId);
  // Whether a raycast target lies under the point right now.
  static bool IsPointerOverUI(Vec2 screen) { return static_cast<bool>(Raycast(screen)); }

  // Forgets every finger without delivering anything (tests, restarts).
  static void Reset();

 private:
  struct Pointer {
    int fingerId = 0;
    TouchSource source = TouchSource::Finger;
    bool overUi = false;
    bool dragging = false;
    bool finished = false;  // ended in an earlier frame; dropped at the next one
    bool seen = false;
    Vec2 pressPosition;
    Vec2 position;
    ObjectRef<SceneObject> target;
    ObjectRef<SceneObject> pressHandler;  // took the down; gets the up
    ObjectRef<SceneObject> clickHandler;
    ObjectRef<SceneObject> dragHandler;
    ObjectRef<Camera> camera;
  };

  static Pointer* Find(int fingerId);
  static void Begin(const Touch& touch);
  static void Move(Pointer& pointer, const Touch& touch);
  static void Release(Pointer& pointer, const Touch* touch, bool canceled);
  static PointerEventData Data(const Pointer& pointer, const Touch* touch);

  static inline std::vector<Pointer> s_pointers;
};

}  // namespace engine
