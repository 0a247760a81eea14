// The renderer over the null device: draw order (layer, order, order found; inactive objects,
// disabled renderers and culling masks), the frame's passes and targets, the letterboxed present,
// screen-sized textures, command buffers, screenshots, stats and globals; and the sprite quad.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_names.h"
#include "engine/render/sprite_renderer.h"
#include "support/temp_folder.h"

namespace {

using engine::Camera;
using engine::Display;
using engine::Material;
using engine::NullRenderDevice;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;
using Kind = NullRenderDevice::Kind;
using Record = NullRenderDevice::Record;

// Fixture for tests that render one or more frames and then read back what the null device
// recorded. The window is 180 x 320 and the render resolution 90 x 160, so a size in a record
// shows which of the two it came from. Helpers put cameras and meshes into the scene of m_engine,
// Frame() draws that scene, and DrawXsOn and IndexOf search the records.
class RendererTest : public ::testing::Test {
 protected:
  // Display holds its sizes in static state shared by the whole test program, so the old values
  // are saved before they are changed and TearDown puts them back.
  void SetUp() override {
    m_screen = {Display::ScreenWidth(), Display::ScreenHeight()};
    m_render = {Display::RenderWidth(), Display::RenderHeight()};
    Display::SetScreen(180, 320);
    Display::SetResolution(90, 160, false);
    auto device = std::make_unique<NullRenderDevice>(180, 320);
    // The pointer has to be taken before the move below: the renderer then owns the device, and
    // m_device stays usable only as long as m_renderer lives.
    m_device = device.get();
    m_renderer = std::make_unique<engine::Renderer>(std::move(device));
    m_mesh = std::make_shared<engine::Mesh>();
    // All three vertices stay at their default position; the tests look at counts and
    // translations, so the triangle needs no real shape.
    m_mesh->vertices.resize(3);
    m_mesh->indices = {0, 1, 2};
  }
  void TearDown() override {
    // The renderer goes first, while the engine is still alive, and takes the device with it.
    // After this m_device dangles.
    m_renderer.reset();
    Display::SetScreen(m_screen.first, m_screen.second);
    Display::SetResolution(m_render.first, m_render.second, false);
  }

  Camera* MakeCamera(const char* name, float depth = 0.0f) {
    SceneObject* o = SceneObject::Create(name);
    // Ten units back along z, so that meshes placed at z = 0 are not at the camera's own position.
    o->GetTransform().SetPosition({0, 0, -10});
    Camera* cam = o->AddComponent<Camera>();
    cam->SetDepth(depth);
    return cam;
  }
  // A one-triangle mesh at (x, 0, 0); the x tells the draws apart.
  engine::MeshRenderer* MakeMesh(float x, int layer, int order, SceneObject* parent = nullptr) {
    // Created under the given parent, so deactivating the parent hides the mesh too; with a null
    // parent the object stands on its own.
    SceneObject* o = SceneObject::Create("mesh" + std::to_string(x), parent);
    o->GetTransform().SetPosition({x, 0, 0});
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(m_mesh);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>(std::string(engine::shaders::UNLIT_COLOR)));
    r->SetSortingLayer(layer);
    r->SetSortingOrder(order);
    return r;
  }
  void Frame() { m_renderer->RenderFrame(m_engine.GetScene()); }
  // The x positions of the draws on one target, in the order they were issued. Exact float
  // comparison works because the tests pass small whole numbers that reach the record unchanged.
  std::vector<float> DrawXsOn(const std::string& target) const {
    std::vector<float> xs;
    for (const Record& r : m_device->RecordsOf(Kind::Draw))
      if (r.target == target) xs.push_back(r.translation.x);
    return xs;
  }
  // Index of the first record matching, or -1.
  template <typename Pred>
  int IndexOf(Pred pred) const {
    const auto& records = m_device->Records();
    for (size_t i = 0; i < records.size(); ++i)
      if (pred(records[i])) return static_cast<int>(i);
    return -1;
  }

  // Declared before m_renderer, so that it is also destroyed after it.
  engine::Engine m_engine;
  NullRenderDevice* m_device = nullptr;
  std::unique_ptr<engine::Renderer> m_renderer;
  std::shared_ptr<engine::Mesh> m_mesh;

 private:
  std::pair<int, int> m_screen;
  std::pair<int, int> m_render;
};

// The world camera sees everything but object layer 5 and the UI camera sees only that layer.
// Object layers, used by the masks, are separate from the sorting layers passed to MakeMesh.
TEST_F(RendererTest, DrawsByLayerThenOrderThenOrderFoundAndSkipsWhatIsHidden) {
  Camera* world = MakeCamera("world");
  world->SetCullingMask(~(1u << 5));
  Camera* ui = MakeCamera("ui", 1.0f);
  ui->SetHdr(false);
  ui->SetClearFlags(engine::CameraClearFlags::DepthOnly);
  ui->SetCullingMask(1u << 5);

  MakeMesh(1, 1, 0);
  MakeMesh(2, 0, 5);
  MakeMesh(3, 0, -1);
  MakeMesh(4, 1, 0);
  MakeMesh(5, 0, 5);
  SceneObject* hidden = SceneObject::Create("hidden");
  MakeMesh(6, 0, 0, hidden);
  hidden->SetActive(false);
  MakeMesh(7, 0, 0)->SetEnabled(false);
  MakeMesh(8, 0, 0)->GetSceneObject()->SetLayer(5);

  Frame();
  // Sorting layer 0 comes first: order -1 gives 3, then order 5 gives 2 and 5 as they were
  // created. Layer 1 follows with 1 and 4, again a tie kept in creation order. Mesh 6 has an
  // inactive parent, 7 is disabled and 8 is masked out.
  EXPECT_EQ(DrawXsOn("_WorldTarget"), (std::vector<float>{3, 2, 5, 1, 4}));
  EXPECT_EQ(DrawXsOn("_PictureTarget"), (std::vector<float>{8}));
  // Five world draws and one UI draw, each a single triangle. The final draw that puts the picture
  // in the window is not counted.
  EXPECT_EQ(m_renderer->LastFrameStats().draws, 6);
  EXPECT_EQ(m_renderer->LastFrameStats().triangles, 6);
  EXPECT_EQ(m_renderer->LastFrameStats().cameras, 2);
}

// Each camera clears to its own colour, so the list of clears shows the order in which the cameras
// ran.
TEST_F(RendererTest, TextureCamerasFirstThenWorldByDepthThenBloomThenUiThenPresent) {
  Camera* late = MakeCamera("late", 2.0f);
  late->SetBackgroundColor({0.2f, 0, 0, 1});
  Camera* early = MakeCamera("early", -1.0f);
  early->SetBackgroundColor({0.1f, 0, 0, 1});
  // Depth 5 is the highest here, yet this camera runs first because it renders to a texture. The
  // UI camera below has the lowest depth and still runs last, because it is not HDR.
  Camera* background = MakeCamera("background", 5.0f);
  background->SetTargetTexture(std::make_shared<engine::RenderTexture>("bg", 30, 53));
  background->SetBackgroundColor({0, 0, 0.3f, 1});
  Camera* ui = MakeCamera("ui", -3.0f);
  ui->SetHdr(false);
  ui->SetBackgroundColor({0, 0.4f, 0, 1});
  Frame();

  std::vector<std::pair<std::string, Rgba>> clears;
  for (const Record& r : m_device->RecordsOf(Kind::Clear)) clears.emplace_back(r.target, r.color);
  // One clear for each of the four cameras, plus a black one of the world target before its first
  // camera and a black one of the window before the present.
  ASSERT_EQ(clears.size(), 6u);
  EXPECT_EQ(clears[0], std::make_pair(std::string("bg"), Rgba{0, 0, 0.3f, 1}));
  EXPECT_EQ(clears[1], std::make_pair(std::string("_WorldTarget"), Rgba::Black()));
  EXPECT_EQ(clears[2], std::make_pair(std::string("_WorldTarget"), Rgba{0.1f, 0, 0, 1}));
  EXPECT_EQ(clears[3], std::make_pair(std::string("_WorldTarget"), Rgba{0.2f, 0, 0, 1}));
  EXPECT_EQ(clears[4], std::make_pair(std::string("_PictureTarget"), Rgba{0, 0.4f, 0, 1}));
  EXPECT_EQ(clears[5], std::make_pair(std::string(NullRenderDevice::SCREEN), Rgba::Black()));

  int tonemap = IndexOf([](const Record& r) { return r.kind == Kind::Blit && r.shader == "Tonemap"; });
  // If this clear were missing the index would be -1, and the EXPECT_LT against tonemap below
  // would fail.
  int uiClear = IndexOf([](const Record& r) { return r.kind == Kind::Clear && r.target == "_PictureTarget"; });
  ASSERT_GE(tonemap, 0);
  EXPECT_EQ(m_device->Records()[tonemap].source, "_WorldTarget");
  EXPECT_EQ(m_device->Records()[tonemap].target, "_PictureTarget");
  EXPECT_LT(tonemap, uiClear);
  EXPECT_EQ(m_renderer->WorldTarget()->Format(), engine::TextureFormat::Rgba16F);
  EXPECT_EQ(m_renderer->WorldTarget()->Width(), 90);
  EXPECT_EQ(m_renderer->PictureTarget()->Format(), engine::TextureFormat::Rgba8);
}

TEST_F(RendererTest, PictureIsScaledIntoTheWindowWithBlackBars) {
  MakeCamera("main");
  // Changed after the renderer was built, so the frame has to read the window size from the device
  // afresh.
  m_device->SetScreenSize(300, 300);
  Frame();
  const Record& present = m_device->Records().back();
  EXPECT_EQ(present.kind, Kind::Draw);
  EXPECT_EQ(present.target, NullRenderDevice::SCREEN);
  EXPECT_EQ(present.shader, "Sprite");
  EXPECT_EQ(present.blend, engine::BlendMode::Opaque);
  // The height limits the scale: 300 / 160 = 1.875, so the width is 90 * 1.875 = 168.75, cut to
  // 168. The bars share the rest, (300 - 168) / 2 = 66 on each side.
  const int expected[4] = {66, 0, 168, 300};  // 90 x 160 scaled to 300 high
  for (int i = 0; i < 4; ++i) EXPECT_EQ(present.viewport[i], expected[i]);
  EXPECT_EQ(m_device->ScreenClearColor(), Rgba::Black());
}

// Tracked textures start at 1 x 1 and take their real size during Frame(), not when the resolution
// is set. Fractions are cut: 1280 / 3 gives 426 and 640 / 3 gives 213.
TEST_F(RendererTest, ScreenSizedTexturesFollowTheRenderResolution) {
  auto third = std::make_shared<engine::RenderTexture>("third", 1, 1);
  auto full = std::make_shared<engine::RenderTexture>("full", 1, 1);
  m_renderer->TrackScreenSized(third, 1.0f / 3.0f);
  m_renderer->TrackScreenSized(full);
  Display::SetResolution(720, 1280, true);
  Frame();
  EXPECT_EQ(third->Width(), 240);
  EXPECT_EQ(third->Height(), 426);
  EXPECT_EQ(full->Width(), 720);
  Display::SetResolution(360, 640, true);
  Frame();
  EXPECT_EQ(third->Width(), 120);
  EXPECT_EQ(third->Height(), 213);
  EXPECT_EQ(m_renderer->WorldTarget()->Height(), 640);

  m_renderer->UntrackScreenSized(full.get());
  third.reset();  // dropped by its owner: no longer followed, nothing breaks
  Display::SetResolution(100, 200, true);
  Frame();
  // Untracked before the change to 100 x 200, so it keeps the width from the frame before.
  EXPECT_EQ(full->Width(), 360);
}

// The buffer is recorded once and replayed in each frame. Its blits form a chain from the camera's
// picture through two temporaries to the result, and the test follows that chain by matching each
// source to the target before it.
TEST_F(RendererTest, CommandBufferRunsAfterItsCameraOnlyAndReusesTemporaries) {
  Camera* edge = MakeCamera("edge", 3.0f);
  edge->SetTargetTexture(std::make_shared<engine::RenderTexture>("edgeCam", 64, 128));
  MakeCamera("main");
  MakeMesh(1, 0, 0);
  auto result = std::make_shared<engine::RenderTexture>("result", 64, 128);
  auto blur = std::make_shared<Material>(std::string(engine::shaders::BLUR));
  auto normals = std::make_shared<Material>(std::string(engine::shaders::GENERATE_NORMALS));
  int temp0 = Material::PropertyToID("_ShadowBlurTemp0");
  int temp1 = Material::PropertyToID("_ShadowBlurTemp1");
  auto buffer = std::make_shared<engine::CommandBuffer>("ShadowBlur");
  buffer->GetTemporaryRT(temp0, 64, 128, engine::FilterMode::Bilinear);
  buffer->GetTemporaryRT(temp1, 64, 128, engine::FilterMode::Bilinear);
  // One texel across for the first blur pass, then one texel down for the second. Globals are
  // recorded in line with the blits, so each pass sees the value set just before it; moving both
  // sets to the front would blur twice in the same direction.
  buffer->SetGlobalVector("offsets", {1.0f / 64, 0, 0, 0});
  buffer->Blit(engine::RenderTargetId::CameraTarget(), temp0, blur);
  buffer->SetGlobalVector("offsets", {0, 1.0f / 128, 0, 0});
  buffer->Blit(temp0, temp1, blur);
  buffer->SetGlobalFloat("_Offset", 0.5f / 128);
  buffer->Blit(temp1, result, normals);
  buffer->ReleaseTemporaryRT(temp0);
  buffer->ReleaseTemporaryRT(temp1);
  edge->AddCommandBuffer(engine::CameraEvent::AfterEverything, buffer);

  // Picks out the buffer's own passes by shader name, leaving out the bloom and tone-map blits
  // that the frame also records.
  auto runBlits = [&] {
    std::vector<Record> blits;
    for (const Record& r : m_device->Records())
      if (r.kind == Kind::Blit && (r.shader == "Blur" || r.shader == "GenerateNormals")) blits.push_back(r);
    return blits;
  };
  Frame();
  std::vector<Record> first = runBlits();
  ASSERT_EQ(first.size(), 3u);  // only after the edge camera, not the main one
  EXPECT_EQ(first[0].source, "edgeCam");
  EXPECT_EQ(first[1].source, first[0].target);
  EXPECT_NE(first[1].target, first[0].target);
  EXPECT_EQ(first[2].source, first[1].target);
  EXPECT_EQ(first[2].target, "result");
  EXPECT_EQ(first[0].targetWidth, 64);

  // The edge camera's draw, then its buffer, then the first use of the world target: the buffer
  // runs directly after its camera and not at the end of the frame.
  int edgeDraw = IndexOf([](const Record& r) { return r.kind == Kind::Draw && r.target == "edgeCam"; });
  int firstBlur = IndexOf([](const Record& r) { return r.kind == Kind::Blit && r.shader == "Blur"; });
  int worldStart = IndexOf([](const Record& r) { return r.target == "_WorldTarget"; });
  EXPECT_LT(edgeDraw, firstBlur);
  EXPECT_LT(firstBlur, worldStart);
  // Finds the first of the two sets, hence the horizontal offset in the next check.
  int offsets = IndexOf([](const Record& r) { return r.kind == Kind::SetGlobal && r.property == "offsets"; });
  EXPECT_EQ(m_device->Records()[offsets].value, (engine::Vec4{1.0f / 64, 0, 0, 0}));
  EXPECT_LT(offsets, firstBlur);
  EXPECT_FLOAT_EQ(m_device->GlobalFloat(Material::PropertyToID("_Offset")), 0.5f / 128);

  Frame();
  std::vector<Record> second = runBlits();
  // Three and not six, since the records hold only the latest frame.
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].target, first[0].target);  // the pool gave back the same temporaries
  EXPECT_EQ(second[1].target, first[1].target);

  // Removal needs the same event and the same buffer object that were given to AddCommandBuffer.
  edge->RemoveCommandBuffer(engine::CameraEvent::AfterEverything, buffer.get());
  Frame();
  EXPECT_TRUE(runBlits().empty());
}

// The error has to name both the buffer and the temporary, so that a mistake can be traced, and
// the rest of the frame must still run.
TEST_F(RendererTest, CommandBufferBlitFromAMissingTemporaryIsSkippedWithAnError) {
  Camera* cam = MakeCamera("main");
  auto buffer = std::make_shared<engine::CommandBuffer>("ShadowBlur");
  buffer->Blit(engine::RenderTargetId::Temporary("_NeverMade"), engine::RenderTargetId::CameraTarget());
  cam->AddCommandBuffer(engine::CameraEvent::AfterEverything, buffer);
  engine::LogCapture log;
  Frame();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"ShadowBlur\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "_NeverMade"));
  // Only the bloom and tone-map passes: prefilter, downsamples, upsamples, tone map.
  EXPECT_EQ(m_device->RecordsOf(Kind::Blit).size(), m_renderer->GetPostProcess().MipCount() * 2u);
}

// The request only stores the path; the file is written during the next Frame(), after which
// nothing is pending.
TEST_F(RendererTest, ScreenshotWritesAPngOfTheWindow) {
  MakeCamera("main");
  const test_support::TempFolder temp("renderer_shot");
  const std::string path = (temp / "shot.png").string();
  m_renderer->RequestScreenshot(path);
  engine::LogCapture log;
  Frame();
  EXPECT_FALSE(m_renderer->ScreenshotPending());
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << path;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The eight signature bytes, the chunk's length and type (four each), then width and height
  // (four each) make 24, so the reads below stay inside the data.
  ASSERT_GT(bytes.size(), 24u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
  // PNG stores its integers with the highest byte first: 320 is the bytes 0, 0, 1, 64, read as 1 *
  // 256 + 64.
  auto be32 = [&](size_t at) { return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]; };
  EXPECT_EQ(be32(16), 180);  // IHDR width and height: the window
  EXPECT_EQ(be32(20), 320);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, path));
}

// A failed write must not stop the frame; it shows only as an error in the log. An image without
// pixels is refused too, through the return value.
TEST_F(RendererTest, ScreenshotThatCannotBeWrittenNamesThePath) {
  MakeCamera("main");
  const std::string path = "/nonexistent-directory-for-orbdream/shot.png";
  m_renderer->RequestScreenshot(path);
  engine::LogCapture log;
  Frame();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path));
  EXPECT_FALSE(engine::SaveImagePng(engine::Image(), "x.png"));
}

// The globals are set once, before the first frame, and must be handed to the device again in the
// second without another call.
TEST_F(RendererTest, GlobalsReachTheDeviceEveryFrameAndFramesAreCounted) {
  MakeCamera("main");
  m_renderer->SetGlobalVector("origin", {1, 2, 3, 0});
  m_renderer->SetGlobalFloat("falloffScale", 0.5f);
  Frame();
  Frame();
  EXPECT_EQ(m_renderer->FrameCount(), 2u);
  EXPECT_EQ(m_device->GlobalVector(Material::PropertyToID("origin")), (engine::Vec4{1, 2, 3, 0}));
  EXPECT_EQ(m_device->RecordsOf(Kind::SetGlobal).size(), 2u);  // handed again in the second frame
  EXPECT_EQ(engine::Renderer::Current(), m_renderer.get());
}

TEST_F(RendererTest, OverlayHookDrawsOnTheWholeWindowAfterThePicture) {
  MakeCamera("main");
  m_device->SetScreenSize(300, 300);
  int calls = 0;
  // The hook runs inside Frame(), so its checks look at the device at that moment: the viewport is
  // the full 300 wide instead of the picture's 168.
  m_renderer->SetOverlayHook([&](engine::RenderDevice& device) {
    ++calls;
    auto* null = static_cast<NullRenderDevice*>(&device);
    EXPECT_EQ(null->Viewport()[2], 300);
    EXPECT_EQ(null->Records().back().shader, "Sprite");  // the picture is already there
  });
  Frame();
  // Without this count the test would pass even if the hook, and the checks in it, never ran.
  EXPECT_EQ(calls, 1);
}

// Reports default capabilities, which the renderer takes as no support for float targets.
class NoFloatDevice : public NullRenderDevice {
 public:
  engine::DisplayCapabilities Capabilities() const override { return {}; }
};

// Two frames and one warning: the fallback is reported once and not in each frame. The test builds
// its own engine, declared before the renderer so that it outlives it.
TEST(RendererNoFloatTest, FallsBackTo8BitWorldWithAWarning) {
  engine::Engine e;
  engine::LogCapture log;
  engine::Renderer renderer(std::make_unique<NoFloatDevice>());
  SceneObject::Create("cam")->AddComponent<Camera>();
  renderer.RenderFrame(e.GetScene());
  renderer.RenderFrame(e.GetScene());
  EXPECT_EQ(renderer.WorldTarget()->Format(), engine::TextureFormat::Rgba8);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(RendererTest, SpriteQuadTakesTheTextureSizePivotAndFlips) {
  auto texture = std::make_shared<engine::Texture>("tile", engine::Image(200, 50));
  auto* sprite = SceneObject::Create("sprite")->AddComponent<engine::SpriteRenderer>();
  sprite->SetTexture(texture);
  const engine::Mesh& quad = sprite->QuadMesh();
  ASSERT_EQ(quad.vertices.size(), 4u);
  EXPECT_EQ(quad.TriangleCount(), 2);
  // At the default scale 200 x 50 pixels make 2 x 0.5 units, centred on the pivot. Vertex 0 is the
  // lower left corner and vertex 2 the upper right.
  EXPECT_EQ(quad.vertices[0].position, (Vec3{-1, -0.25f, 0}));
  EXPECT_EQ(quad.vertices[2].position, (Vec3{1, 0.25f, 0}));

  sprite->SetPivot({0, 0});
  sprite->SetPixelsPerUnit(50);
  sprite->SetFlip(true, false);
  sprite->SetColor({1, 0, 0, 0.5f});
  const engine::Mesh& moved = sprite->QuadMesh();
  // With the pivot in the lower left corner and 50 pixels per unit, the quad runs from (0, 0) to
  // (200 / 50, 50 / 50) = (4, 1). The flip swaps only the texture coordinates and leaves the
  // corners in place.
  EXPECT_EQ(moved.vertices[0].position, (Vec3{0, 0, 0}));
  EXPECT_EQ(moved.vertices[2].position, (Vec3{4, 1, 0}));
  EXPECT_FLOAT_EQ(moved.vertices[0].uv.x, 1.0f);
  EXPECT_FLOAT_EQ(moved.vertices[0].uv.y, 0.0f);
  EXPECT_EQ(moved.vertices[3].color, (Rgba{1, 0, 0, 0.5f}));

  // A set size replaces the one worked out from the texture until ResetSize brings that back,
  // still at 50 pixels per unit.
  sprite->SetSize({3, 3});
  EXPECT_EQ(sprite->QuadMesh().vertices[2].position, (Vec3{3, 3, 0}));
  sprite->ResetSize();
  EXPECT_EQ(sprite->Size(), (engine::Vec2{4, 1}));
}

// Several sprites can share one material, so the texture goes on a material of the sprite's own.
// Collect is called by hand to look at that material before a frame is drawn.
TEST_F(RendererTest, SpriteBindsItsTextureWithoutChangingTheSharedMaterial) {
  MakeCamera("main");
  auto texture = std::make_shared<engine::Texture>("tile", engine::Image(10, 10));
  auto shared = std::make_shared<Material>(std::string(engine::shaders::SPRITE));
  auto* sprite = SceneObject::Create("sprite")->AddComponent<engine::SpriteRenderer>();
  sprite->SetSharedMaterial(shared);
  sprite->SetTexture(texture);
  engine::RenderQueue queue;
  sprite->Collect(queue, *Camera::Main());
  ASSERT_EQ(queue.Items().size(), 1u);
  EXPECT_EQ(queue.Items()[0].material->MainTexture(), texture);
  EXPECT_EQ(shared->MainTexture(), nullptr);
  shared->SetColor(Rgba{0, 1, 0, 1});  // later changes to the shared material still show
  Frame();
  // The sprite is the first draw of the frame; the present comes last and uses the same shader
  // name.
  EXPECT_EQ(m_device->RecordsOf(Kind::Draw)[0].color, (Rgba{0, 1, 0, 1}));
  EXPECT_EQ(m_device->RecordsOf(Kind::Draw)[0].shader, "Sprite");
}

TEST_F(RendererTest, MeshRendererWithoutAMeshDrawsNothingAndReportsEmptyBounds) {
  MakeCamera("main");
  SceneObject* o = SceneObject::Create("bare");
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::make_shared<Material>("Unlit/Color"));
  EXPECT_EQ(r->WorldBounds(), engine::Rect());
  // Added after the renderer, which still picks it up for the bounds and the draw.
  auto* filter = o->AddComponent<engine::MeshFilter>();
  filter->SetSharedMesh(m_mesh);
  // MutableMesh gives this filter a mesh of its own to change. Three new vertices replace three
  // old ones, so the indices 0, 1, 2 still fit.
  filter->MutableMesh()->vertices = {{{-1, -2, 0}, {}}, {{3, 1, 0}, {}}, {{0, 4, 0}, {}}};
  EXPECT_TRUE(m_mesh->vertices[1].position == Vec3{});  // the shared mesh is untouched
  o->GetTransform().SetPosition({10, 0, 0});
  // The vertices span x -1 to 3 and y -2 to 4; moving the object by 10 shifts x to 9 to 13.
  EXPECT_EQ(r->WorldBounds(), engine::Rect::MinMax(9, -2, 13, 4));
  Frame();
  EXPECT_EQ(m_device->RecordsOf(Kind::Draw).size(), 2u);  // the mesh and the present
}

}  // namespace
