// One frame of a busy scene built and submitted through the renderer to the null device at
// 720 x 1280 with bloom: 200 meshes of 500 triangles, 50 lines of 64 points moving every frame,
// 2,000 particles as one quad mesh rebuilt every frame, 30 text labels as quad meshes on a UI
// camera, and a background camera drawing into a third-size texture. Budget: 2 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_names.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Each quad is two triangles, so an odd count is rounded down. 500 gives 250 quads: 15 full rows
// of 16 and a last row of 10.
std::shared_ptr<engine::Mesh> Grid(int triangles) {
  auto mesh = std::make_shared<engine::Mesh>();
  for (int q = 0; q < triangles / 2; ++q) {
    // Column and row of the quad in cells of 0.1: q = 37 is column 5 of row 2, so its lower left
    // corner is at (0.5, 0.2).
    float x = static_cast<float>(q % 16) * 0.1f, y = static_cast<float>(q / 16) * 0.1f;
    mesh->AddQuad({{x, y, 0}, {0, 0}}, {{x + 0.1f, y, 0}, {1, 0}}, {{x + 0.1f, y + 0.1f, 0}, {1, 1}},
                  {{x, y + 0.1f, 0}, {0, 1}});
  }
  return mesh;
}

struct BusyScene {
  // Declared first, so it is destroyed last, after the renderer and the lists that point into its
  // scene.
  engine::Engine engine;
  // Not owned: the renderer holds the device. It stays null when the scene is built over a device
  // passed in from outside.
  engine::NullRenderDevice* device = nullptr;
  std::unique_ptr<engine::Renderer> renderer;
  std::vector<engine::LineRenderer*> lines;
  engine::MeshFilter* particles = nullptr;
  std::shared_ptr<engine::Material> unlit = std::make_shared<engine::Material>(std::string(engine::shaders::UNLIT_COLOR));

  explicit BusyScene(bool recording) {
    auto dev = std::make_unique<engine::NullRenderDevice>(720, 1280);
    dev->SetRecording(recording);
    // The raw pointer has to be taken before the move, which leaves dev empty.
    device = dev.get();
    Build(std::move(dev));
  }
  // Over another device (the GL one in a window).
  explicit BusyScene(std::unique_ptr<engine::RenderDevice> dev) { Build(std::move(dev)); }

  // Shared by both constructors, so the null device and the GL one draw the same scene. Ownership
  // of the device passes to the renderer here.
  void Build(std::unique_ptr<engine::RenderDevice> dev) {
    engine::Display::SetScreen(720, 1280);
    engine::Display::SetResolution(720, 1280, false);
    renderer = std::make_unique<engine::Renderer>(std::move(dev));
    AddCameras();
    AddMeshes();
    AddLines();
    AddParticlesAndLabels();
  }

  void AddCameras() {
    SceneObject* main = SceneObject::Create("main");
    main->SetTag("MainCamera");
    main->GetTransform().SetPosition({0, 0, -20});
    // Every layer except 5. The labels are on layer 5, so without this they would be drawn by this
    // camera as well as by the UI one.
    main->AddComponent<engine::Camera>()->SetCullingMask(~(1u << 5));
    SceneObject* ui = SceneObject::Create("ui");
    ui->GetTransform().SetPosition({0, 0, -10});
    auto* uiCam = ui->AddComponent<engine::Camera>();
    uiCam->SetHdr(false);
    uiCam->SetDepth(1);
    uiCam->SetClearFlags(engine::CameraClearFlags::DepthOnly);
    // The complement of the main camera's mask: only layer 5, so the two cameras share no object.
    uiCam->SetCullingMask(1u << 5);
    SceneObject* bg = SceneObject::Create("background");
    bg->GetTransform().SetPosition({0, 0, -20});
    auto* bgCam = bg->AddComponent<engine::Camera>();
    bgCam->SetDepth(-1);
    // No object built here is moved to layer 8, so this camera mainly adds the cost of another
    // pass with its own target, not more geometry.
    bgCam->SetCullingMask(1u << 8);
    // A third of 720 x 1280 on each side, with 1280 / 3 = 426.67 cut to 426.
    bgCam->SetTargetTexture(std::make_shared<engine::RenderTexture>("bg", 240, 426, engine::TextureFormat::Rgba16F));
  }

  void AddMeshes() {
    // All 200 objects share this one mesh and the one unlit material, so together they stand for
    // 100,000 triangles while the geometry exists once.
    auto mesh = Grid(500);
    for (int i = 0; i < 200; ++i) {
      SceneObject* o = SceneObject::Create("blob" + std::to_string(i));
      // Rows of 20, ten rows in all: i = 0 sits at (-10, -5) and i = 199 at (9, 4).
      o->GetTransform().SetPosition({static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 5, 0});
      o->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
      auto* r = o->AddComponent<engine::MeshRenderer>();
      r->SetSharedMaterial(unlit);
      // Orders 0 to 6 in rotation, so neighbouring objects differ in order and the renderer gets a
      // list that is not already sorted.
      r->SetSortingOrder(i % 7);
    }
  }

  void AddLines() {
    for (int i = 0; i < 50; ++i) {
      auto* line = SceneObject::Create("line" + std::to_string(i))->AddComponent<engine::LineRenderer>();
      line->SetWidth(0.1f, 0.02f);
      // Kept so that Animate() can move the lines; they are given no points until its first call,
      // which therefore comes before the first render.
      lines.push_back(line);
    }
  }

  void AddParticlesAndLabels() {
    SceneObject* p = SceneObject::Create("particles");
    // No mesh is set here; Animate() fills the one it gets from MutableMesh() each frame.
    particles = p->AddComponent<engine::MeshFilter>();
    p->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>(std::string(engine::shaders::PARTICLE_ADDITIVE), engine::BlendMode::Additive));
    auto label = Grid(40);  // a 20-letter label
    for (int i = 0; i < 30; ++i) {
      SceneObject* o = SceneObject::Create("label" + std::to_string(i));
      o->SetLayer(5);
      o->AddComponent<engine::MeshFilter>()->SetSharedMesh(label);
      // Each label gets a material of its own, unlike the blobs, so the 30 labels do not share one
      // material object.
      o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
          std::make_shared<engine::Material>(std::string(engine::shaders::TEXT)));
    }
  }

  // What the game's updates would change each frame: moving lines and live particles.
  void Animate(int frame) {
    // One buffer refilled for each line, so the points cost a single allocation a frame.
    std::vector<Vec3> points(64);
    for (size_t l = 0; l < lines.size(); ++l) {
      for (size_t k = 0; k < points.size(); ++k) {
        float a = static_cast<float>(k) * 0.1f + static_cast<float>(frame + l) * 0.01f;
        points[k] = {std::cos(a) * (3.0f + l * 0.1f), std::sin(a * 1.3f) * 4.0f, 0};
      }
      lines[l]->SetPositions(points);
    }
    engine::Mesh* mesh = particles->MutableMesh();
    // AddQuad() appends, so both lists are emptied first; otherwise the mesh would gain another
    // 2,000 quads every frame.
    mesh->vertices.clear();
    mesh->indices.clear();
    for (int i = 0; i < 2000; ++i) {
      // Only x depends on the frame, so particles slide sideways within 8 units of the centre at a
      // fixed height. s is half the side of a quad.
      float x = std::sin(i * 0.37f + frame * 0.02f) * 8.0f, y = std::cos(i * 0.11f) * 12.0f, s = 0.05f;
      mesh->AddQuad({{x - s, y - s, 0}, {0, 0}}, {{x + s, y - s, 0}, {1, 0}}, {{x + s, y + s, 0}, {1, 1}},
                    {{x - s, y + s, 0}, {0, 1}});
    }
    // The lists were edited directly, so the mesh has to be told, after the last quad is in, that
    // its contents differ from the previous frame's.
    mesh->MarkChanged();
  }
};

void RunFrames(benchmark::State& state, bool recording) {
  // Built outside the loop, so the set-up is not timed; Animate() is inside it, so rebuilding
  // lines and particles counts towards the frame.
  BusyScene scene(recording);
  int frame = 0;
  for (auto _ : state) {
    scene.Animate(frame++);
    scene.renderer->RenderFrame(scene.engine.GetScene());
    benchmark::DoNotOptimize(scene.renderer->LastFrameStats().draws);
  }
  // These come from the last frame alone and are not averages over the run.
  state.counters["draws"] = scene.renderer->LastFrameStats().draws;
  state.counters["triangles"] = static_cast<double>(scene.renderer->LastFrameStats().triangles);
}

void BM_RenderFrameNullDevice(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_RenderFrameNullDevice)->Unit(benchmark::kMicrosecond);

// The same with every call recorded, as the tests run it.
void BM_RenderFrameNullDeviceRecording(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_RenderFrameNullDeviceRecording)->Unit(benchmark::kMicrosecond);

// The same scene drawn for real in a 720 x 1280 window (wall time per frame, presented). Needs a
// display: run it under Xvfb for Mesa's software renderer, e.g.
//   Xvfb :9 -screen 0 1280x1400x24 & DISPLAY=:9 ./build/orbdream_bench --benchmark_filter=Gl
void BM_RenderFrameGlWindow(benchmark::State& state) {
  engine::SdlWindowSettings settings;
  settings.width = 720;
  settings.height = 1280;
  // With vsync on, presenting would wait for the display and the result would show its refresh
  // rate instead of the cost of the frame.
  settings.vsync = false;
  std::string error;
  auto window = engine::SdlWindow::Create(settings, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto device = engine::GlRenderDevice::Create(*window, &error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    // The scene takes over the device, and the inner block ends both before the window they draw
    // into is destroyed.
    BusyScene scene(std::move(device));
    int frame = 0;
    for (auto _ : state) {
      scene.Animate(frame++);
      scene.renderer->RenderFrame(scene.engine.GetScene());
    }
  }
}
// Wall time, because CPU time would leave out any wait for the GPU or for the present.
BENCHMARK(BM_RenderFrameGlWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
