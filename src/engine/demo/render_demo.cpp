/*
 * Builds a small scene of simple pieces under one root object, to be looked at or checked by
 * pixel. Two cameras at the same spot share the work by layer: the first draws the world layer
 * over a dark background, the second draws the overlay layer on top without clearing. The helpers
 * that add pieces leave the layer alone, except the one for the fade band, which picks the overlay
 * layer itself. The pass that assigns the world layer therefore has to come last, when all the
 * children exist.
 */
#include "engine/demo/render_demo.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_names.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"

namespace engine {

namespace {

constexpr int WORLD_LAYER = 20;  // layers of their own, clear of the game's
constexpr int OVERLAY_LAYER = 21;

// Takes half extents and centres the mesh on the local origin, so the object's position is the
// middle of the quad. Texture coordinates run from (0,0) at the lower left corner to (1,1) at the
// upper right.
Mesh Quad(float halfWidth, float halfHeight) {
  Mesh mesh;
  mesh.AddQuad({{-halfWidth, -halfHeight, 0}, {0, 0}}, {{halfWidth, -halfHeight, 0}, {1, 0}},
               {{halfWidth, halfHeight, 0}, {1, 1}}, {{-halfWidth, halfHeight, 0}, {0, 1}});
  return mesh;
}

// `size` is the full width and height, halved here for the mesh. Each call makes its own material,
// so setting the colour of one quad cannot tint another.
void AddFlatQuad(SceneObject* parent, const std::string& name, Vec3 at, Vec2 size, Rgba color, int order) {
  SceneObject* quad = SceneObject::Create(name, parent);
  quad->GetTransform().SetLocalPosition(at);
  quad->AddComponent<MeshFilter>()->SetMesh(Quad(size.x * 0.5f, size.y * 0.5f));
  auto* renderer = quad->AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>(std::string(shaders::UNLIT_COLOR));
  material->SetColor(color);
  renderer->SetSharedMaterial(material);
  renderer->SetSortingOrder(order);
}

// Turns its object slowly so a person watching sees the frames move.
class Spin : public Behaviour {
 public:
  explicit Spin(float degreesPerSecond) : m_speed(degreesPerSecond) {}
  void Update() override {
    // Degrees per second times seconds keeps the turn independent of the frame rate: at 20 a full
    // turn takes 18 seconds. The angle is kept in a field and the rotation rebuilt from it, so no
    // rounding builds up in the quaternion.
    m_angle += m_speed * Time::DeltaTime();
    GetTransform().SetLocalRotation(Quat::Euler(0.0f, 0.0f, m_angle));
  }

 private:
  float m_speed;
  float m_angle = 0.0f;
};

void AddCameras(SceneObject* root) {
  SceneObject* world = SceneObject::Create("WorldCamera", root);
  world->SetTag("MainCamera");
  world->GetTransform().SetLocalPosition({0, 0, RenderDemo::CAMERA_DEPTH});
  auto* camera = world->AddComponent<Camera>();
  camera->SetBackgroundColor({0.05f, 0.04f, 0.12f, 1});
  // The mask has one bit per layer, so this camera sees layer 20 and nothing else.
  camera->SetCullingMask(1u << WORLD_LAYER);
  // After the game's own cameras, clearing what they drew: the test scene is seen alone.
  camera->SetDepth(RenderDemo::CAMERA_ORDER);

  SceneObject* overlay = SceneObject::Create("OverlayCamera", root);
  overlay->GetTransform().SetLocalPosition({0, 0, RenderDemo::CAMERA_DEPTH});
  auto* ui = overlay->AddComponent<Camera>();
  // With HDR off, the band is blended in display colours, after the world picture has been tone
  // mapped; that makes its expected pixel values easy to work out.
  ui->SetHdr(false);
  ui->SetDepth(RenderDemo::CAMERA_ORDER + 1);
  // Clearing here would wipe the world camera's picture and leave the half-transparent band
  // nothing to blend with.
  ui->SetClearFlags(CameraClearFlags::Nothing);
  ui->SetCullingMask(1u << OVERLAY_LAYER);
}

// Everything but the overlay on the scene's own world layer.
void SetWorldLayer(SceneObject* object) {
  // Layer 0 counts as not chosen yet, so the fade band keeps its overlay layer. Children are
  // visited even when their parent was skipped.
  if (object->Layer() == 0) object->SetLayer(WORLD_LAYER);
  for (int i = 0; i < object->ChildCount(); ++i) SetWorldLayer(object->GetChild(i));
}

// A band across the bottom of the view: 50 % grey at half opacity over whatever is below.
void AddFadeBand(SceneObject* root) {
  // Half the height of the view at z = 0 for a vertical field of 60 degrees: tan 30° × 10 is about
  // 5.77. The cameras must have that field for the band to cover the intended share.
  const float halfHeight = std::tan(30.0f * 3.14159265f / 180.0f) * -RenderDemo::CAMERA_DEPTH;
  const float bandHeight = 2.0f * halfHeight * RenderDemo::FADE_BAND_TOP;
  SceneObject* band = SceneObject::Create("FadeBand", root);
  band->SetLayer(OVERLAY_LAYER);
  // The band is 2 × 5.77 × 0.2, about 2.31 high, and its centre sits half of that above the lower
  // edge, so it spans y from about -5.77 to -3.46.
  band->GetTransform().SetLocalPosition({0, -halfHeight + bandHeight * 0.5f, 0});
  band->AddComponent<MeshFilter>()->SetMesh(Quad(20.0f, bandHeight * 0.5f));
  auto* renderer = band->AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>(std::string(shaders::UNLIT_COLOR));
  material->SetColor({0.5f, 0.5f, 0.5f, 0.5f});
  renderer->SetSharedMaterial(material);
}

void AddGlow(SceneObject* root) {
  SceneObject* glow = SceneObject::Create("Glow", root);
  glow->GetTransform().SetLocalPosition({RenderDemo::GLOW_X, RenderDemo::GLOW_Y, 0});
  auto* sprite = glow->AddComponent<SpriteRenderer>();
  sprite->SetTexture(TextureLibrary::Get("Sprites/disc"));
  sprite->SetSize({RenderDemo::GLOW_SIZE, RenderDemo::GLOW_SIZE});
  const float i = RenderDemo::GLOW_INTENSITY;
  sprite->SetColor({i, i, i, 1});
  sprite->SetSortingOrder(2);
}

void AddRing(SceneObject* root) {
  SceneObject* ring = SceneObject::Create("Ring", root);
  ring->GetTransform().SetLocalPosition({0, -1.0f, 0});
  ring->AddComponent<Spin>(20.0f);
  auto* line = ring->AddComponent<LineRenderer>();
  std::vector<Vec3> points;
  // 48 points lie 7.5 degrees apart and the last is at 352.5, so the start is not repeated; the
  // loop setting below draws the closing piece.
  for (int i = 0; i < 48; ++i) {
    const float a = i * 2.0f * 3.14159265f / 48.0f;
    // The sine of 5a scales only x, between 0.92 and 1.08, which gives the ellipse a slight
    // wobble.
    points.push_back({std::cos(a) * 2.2f * (1.0f + 0.08f * std::sin(5 * a)), std::sin(a) * 1.6f, 0});
  }
  line->SetPositions(points);
  line->SetLoop(true);
  // The points are relative to the object, so its offset and the spin move them; as world
  // positions they would stay still.
  line->SetUseWorldSpace(false);
  line->SetWidth(0.12f);
  line->SetColors({0.4f, 1.6f, 2.4f, 1}, {2.4f, 0.6f, 1.8f, 1});
  line->SetSortingOrder(1);
}

void AddTextAndParticles(SceneObject* root) {
  SceneObject* label = SceneObject::Create("Label", root);
  label->GetTransform().SetLocalPosition({0, 4.0f, 0});
  auto* text = label->AddComponent<TextRenderer>();
  text->SetFontSize(48);
  text->SetBoxSize({8.0f, 1.0f});
  text->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
  text->SetText("Orbdream <b>render</b> <color=#88ddff>test</color>");
  text->SetSortingOrder(3);

  SceneObject* dust = SceneObject::Create("Dust", root);
  dust->GetTransform().SetLocalPosition({0, -1.0f, 0});
  dust->AddComponent<VisualEffect>("Effects/glowDust");
}

}  // namespace

SceneObject* RenderDemo::Build() {
  SceneObject* root = SceneObject::Create("RenderDemo");
  AddCameras(root);
  // With size 1.6 around (-1.5, 2) the red covers x from -2.3 to -0.7 and y from 1.2 to 2.8.
  AddFlatQuad(root, "RedQuad", {RED_QUAD_X, RED_QUAD_Y, 0}, {RED_QUAD_SIZE, RED_QUAD_SIZE}, {1, 0, 0, 1}, 0);
  AddGlow(root);
  AddRing(root);
  AddTextAndParticles(root);
  AddFadeBand(root);
  SetWorldLayer(root);
  return root;
}

}  // namespace engine
