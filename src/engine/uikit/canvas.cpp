/*
 * Keeps the set of enabled canvases, places root canvases in front of their cameras and hands
 * graphics to the render queue. Drawing, raycasts and point conversions run UpdateLayout first, so
 * a root follows its camera's current view. ForEachGraphic then walks the tree and calls
 * ApplyObject on each active object, which collects the graphics there and folds its groups into
 * the state the children inherit. The walk stops at a nested canvas, which collects its own
 * subtree in its own pass.
 */
#include "engine/uikit/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"

namespace engine {

namespace {

// Holds raw pointers, so a canvas has to take itself out before it dies.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

bool Near(Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-6f; }

}  // namespace

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Registry(); }

// Also here, not only in OnDisable: a scene torn down whole may not disable its behaviours first.
Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::Awake() { GetRectTransform(); }

void Canvas::OnEnable() {
  auto& r = Registry();
  // Enabling twice keeps the old place; the raycast uses this order to break ties between
  // canvases.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

RectTransform* Canvas::GetRectTransform() const {
  // Looked up once and then cached, which is why m_rect is mutable. Without a scene object the
  // result is null.
  if (m_rect || !GetSceneObject()) return m_rect;
  m_rect = GetSceneObject()->GetComponent<RectTransform>();
  if (!m_rect) m_rect = GetSceneObject()->AddComponent<RectTransform>();
  return m_rect;
}

void Canvas::SetCamera(Camera* camera) {
  m_camera = camera;
  // Arms the missing-camera error again, so Collect can report once more after a change of camera.
  m_warnedNoCamera = false;
  UpdateLayout();
}

Camera* Canvas::GetCamera() const {
  if (Camera* own = m_camera.Get()) return own;
  if (IsRootCanvas()) return nullptr;
  // The search starts at the parent, or this canvas would find itself. It climbs canvas by canvas,
  // so the nearest one above with a camera decides.
  const SceneObject* parent = GetSceneObject()->Parent();
  const Canvas* above = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
  return above ? above->GetCamera() : nullptr;
}

void Canvas::SetPlaneDistance(float distance) {
  // NaN compares false with <= 0, so only the isfinite test stops it.
  if (!std::isfinite(distance) || distance <= 0.0f) {
    Log::Error("Canvas \"" + (GetSceneObject() ? Name() : std::string("?")) +
               "\": plane distance must be above 0; kept " + std::to_string(m_planeDistance));
    return;
  }
  m_planeDistance = distance;
  UpdateLayout();
}

bool Canvas::IsRootCanvas() const {
  const SceneObject* object = GetSceneObject();
  return !object || !object->Parent() || !object->Parent()->GetComponentInParent<Canvas>();
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  // Goes on to the top of the hierarchy, each canvas found replacing the last, so the highest one
  // remains.
  for (SceneObject* o = GetSceneObject() ? GetSceneObject()->Parent() : nullptr; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::ScaleFactor() const {
  const Camera* camera = GetCamera();
  if (!camera) return 1.0f;
  const float height = camera->ScreenPixelRect().height;
  // A view 1920 pixels high gives 1920 / 1280 = 1.5 pixels per unit.
  return height > 0.0f ? height / REFERENCE_HEIGHT : 1.0f;
}

Vec2 Canvas::CanvasSize() const {
  const Camera* camera = GetCamera();
  // An aspect of 0.75 gives a width of 960 units; with no camera, 720 / 1280 leads back to 720.
  const float aspect = camera ? camera->Aspect() : REFERENCE_WIDTH / REFERENCE_HEIGHT;
  return {REFERENCE_HEIGHT * aspect, REFERENCE_HEIGHT};
}

void Canvas::PlaceRoot(const Camera& camera) {
  RectTransform* rt = GetRectTransform();
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(CanvasSize());
  // The plane's centre, its height in world units and the camera's facing.
  const float d = m_planeDistance;
  const Vec3 centre = camera.ViewportToWorldPoint({0.5f, 0.5f, d});
  // Measuring between the top and bottom of the view at depth d needs no knowledge of the
  // projection. If 12.8 world units are visible there, the scale is 12.8 / 1280 = 0.01.
  const float worldHeight = Vec3::Distance(camera.ViewportToWorldPoint({0.5f, 1.0f, d}),
                                           camera.ViewportToWorldPoint({0.5f, 0.0f, d}));
  const float scale = worldHeight > 0.0f ? worldHeight / REFERENCE_HEIGHT : 1.0f;
  Transform& t = GetTransform();
  // This runs for every draw, raycast and conversion, so the Transform is written only when a
  // value really differs.
  if (!Near(t.Position(), centre)) t.SetPosition(centre);
  const Quat facing = camera.GetTransform().Rotation();
  // A quaternion and its negative are the same rotation, so the dot product is compared without
  // its sign.
  if (std::fabs(Quat::Dot(t.Rotation(), facing)) < 0.9999999f) t.SetRotation(facing);
  if (!Near(t.LocalScale(), {scale, scale, scale})) t.SetLocalScale({scale, scale, scale});
}

void Canvas::UpdateLayout() {
  if (!IsRootCanvas()) return;
  // Only the root is placed here; the rectangles below are resolved when ApplyObject reaches them.
  if (const Camera* camera = GetCamera()) PlaceRoot(*camera);
}

Canvas::State Canvas::StartState() const {
  // A nested canvas still fades and blocks with the groups above it.
  State s;
  // Starts at the parent because the walk applies the groups on this canvas's own object itself.
  // Counting them here too would turn an alpha of 0.5 into 0.25.
  const SceneObject* parent = IsRootCanvas() ? nullptr : GetSceneObject()->Parent();
  if (parent) {
    s.alpha = CanvasGroup::EffectiveAlpha(*parent);
    s.blocks = CanvasGroup::EffectiveBlocksRaycasts(*parent);
    s.interactable = CanvasGroup::EffectiveInteractable(*parent);
  }
  return s;
}

bool Canvas::ApplyObject(const SceneObject& object, const Canvas* self, State& state,
                         std::vector<UiGraphic*>& graphics) {
  // Remembers where this object's graphics begin, so they can be taken back if a nested canvas
  // turns up later among its components.
  const size_t mark = graphics.size();
  for (const auto& component : object.Components()) {
    Component* c = component.get();
    if (auto* graphic = dynamic_cast<UiGraphic*>(c)) {
      if (graphic->Enabled()) graphics.push_back(graphic);
    } else if (auto* rt = dynamic_cast<RectTransform*>(c)) {
      // Walk calls the visitor after this function returns, so the rectangle is resolved by then
      // whatever the component order.
      rt->EnsureLayout();
    } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
      if (!group->Enabled()) continue;
      // Drops what was inherited: under a group at 0.5, an ignoring group at 0.8 yields 0.8 and
      // not 0.4.
      if (group->IgnoreParentGroups()) state = State{};
      state.alpha *= group->Alpha();
      state.blocks = state.blocks && group->BlocksRaycasts();
      state.interactable = state.interactable && group->Interactable();
    } else if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas != self) {
      graphics.resize(mark);
      return false;  // a nested canvas draws its own subtree, and a disabled one draws nothing
    }
  }
  return true;
}

void Canvas::Collect(RenderQueue& queue, const Camera& camera) {
  const Camera* own = GetCamera();
  if (!own) {
    if (!m_warnedNoCamera)
      Log::Error("Canvas \"" + Name() + "\": no camera to draw through; the canvas is not drawn");
    m_warnedNoCamera = true;
    return;
  }
  // A canvas is drawn by its own camera alone; for others this pass adds nothing.
  if (own != &camera) return;
  UiDrawContext context;
  context.sortingLayer = SortingLayer();
  context.sortingOrder = SortingOrder();
  // Taken from the root, whose scale a nested canvas shares even when it has its own camera.
  context.pixelsPerUnit = RootCanvas()->ScaleFactor();
  ForEachGraphic([&](const Visit& v) {
    context.groupAlpha = v.groupAlpha;
    v.graphic->CollectInto(queue, context);
  });
}

bool Canvas::ScreenToCanvasPoint(Vec2 screen, Vec2& canvas) const {
  const Camera* camera = GetCamera();
  // On failure the output point is left untouched.
  if (!camera) return false;
  const_cast<Canvas*>(this)->UpdateLayout();
  return GetRectTransform()->ScreenToLocalPoint(screen, *camera, canvas);
}

Vec2 Canvas::CanvasToScreenPoint(Vec2 canvas) const {
  const Camera* camera = GetCamera();
  if (!camera) return canvas;
  const_cast<Canvas*>(this)->UpdateLayout();
  return GetRectTransform()->LocalToScreenPoint(canvas, *camera);
}

Vec2 Canvas::WorldToCanvasPoint(Vec3 world) const {
  const_cast<Canvas*>(this)->UpdateLayout();
  // Dropping the local z projects the point onto the canvas plane along its normal.
  const Vec3 local = GetTransform().InverseTransformPoint(world);
  return {local.x, local.y};
}

Vec3 Canvas::CanvasToWorldPoint(Vec2 canvas) const {
  const_cast<Canvas*>(this)->UpdateLayout();
  return GetTransform().TransformPoint({canvas.x, canvas.y, 0.0f});
}

}  // namespace engine
