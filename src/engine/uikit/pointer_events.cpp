/*
 * Turns the frame's touches into press, drag, release and click calls on UI objects. Process keeps
 * one Pointer per finger in s_pointers and matches it by finger id from call to call. Begin
 * raycasts and fixes the handlers for the whole touch, Move starts and feeds a drag, and Release
 * ends it, raycasting again only to decide a click. A finger that ends stays listed until the next
 * Process, so IsInputOverUI still answers for it in that frame.
 */
#include "engine/uikit/pointer_events.h"

#include <algorithm>
#include <tuple>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_graphic.h"

namespace engine {

namespace {

// A component counts when it is not a behaviour, or an enabled behaviour on an active object.
bool Listening(const Component& c) {
  const auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->IsActiveAndEnabled();
}

template <typename Handler>
bool Handles(const SceneObject& object) {
  // The handler interfaces are not components themselves, so the dynamic_cast crosses over to them
  // from the component's real type.
  for (const auto& c : object.Components())
    if (dynamic_cast<Handler*>(c.get()) && Listening(*c)) return true;
  return false;
}

// The target itself or its nearest ancestor with a listening handler of that kind.
template <typename Handler>
SceneObject* NearestHandler(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->Parent())
    if (Handles<Handler>(*o)) return o;
  return nullptr;
}

template <typename Handler, typename Call>
void Deliver(SceneObject* object, Call call) {
  if (!object) return;
  // Collected first: a handler may add or remove components while it runs.
  std::vector<Handler*> handlers;
  // Listening is tested again at delivery, so a handler disabled since the press hears nothing
  // more.
  for (const auto& c : object->Components())
    if (auto* h = dynamic_cast<Handler*>(c.get()); h && Listening(*c)) handlers.push_back(h);
  for (Handler* h : handlers) call(*h);
}

// Later in this order is drawn on top.
auto DrawKey(const Canvas& canvas, size_t index) {
  // The camera must not be null here; Raycast filters out canvases without one before it sorts.
  const Camera* camera = canvas.GetCamera();
  // Tuples compare from the left, so a camera with Hdr off ranks above one with Hdr on whatever
  // their depths: (1, 0, ...) beats (0, 5, ...). The index makes every key distinct and puts the
  // canvas enabled later on top.
  return std::make_tuple(camera->Hdr() ? 0 : 1, camera->Depth(), canvas.SortingLayer(), canvas.SortingOrder(), index);
}

}  // namespace

// At 400 dpi this is 24 pixels; at 96 dpi the product is 5.76, so the floor of 6 applies.
float UiEventSystem::DragThresholdPixels() { return std::max(6.0f, 0.06f * Input::Dpi()); }

UiRaycastHit UiEventSystem::Raycast(Vec2 screen) {
  // The place in the active list is kept beside each canvas, since sorting would lose it.
  std::vector<std::pair<Canvas*, size_t>> canvases;
  const auto& active = Canvas::ActiveCanvases();
  for (size_t i = 0; i < active.size(); ++i) {
    Canvas* c = active[i];
    const Camera* camera = c->GetCamera();
    if (!c->IsActiveAndEnabled() || !camera || !camera->IsActiveAndEnabled()) continue;
    if (c->GetSceneObject()->GetScene() != Scene::Current()) continue;  // another engine's scene
    if (!camera->Sees(c->GetSceneObject()->Layer())) continue;
    if (!camera->ScreenPixelRect().Contains(screen)) continue;
    canvases.emplace_back(c, i);
  }
  // Sorted in descending order, top-most first, so the loop below can stop at its first hit.
  std::sort(canvases.begin(), canvases.end(),
            [](const auto& a, const auto& b) { return DrawKey(*a.first, a.second) > DrawKey(*b.first, b.second); });

  for (const auto& entry : canvases) {
    Canvas* canvas = entry.first;  // not a structured binding: clang 14 cannot capture one in a lambda
    UiRaycastHit hit;
    const Camera& camera = *canvas->GetCamera();
    // The walk also refreshes the layout, so the test uses current rectangles. It runs through the
    // whole canvas because a later graphic may cover an earlier one.
    canvas->ForEachGraphic([&](const Canvas::Visit& v) {
      if (!v.graphic->RaycastTarget() || !v.blocksRaycasts) return;
      const RectTransform* rt = v.graphic->GetRectTransform();
      if (!rt || !rt->ContainsScreenPoint(screen, camera)) return;
      hit = UiRaycastHit{v.graphic, canvas, v.interactable};  // the last one found is on top
    });
    if (hit) return hit;
  }
  return {};
}

UiEventSystem::Pointer* UiEventSystem::Find(int fingerId) {
  // The pointer returned points into the vector and does not outlast an insertion or removal.
  for (Pointer& p : s_pointers)
    if (p.fingerId == fingerId) return &p;
  return nullptr;
}

bool UiEventSystem::IsInputOverUI(int fingerId) {
  const Pointer* p = Find(fingerId);
  return p && p->overUi;
}

void UiEventSystem::Reset() { s_pointers.clear(); }

void UiEventSystem::Update() { Process(Input::Touches()); }

PointerEventData UiEventSystem::Data(const Pointer& pointer, const Touch* touch) {
  PointerEventData d;
  d.fingerId = pointer.fingerId;
  d.source = pointer.source;
  d.position = touch ? touch->position : pointer.position;
  d.pressPosition = pointer.pressPosition;
  // Measured from the stored position, so Move must build its data before it updates that. Release
  // on a normal end comes after Move and reports a zero delta; without a touch, the last known
  // position is used.
  d.delta = touch ? touch->position - pointer.position : Vec2{};
  d.deltaTime = touch ? touch->deltaTime : 0.0f;
  d.target = pointer.target.Get();
  d.camera = pointer.camera.Get();
  d.dragging = pointer.dragging;
  return d;
}

void UiEventSystem::Process(std::span<const Touch> touches) {
  // Fingers that ended last frame have had their frame of being over the UI.
  std::erase_if(s_pointers, [](const Pointer& p) { return p.finished; });
  // Cleared for all and set again for each finger still reported, so whatever stays false has
  // vanished from the list.
  for (Pointer& p : s_pointers) p.seen = false;

  for (const Touch& touch : touches) {
    if (IsSynthetic(touch.source)) continue;
    Pointer* p = Find(touch.fingerId);
    if (touch.phase == TouchPhase::Began) {
      if (p) {  // the same id down again without an end we saw: close the old press first
        Release(*p, nullptr, true);
        // Removed at once and not left as finished, because Find would return this stale entry
        // before the new one.
        std::erase_if(s_pointers, [&](const Pointer& q) { return &q == p; });
      }
      Begin(touch);
      continue;
    }
    if (!p || p->finished) continue;  // began before we were watching: not ours
    p->seen = true;
    // The last movement counts before the release, so a final jump past the threshold still makes
    // a drag and prevents the click.
    Move(*p, touch);
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
      Release(*p, &touch, touch.phase == TouchPhase::Canceled);
  }

  // A finger gone from the list without an end (the input was reset): cancelled.
  for (Pointer& p : s_pointers)
    if (!p.seen && !p.finished) Release(p, nullptr, true);
  // Vanished fingers go now; those that ended through the list were seen and stay for one more
  // frame.
  std::erase_if(s_pointers, [](const Pointer& p) { return !p.seen; });
}

void UiEventSystem::Begin(const Touch& touch) {
  Pointer p;
  p.fingerId = touch.fingerId;
  p.source = touch.source;
  p.pressPosition = p.position = touch.position;
  p.seen = true;
  const UiRaycastHit hit = Raycast(touch.position);
  // Set for any hit, but handlers are looked up only for an interactable one. A touch on a
  // disabled panel thus counts as over the UI while its target stays empty.
  p.overUi = static_cast<bool>(hit);
  if (hit && hit.interactable) {
    SceneObject* target = hit.graphic->GetSceneObject();
    p.target = target;
    p.camera = hit.canvas->GetCamera();
    p.pressHandler = NearestHandler<IPointerDownHandler>(target);
    p.clickHandler = NearestHandler<IPointerClickHandler>(target);
    p.dragHandler = NearestHandler<IBeginDragHandler>(target);
    // An object with OnBeginDrag is preferred, even if one that only handles OnDrag is nearer.
    if (!p.dragHandler) p.dragHandler = NearestHandler<IDragHandler>(target);
    // With no down handler anywhere above, an object that handles only the up is kept, so it still
    // gets its release.
    if (!p.pressHandler) p.pressHandler = NearestHandler<IPointerUpHandler>(target);
  }
  // Stored before the down is delivered, so a handler that asks IsInputOverUI gets the right
  // answer.
  s_pointers.push_back(p);
  Pointer& stored = s_pointers.back();
  const PointerEventData data = Data(stored, &touch);
  Deliver<IPointerDownHandler>(stored.pressHandler.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiEventSystem::Move(Pointer& pointer, const Touch& touch) {
  const bool moved = !(touch.position == pointer.position);
  // The straight distance from the press counts, not the path travelled, and a drag once started
  // is never taken back.
  if (!pointer.dragging && Vec2::Distance(touch.position, pointer.pressPosition) > DragThresholdPixels()) {
    pointer.dragging = true;
    const PointerEventData data = Data(pointer, &touch);
    Deliver<IBeginDragHandler>(pointer.dragHandler.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  // The frame that begins a drag also delivers OnDrag; a finger resting in place delivers none.
  if (pointer.dragging && moved) {
    const PointerEventData data = Data(pointer, &touch);
    Deliver<IDragHandler>(pointer.dragHandler.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
  }
  pointer.position = touch.position;
}

void UiEventSystem::Release(Pointer& pointer, const Touch* touch, bool canceled) {
  // Keeps the sweep at the end of Process from releasing this finger a second time.
  pointer.finished = true;
  const PointerEventData data = Data(pointer, touch);
  if (pointer.dragging)
    Deliver<IEndDragHandler>(pointer.dragHandler.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  Deliver<IPointerUpHandler>(pointer.pressHandler.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // Dragging depends on distance alone, so a long slide rules out the click even where nothing
  // handles drags.
  if (canceled || pointer.dragging || !pointer.clickHandler) return;
  // A click needs the release over the same handler the press found.
  const UiRaycastHit hit = Raycast(data.position);
  // Handler objects are compared, not graphics: pressing a button's label and letting go on its
  // icon is still a click if both lead to the same handler.
  SceneObject* under = hit && hit.interactable ? NearestHandler<IPointerClickHandler>(hit.graphic->GetSceneObject()) : nullptr;
  if (under != pointer.clickHandler.Get()) return;
  Deliver<IPointerClickHandler>(under, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace engine
