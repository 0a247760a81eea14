/*
 * Turns pointer events and frame time into the sideways position of one content rectangle. The
 * pointer handlers set the pressed, dragging and snapping flags and, during a drag, move the
 * content directly; Step then advances whatever motion those flags leave, in a fixed priority:
 * drag, press, snap, edge spring, glide. Every position is the content's local x, and m_velocity
 * is shared by all the motions, so the speed measured while dragging carries over into the glide
 * or the snap after release.
 */
#include "engine/uikit/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/rect_transform.h"

namespace engine {

namespace {

// A critically damped spring towards `target` that keeps `velocity` between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite however short the smoothing time.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and falls towards 0 for large x, so a long frame lands near the target
  // instead of overshooting wildly. From 100 towards 0 at rest, with smoothTime 0.1 and dt 0.05, x
  // is 1, decay about 0.368 and the result about 73.7.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}

// Active children of the content that have a rectangle: the cells snapping knows about.
std::vector<RectTransform*> Cells(const RectTransform* content) {
  std::vector<RectTransform*> cells;
  if (!content) return cells;
  const SceneObject* object = content->GetSceneObject();
  for (int i = 0; i < object->ChildCount(); ++i) {
    SceneObject* child = object->GetChild(i);
    // Skipped children take no index: with the second of three inactive, the third is index 1.
    if (!child->ActiveSelf()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) cells.push_back(rt);
  }
  return cells;
}

constexpr float SETTLE_DISTANCE = 0.5f;  // canvas units
constexpr float SETTLE_SPEED = 10.0f;    // canvas units per second
constexpr float STOP_SPEED = 1.0f;       // canvas units per second: inertia below this stops

}  // namespace

void ScrollRect::SetContent(RectTransform* content) {
  // Snapping and bounds compare the content's local x with this object's rectangle, which holds
  // only for a direct child. Null passes the test and detaches the content.
  if (content && content->GetSceneObject()->Parent() != GetSceneObject()) {
    Log::Error("ScrollRect \"" + Name() + "\": the content \"" + content->Name() +
               "\" must be a direct child of the scroll view; kept the old content");
    return;
  }
  m_content = content;
  m_velocity = 0.0f;
  m_snapping = false;
  // Starts speed measurement from the new content, so the jump from the old one does not count as
  // motion.
  if (content) m_previousPosition = ContentPosition();
}

void ScrollRect::SetDecelerationRate(float rate) {
  if (!std::isfinite(rate)) {
    Log::Error("ScrollRect: deceleration rate must be finite; kept " + std::to_string(m_decelerationRate));
    return;
  }
  // Staying below 1 keeps ln(rate) away from 0, which OnEndDrag divides by.
  m_decelerationRate = std::clamp(rate, 0.0f, 0.999f);
}

void ScrollRect::SetElasticity(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    Log::Error("ScrollRect: elasticity must be above 0 seconds; kept " + std::to_string(m_elasticity));
    return;
  }
  m_elasticity = seconds;
}

void ScrollRect::SetSnapTime(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    Log::Error("ScrollRect: snap time must be above 0 seconds; kept " + std::to_string(m_snapTime));
    return;
  }
  m_snapTime = seconds;
}

RectTransform* ScrollRect::Viewport() const { return GetSceneObject()->GetComponent<RectTransform>(); }

int ScrollRect::ChildCount() const { return static_cast<int>(Cells(m_content).size()); }

float ScrollRect::ContentPosition() const {
  if (!m_content) return 0.0f;
  m_content->EnsureLayout();
  return m_content->GetTransform().LocalPosition().x;
}

// Works by difference because anchored and local x can have different origins: with local x -100
// and anchored x 20, a request for -130 sets anchored x to -10.
void ScrollRect::SetContentPosition(float x) {
  if (!m_content || !std::isfinite(x)) return;
  const float now = ContentPosition();
  if (x == now) return;
  const Vec2 p = m_content->AnchoredPosition();
  m_content->SetAnchoredPosition({p.x + (x - now), p.y});
  m_content->EnsureLayout();
}

float ScrollRect::SnapPosition(int index) const {
  const auto cells = Cells(m_content);
  const RectTransform* viewport = Viewport();
  if (cells.empty() || !viewport) return ContentPosition();
  index = std::clamp(index, 0, static_cast<int>(cells.size()) - 1);
  const float scale = m_content->GetTransform().LocalScale().x;
  // Solves position + cell centre * scale = viewport centre. A cell centred at 300 in unscaled
  // content, with the viewport centred on 0, gives -300.
  return viewport->GetRect().Center().x - cells[index]->RectInParent().Center().x * scale;
}

int ScrollRect::NearestIndex(float position) const {
  const int n = ChildCount();
  int best = n > 0 ? 0 : -1;
  float bestDistance = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float d = std::fabs(SnapPosition(i) - position);
    // The strict comparison gives a tie to the lower index.
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int ScrollRect::SnapIndex() const {
  if (ChildCount() == 0) return -1;
  return m_snapping ? m_snapTarget : NearestIndex(ContentPosition());
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  const int n = ChildCount();
  // Cells further right need the content further left, so with cells laid out left to right the
  // last one gives the minimum: centres 110 and 354 under a viewport centred on 0 give -354 to
  // -110.
  if (m_snap && n > 0) return {SnapPosition(n - 1), SnapPosition(0)};
  const RectTransform* viewport = Viewport();
  if (!m_content || !viewport) return {};
  const Rect content = m_content->GetRect();
  const Rect view = viewport->GetRect();
  const float scale = m_content->GetTransform().LocalScale().x;
  // At the minimum the right edges meet, at the maximum the left ones. A view from -360 to 360
  // over unscaled content from 0 to 1000 allows -640 to -360.
  Bounds b{view.xMax() - content.xMax() * scale, view.xMin() - content.xMin() * scale};
  if (b.min > b.max) b.min = b.max;  // narrower than the viewport: held at the left edge
  return b;
}

float ScrollRect::RubberBand(float overshoot) const {
  const RectTransform* viewport = Viewport();
  const float width = viewport ? std::max(viewport->GetRect().width, 1.0f) : 1.0f;
  // Grows ever more slowly and stays below the viewport width: in a width of 720, an overshoot of
  // 100 shows as about 51.
  const float stretched = (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / width + 1.0f)) * width;
  return overshoot < 0.0f ? -stretched : stretched;
}

// Only picks the target; Step does the moving. The velocity is left alone so a fling flows into
// the spring.
void ScrollRect::StartSnap(int index) {
  const int n = ChildCount();
  if (n == 0) return;
  m_snapTarget = std::clamp(index, 0, n - 1);
  m_snapping = true;
}

void ScrollRect::SetIndex(int index, bool animate) {
  const int n = ChildCount();
  if (n == 0) {
    Log::Error("ScrollRect \"" + Name() + "\": SetIndex(" + std::to_string(index) + ") with no children to show");
    return;
  }
  if (index < 0 || index >= n) {
    Log::Error("ScrollRect \"" + Name() + "\": index " + std::to_string(index) + " is outside 0.." +
               std::to_string(n - 1) + "; clamped");
    index = std::clamp(index, 0, n - 1);
  }
  if (animate) {
    StartSnap(index);
    return;
  }
  m_snapping = false;
  m_velocity = 0.0f;
  SetContentPosition(SnapPosition(index));
  // Keeps the jump from being read as finger speed by the next Step.
  m_previousPosition = ContentPosition();
  OnSnapped.Invoke(index);
}

void ScrollRect::Update() { Step(Time::UnscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
  // The negated test also turns away NaN, and a zero dt would divide by zero in the speed below.
  if (!m_content || !(dt > 0.0f)) return;
  float x = ContentPosition();
  if (m_dragging) {
    // The finger's speed, smoothed over a few frames so one jittery frame does not fling.
    const float speed = (x - m_previousPosition) / dt;
    // At 60 frames per second each frame moves the velocity a sixth of the way to the new speed;
    // the cap stops frames over 0.1 s from overshooting it.
    m_velocity += (speed - m_velocity) * std::min(dt * 10.0f, 1.0f);
    m_previousPosition = x;
    return;
  }
  m_previousPosition = x;
  // Tested after dragging because a drag normally happens with the pointer still pressed; the
  // other way round, the fling speed would be wiped each frame.
  if (m_pressed) {
    m_velocity = 0.0f;
    return;
  }
  if (m_snapping) {
    // Looked up again each step, so the snap follows a layout that changes under way.
    const float target = SnapPosition(m_snapTarget);
    x = SmoothDamp(x, target, m_velocity, m_snapTime, dt);
    // Both must be small, or content racing through the target would be stopped there.
    if (std::fabs(x - target) < SETTLE_DISTANCE && std::fabs(m_velocity) < SETTLE_SPEED) {
      SetContentPosition(target);
      m_velocity = 0.0f;
      // Cleared before the event, so a handler that starts another snap does not have it cancelled
      // here.
      m_snapping = false;
      OnSnapped.Invoke(m_snapTarget);
    } else {
      SetContentPosition(x);
    }
    return;
  }
  const Bounds b = ContentBounds();
  if (x < b.min || x > b.max) {
    const float edge = std::clamp(x, b.min, b.max);
    // The glide's velocity feeds the spring, so content arriving fast runs past the edge before it
    // returns.
    x = SmoothDamp(x, edge, m_velocity, m_elasticity, dt);
    if (std::fabs(x - edge) < SETTLE_DISTANCE) {
      x = edge;
      m_velocity = 0.0f;
    }
    SetContentPosition(x);
    return;
  }
  if (!m_inertia || std::fabs(m_velocity) < STOP_SPEED) {
    m_velocity = 0.0f;
    return;
  }
  // The power makes the slowdown independent of frame rate: at 0.135, half a second takes 1000 to
  // about 367 in one step or many.
  m_velocity *= std::pow(m_decelerationRate, dt);
  SetContentPosition(x + m_velocity * dt);
}

bool ScrollRect::PointerLocalX(const PointerEventData& data, float& x) const {
  const Camera* camera = data.camera;
  if (!camera)
    if (const Canvas* canvas = GetSceneObject()->GetComponentInParent<Canvas>()) camera = canvas->GetCamera();
  const RectTransform* viewport = Viewport();
  Vec2 local;
  // x is written only on success. The point is in the viewport's space, which does not move with
  // the content.
  if (!camera || !viewport || !viewport->ScreenToLocalPoint(data.position, *camera, local)) return false;
  x = local.x;
  return true;
}

void ScrollRect::OnPointerDown(const PointerEventData&) {
  // A finger on the view catches it.
  m_pressed = true;
  // A snap cut short here raises no OnSnapped; letting go starts a new one if snapping is on.
  m_snapping = false;
  m_velocity = 0.0f;
}

void ScrollRect::OnPointerUp(const PointerEventData&) {
  m_pressed = false;
  // Let go without dragging: settle on the nearest child (a drag's end has chosen already).
  if (m_snap && !m_dragging && !m_snapping) StartSnap(NearestIndex(ContentPosition()));
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  if (!m_content) return;
  float px = 0.0f;
  if (!PointerLocalX(data, px)) return;
  m_dragging = true;
  m_snapping = false;
  m_velocity = 0.0f;
  m_dragStartPointer = px;
  m_dragStartContent = ContentPosition();
  m_previousPosition = m_dragStartContent;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  float px = 0.0f;
  if (!m_dragging || !PointerLocalX(data, px)) return;
  // Measured from the start of the drag, not the last position, so the edge resistance is not
  // applied on top of itself. With a maximum of 200 and a width of 720, a target of 300 is shown
  // at about 251.
  float target = m_dragStartContent + (px - m_dragStartPointer);
  const Bounds b = ContentBounds();
  if (target > b.max) target = b.max + RubberBand(target - b.max);
  else if (target < b.min) target = b.min + RubberBand(target - b.min);
  SetContentPosition(target);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  if (!m_dragging) return;
  m_dragging = false;
  m_pressed = false;
  // Without snapping the velocity is kept, and Step glides on with it.
  if (!m_snap) return;
  // Where the glide would come to rest: the integral of v * rate^t is v / -ln(rate).
  float rest = ContentPosition();
  // At 1000 units per second and rate 0.135 the rest point lies about 499 units ahead. With
  // inertia off, the child nearest the present position wins.
  if (m_inertia && m_decelerationRate > 0.0f) rest += m_velocity / -std::log(m_decelerationRate);
  StartSnap(NearestIndex(rest));
}

}  // namespace engine
