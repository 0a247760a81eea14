// One frame of a busy UI through the null device at 720 x 1280: 400 elements (40 panels, each a
// rounded image under a canvas group holding 4 icons and 5 texts), 200 of them changing every
// frame (100 images fading, 100 texts moving), then the event system's pass and the frame's
// drawing. Budget: 0.3 ms CPU per frame. A second case also counts 20 tally texts up every frame
// (each relaid out), and an empty frame gives the renderer's own share for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

// Builds one scene with a UI camera and a canvas, fills it with 40 panels, and times how long a
// frame takes. The constructor wires scene, renderer and canvas together and sorts the elements
// into lists by what will change. For each timed frame, Animate writes new alphas, positions and,
// on request, texts; Frame then runs the event system and draws. Animate must come before Frame,
// or the drawing would see no changes.
constexpr int UI_LAYER = 5;
constexpr int PANELS = 40;

// The engine is declared first, so it exists before the constructor body creates scene objects,
// and it is destroyed after the renderer. The lists hold plain pointers into the scene and own
// nothing.
struct BusyUi {
  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  engine::Canvas* canvas = nullptr;
  std::vector<engine::UiImage*> fading;
  std::vector<engine::RectTransform*> moving;
  std::vector<engine::UiText*> tallies;
  // Counts what Element creates: 40 panels x (1 panel + 4 icons + 5 texts) = 400. The canvas root
  // is made separately and is not counted.
  int elements = 0;
  // 100 fading + 100 moving = 200. The counting tallies are left out of this figure.
  int changing() const { return static_cast<int>(fading.size() + moving.size()); }

  explicit BusyUi(bool withElements) {
    engine::Display::SetScreen(720, 1280);
    engine::Display::SetResolution(720, 1280, false);
    auto device = std::make_unique<engine::NullRenderDevice>(720, 1280);
    // Has to happen before the next line, which moves the device into the renderer and leaves this
    // pointer empty.
    device->SetRecording(false);
    renderer = std::make_unique<engine::Renderer>(std::move(device));
    SceneObject* camObject = SceneObject::Create("UiCamera");
    camObject->GetTransform().SetPosition({0, 0, -10});
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->SetHdr(false);
    // The mask is a bit set: layer 5 gives 1 << 5 = 32. An object left on another layer would drop
    // out of this camera's view, which is why the root and each element set the layer themselves.
    camera->SetCullingMask(1u << UI_LAYER);
    SceneObject* root = SceneObject::Create("Canvas");
    root->SetLayer(UI_LAYER);
    root->AddComponent<engine::RectTransform>();
    canvas = root->AddComponent<engine::Canvas>();
    canvas->SetCamera(camera);
    if (withElements)
      for (int p = 0; p < PANELS; ++p) AddPanel(root, p);
  }

  engine::RectTransform* Element(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->SetLayer(UI_LAYER);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    ++elements;
    return rt;
  }

  void AddPanel(SceneObject* root, int p) {
    // Four columns, filled row by row: p = 6 is column 2, row 1, so {80, -420}. With 150 x 110
    // panels on a 160 x 120 grid, neighbours start 10 units apart.
    const Vec2 at{-240.0f + 160.0f * static_cast<float>(p % 4), -540.0f + 120.0f * static_cast<float>(p / 4)};
    engine::RectTransform* panelRect = Element("Panel" + std::to_string(p), root, {150, 110}, at);
    SceneObject* panel = panelRect->GetSceneObject();
    panel->AddComponent<engine::CanvasGroup>();
    panel->AddComponent<engine::UiImage>()->SetShape(engine::UiShape::RoundedRect, 24.0f);
    for (int i = 0; i < 4; ++i) {
      auto* icon = Element("Icon", panel, {24, 24}, {-54.0f + 36.0f * i, 30.0f})->GetSceneObject()->AddComponent<engine::UiImage>();
      icon->SetShape(i % 2 ? engine::UiShape::Circle : engine::UiShape::Gem);
      if (i < 2) fading.push_back(icon);  // 80 icons...
    }
    for (int t = 0; t < 5; ++t) {
      engine::RectTransform* rt = Element("Text", panel, {140, 18}, {0.0f, 8.0f - 18.0f * t});
      auto* text = rt->GetSceneObject()->AddComponent<engine::UiText>();
      text->SetFontSize(16.0f);
      text->SetText(t == 0 ? "Level " + std::to_string(p) : "Line " + std::to_string(t));
      if (t >= 1 && t <= 2) moving.push_back(rt);  // 80 texts move...
      if (t == 0 && p < 20) tallies.push_back(text);
    }
    if (p < 20) moving.push_back(panelRect);  // ...and 20 panels, 100 in all
    if (p >= 20) fading.push_back(panel->GetComponent<engine::UiImage>());  // 80 icons + 20 panels fade
  }

  // The index is added to the phase so that elements differ from each other within a frame, and
  // alpha stays within 0 to 1.
  void Animate(int frame, bool countTallies) {
    const float phase = static_cast<float>(frame) * 0.05f;
    for (size_t i = 0; i < fading.size(); ++i)
      fading[i]->SetAlpha(0.5f + 0.5f * std::sin(phase + static_cast<float>(i)));
    for (size_t i = 0; i < moving.size(); ++i) {
      Vec2 p = moving[i]->AnchoredPosition();
      p.x = 4.0f * std::sin(phase + static_cast<float>(i));
      moving[i]->SetAnchoredPosition(p);
    }
    // The number differs from the last frame's for each tally, so no text repeats: tally 3 shows
    // 10 in frame 1 and 17 in frame 2.
    if (countTallies)
      for (size_t i = 0; i < tallies.size(); ++i) tallies[i]->SetText(std::to_string(frame * 7 + static_cast<int>(i)));
  }

  void Frame() {
    engine::UiEventSystem::Update();
    renderer->RenderFrame(engine.GetScene());
  }
};

void BM_UiFrame400Elements(benchmark::State& state) {
  BusyUi ui(true);
  int frame = 0;
  // An untimed first frame keeps one-off set-up work out of the measurement.
  ui.Frame();
  for (auto _ : state) {
    ui.Animate(++frame, false);
    ui.Frame();
  }
  state.counters["elements"] = ui.elements;
  state.counters["changing"] = ui.changing();
}
BENCHMARK(BM_UiFrame400Elements)->Unit(benchmark::kMicrosecond);

void BM_UiFrame400ElementsWith20TalliesCounting(benchmark::State& state) {
  BusyUi ui(true);
  int frame = 0;
  ui.Frame();
  for (auto _ : state) {
    ui.Animate(++frame, true);
    ui.Frame();
  }
}
BENCHMARK(BM_UiFrame400ElementsWith20TalliesCounting)->Unit(benchmark::kMicrosecond);

void BM_UiFrameEmptyCanvas(benchmark::State& state) {
  BusyUi ui(false);
  for (auto _ : state) ui.Frame();
}
BENCHMARK(BM_UiFrameEmptyCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace
