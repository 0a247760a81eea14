// The root of a UI: a renderer on the top object of a UI tree that draws the images and texts
// below it through its camera (a UI camera, Hdr off, drawing after tone mapping and seeing only
// the UI object layer), in hierarchy order (later siblings on top) within the canvas's own sorting
// layer and order.
//
// A root canvas places itself on the plane `planeDistance` in front of its camera, facing it, and
// scales with the screen against a 720 x 1280 reference resolution matched by height: the canvas
// is always 1280 units tall and as wide as the view's aspect makes it (720 on a 9:16 screen), so
// one canvas unit is screenHeight / 1280 screen pixels. Canvas space has its origin at the centre.
//
// A canvas below another canvas is nested: it is laid out like any element of its parent, uses the
// root's camera unless given one, and draws its own subtree with its own sorting layer and order
// (dialogs over everything else). The parent canvas leaves that subtree alone.
#pragma once

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/renderer_component.h"
#include "engine/uikit/ui_graphic.h"

namespace engine {

class Camera;
class RectTransform;

class Canvas : public RendererComponent {
 public:
  static constexpr float REFERENCE_WIDTH = 720.0f;   // canvas units
  static constexpr float REFERENCE_HEIGHT = 1280.0f;  // canvas units; the height is matched
  static constexpr float DEFAULT_PLANE_DISTANCE = 10.0f;  // world units in front of the camera

  // The camera this canvas draws through (and that turns touches into canvas points). A nested
  // canvas with none uses its root's.
  Camera* GetCamera() const;
  void SetCamera(Camera* camera);
  float PlaneDistance() const { return m_planeDistance; }
  void SetPlaneDistance(float distance);

  bool IsRootCanvas() const;
  Canvas* RootCanvas();

  // Screen pixels per canvas unit (1 when the canvas has no camera).
  float ScaleFactor() const;
  // The root canvas's size in canvas units: 1280 high, 1280 x aspect wide.
  Vec2 CanvasSize() const;
  RectTransform* GetRectTransform() const;

  // Screen pixels (y up, bottom-left origin) <-> canvas space (this canvas's rectangle's local
  // space, origin at the centre for a root). False when there is no camera.
  bool ScreenToCanvasPoint(Vec2 screen, Vec2& canvas) const;
  Vec2 CanvasToScreenPoint(Vec2 canvas) const;
  Vec2 WorldToCanvasPoint(Vec3 world) const;
  Vec3 CanvasToWorldPoint(Vec2 canvas) const;

  // Sizes and places a root canvas for its camera's current view; brings every rectangle below up
  // to date. Called before drawing and before each raycast; cheap when nothing moved.
  void UpdateLayout();

  void Collect(RenderQueue& queue, const Camera& camera) override;

  // What the walk over the subtree hands its visitor for each enabled graphic on an active object.
  struct Visit {
    UiGraphic* graphic = nullptr;
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
  };
  // Every enabled graphic this canvas draws, in drawing order (nested canvases left out).
  template <typename F>
  void ForEachGraphic(F&& visitor) {
    UpdateLayout();
    State start = StartState();
    Walk(*GetSceneObject(), start, visitor);
  }

  // The canvases that are active and enabled, in the order they were enabled.
  static const std::vector<Canvas*>& ActiveCanvases();

  ~Canvas() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct State {
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
  };
  State StartState() const;
  template <typename F>
  void Walk(SceneObject& object, State state, F& visitor);
  static bool ApplyObject(const SceneObject& object, const Canvas* self, State& state,
                          std::vector<UiGraphic*>& graphics);
  void PlaceRoot(const Camera& camera);

  ObjectRef<Camera> m_camera;
  float m_planeDistance = DEFAULT_PLANE_DISTANCE;
  mutable RectTransform* m_rect = nullptr;
  bool m_warnedNoCamera = false;
  std::vector<UiGraphic*> m_scratch;
};

template <typename F>
void Canvas::Walk(SceneObject& object, State state, F& visitor) {
  if (!object.ActiveSelf()) return;
  const size_t mark = m_scratch.size();
  if (!ApplyObject(object, this, state, m_scratch)) return;
  for (size_t i = mark; i < m_scratch.size(); ++i)
    visitor(Visit{m_scratch[i], state.alpha, state.blocks, state.interactable});
  m_scratch.resize(mark);
  for (int i = 0; i < object.ChildCount(); ++i) Walk(*object.GetChild(i), state, visitor);
}

}  // namespace engine
