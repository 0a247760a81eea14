/*
 * Builds a theme's meshes and effects as child objects on the Background layer and keeps them in
 * step with the camera and the orb. Init has to come first: it looks up the property ids, stores
 * the camera and applies the default theme. ApplyTheme then swaps themes by destroying the old
 * objects and refilling the lists of renderers, materials and effects, which UpdateBackground
 * walks on each call. The level start and completion calls only tween m_falloff; the next update
 * carries its value into the materials.
 */
#include "level/view/background.h"

#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"
#include "level/orb/player.h"
#include "level/music/song_manager.h"
#include "level/blobs/theme.h"
#include "util/layers.h"
#include "app/logging.h"
#include "util/sound/sound.h"

using engine::Vec2;
using engine::Vec3;

namespace {

using L = Qel::Layers;

// The whole subtree on the Background layer, which only the background camera draws (effects make
// their emitters as children of their own).
void SetLayerRecursively(engine::SceneObject* object, int layer) {
  object->SetLayer(layer);
  for (int i = 0; i < object->ChildCount(); ++i) SetLayerRecursively(object->GetChild(i), layer);
}

// The quad is centred on its origin, with uv 0..1 from the bottom left: a size of 4 by 2 puts the
// corners at x -2 and 2 and y -1 and 1.
engine::Mesh Quad(Vec2 size) {
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  engine::Mesh mesh;
  mesh.AddQuad({{-hx, -hy, 0.0f}, {0.0f, 0.0f}}, {{hx, -hy, 0.0f}, {1.0f, 0.0f}}, {{hx, hy, 0.0f}, {1.0f, 1.0f}},
               {{-hx, hy, 0.0f}, {0.0f, 1.0f}});
  mesh.MarkChanged();
  return mesh;
}

// A missing texture is logged and replaced by the placeholder, so the rest of the theme still gets
// built.
std::shared_ptr<engine::Texture> ThemeTexture(const std::string& name, const std::string& themeId) {
  if (engine::TextureLibrary::Has(name)) return engine::TextureLibrary::Get(name);
  Qel::Logging::LogError("Background: texture " + name + " of theme " + themeId + " is missing");
  return engine::TextureLibrary::Placeholder();
}

}  // namespace

void Background::RegisterBuilder() { engine::Resources::RegisterBuilder(RESOURCE, &Background::Build); }

// Makes only the bare object and its component; the camera and the first theme arrive with Init.
engine::SceneObject* Background::Build(engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create("Background", parent);
  root->SetLayer(L::Background);
  root->AddComponent<Background>();
  return root;
}

// The ids must be known before ApplyTheme at the end, because InstantiateTheme uses them to set
// the falloff and to sort effects into the position lists.
void Background::Init(engine::SceneObject* camera, float halfHeightProportion) {
  m_idPlayerPos = engine::Material::PropertyToID(PLAYER_POSITION);
  m_idCameraPos = engine::Material::PropertyToID(CAMERA_POSITION);
  m_idOrigin = engine::Material::PropertyToID(ORIGIN);
  m_idFalloff = engine::Material::PropertyToID(FALLOFF);
  m_camera = camera;
  m_halfHeightProportion = halfHeightProportion;
  m_trackCamera = false;
  m_falloff = FALLOFF_ZOOMED_OUT;
  ApplyTheme(DEFAULT_THEME);
}

// UpdateBackground goes through the reference, not the raw pointer, since the orb can be destroyed
// while the background lives on.
void Background::SetPlayer(Player* player) {
  m_player = player;
  m_playerRef = player;
}

// --- themes ---------------------------------------------------------------------------------

void Background::ApplyTheme(const std::string& themeId) {
  // An empty id means the default theme. Asking for the theme already shown does nothing, so its
  // sound and effects don't restart.
  const std::string id = themeId.empty() ? std::string(DEFAULT_THEME) : themeId;
  if (id == m_currentThemeId) return;
  std::optional<Theme> theme = Theme::Load(id);
  if (!theme) {
    // Nothing has been torn down yet, so a theme that fails to load leaves the current one on
    // show.
    Qel::Logging::LogError(id + " theme not found.");
    return;
  }
  // The new id is set early because InstantiateTheme names it in missing-texture errors.
  // RemoveTheme still needs the old id and finds it in m_lastTheme, which changes last.
  m_currentThemeId = id;
  RemoveTheme();
  Qel::Sound::Play(id, 1.0f);  // the theme's ambience
  if (m_songManager) m_songManager->UpdateMusicLayer(id);
  InstantiateTheme(*theme);
  m_lastTheme = id;
}

// The lists hold plain pointers to the theme's objects and their components, so they are emptied
// together with the objects. Before the first theme m_lastTheme is empty and there is no sound to
// stop.
void Background::RemoveTheme() {
  if (!m_lastTheme.empty()) Qel::Sound::StopAllNamed(m_lastTheme);
  for (engine::SceneObject* o : m_themeObjects) engine::Destroy(o);
  m_themeObjects.clear();
  m_visualEffects.clear();
  m_meshRenderers.clear();
  m_playerPosEffects.clear();
  m_cameraPosEffects.clear();
  m_backgroundMaterials.clear();
}

// The theme's children in drawing order: its meshes first (the first is the backdrop, at the very
// back), then its effects; each one's place in that list is its sorting order.
void Background::InstantiateTheme(const Theme& theme) {
  const int sortingLayer = static_cast<int>(L::SortingLayerIds::Background);
  // The index runs on through both loops: two meshes get orders 0 and 1, and three effects then
  // get 2, 3 and 4.
  int siblingIndex = 0;
  for (size_t i = 0; i < theme.m_meshes.size(); ++i) {
    const ThemeMesh& source = theme.m_meshes[i];
    engine::SceneObject* o = engine::SceneObject::Create("themeMesh" + std::to_string(i), GetSceneObject());
    o->GetTransform().SetLocalPosition(source.m_position);
    o->AddComponent<engine::MeshFilter>()->SetMesh(Quad(source.m_size));
    // Each mesh has its own material, as texture and colour differ per mesh; an empty shader name
    // falls back to the sprite shader.
    auto material = std::make_shared<engine::Material>(
        source.m_shader.empty() ? std::string(engine::shaders::SPRITE) : source.m_shader, engine::BlendMode::Alpha);
    material->SetMainTexture(ThemeTexture(source.m_texture, m_currentThemeId));
    material->SetColor(source.m_color);
    material->SetFloat(m_idFalloff, m_falloff);
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->SetSortingLayer(sortingLayer);
    renderer->SetSortingOrder(siblingIndex++);
    SetLayerRecursively(o, L::Background);
    m_meshRenderers.push_back(renderer);
    m_backgroundMaterials.push_back(std::move(material));
    m_themeObjects.push_back(o);
  }
  for (size_t i = 0; i < theme.m_effects.size(); ++i) {
    const ThemeEffect& source = theme.m_effects[i];
    engine::SceneObject* o = engine::SceneObject::Create("themeEffect" + std::to_string(i), GetSceneObject());
    o->GetTransform().SetLocalPosition(source.m_position);
    auto* effect = o->AddComponent<engine::VisualEffect>(source.m_effect);
    effect->SetSortingLayer(sortingLayer);
    effect->SetSortingOrder(siblingIndex++);
    SetLayerRecursively(o, L::Background);
    // An effect may take the position as a 3D or a 2D property, and may be in both position lists.
    if (effect->HasVector3(m_idPlayerPos) || effect->HasVector2(m_idPlayerPos)) m_playerPosEffects.push_back(effect);
    if (effect->HasVector3(m_idCameraPos) || effect->HasVector2(m_idCameraPos)) m_cameraPosEffects.push_back(effect);
    m_visualEffects.push_back(effect);
    m_themeObjects.push_back(o);
  }
}

// --- per frame ------------------------------------------------------------------------------

void Background::UpdateBackground() {
  if (Player* orb = m_playerRef.Get()) {
    const Vec2 p = orb->Position();
    FeedPosition(m_playerPosEffects, m_idPlayerPos, {p.x, p.y, 0.0f});
  }
  const Vec3 camera = m_camera ? m_camera->GetTransform().Position() : Vec3{};
  if (m_camera) FeedPosition(m_cameraPosEffects, m_idCameraPos, camera);
  for (const auto& material : m_backgroundMaterials) material->SetFloat(m_idFalloff, m_falloff);
  if (engine::Renderer* renderer = engine::Renderer::Current()) {
    const Vec3 origin = GetTransform().Position();
    renderer->SetGlobalVector(ORIGIN, {origin.x, origin.y, origin.z, 0.0f});
  }
  // While tracking, the root follows the camera less the start offset: a camera at (10, 4) with an
  // offset of (2, 1) puts it at (8, 3).
  if (m_trackCamera && m_camera)
    GetTransform().SetPosition({camera.x - m_levelStartOffset.x, camera.y - m_levelStartOffset.y, 0.0f});
  // This comes after the root's move, which carries the backdrop along. Only the first mesh is
  // centred on the camera and scaled; its depth is kept.
  if (m_camera && !m_meshRenderers.empty()) {
    engine::Transform& backdrop = m_meshRenderers.front()->GetTransform();
    const float depth = backdrop.Position().z;
    backdrop.SetPosition({camera.x, camera.y, depth});
    m_scale = BackdropScale(depth, camera.z, m_halfHeightProportion);
    backdrop.SetLocalScale({m_scale, m_scale, m_scale});
  }
}

// The 3D property is preferred, and z is dropped for a 2D one. The else branch relies on the lists
// holding only effects that have one of the two.
void Background::FeedPosition(const std::vector<engine::VisualEffect*>& effects, int id, Vec3 position) {
  for (engine::VisualEffect* effect : effects) {
    if (effect->HasVector3(id)) effect->SetVector3(id, position);
    else effect->SetVector2(id, {position.x, position.y});
  }
}

// With the backdrop at depth 20, the camera at -10 and a proportion of 0.5, the distance is 30 and
// the scale 2 x 30 x 0.5 = 30. The backdrop must lie beyond the camera, or the scale is not
// positive.
float Background::BackdropScale(float backdropDepth, float cameraDepth, float halfHeightProportion) {
  return 2.0f * (backdropDepth - cameraDepth) * halfHeightProportion;
}

// --- falloff and placement ------------------------------------------------------------------

void Background::OnLevelStart(float time) { TweenFalloff(FALLOFF_ZOOMED_OUT, FALLOFF_ZOOMED_IN, time); }

void Background::OnLevelComplete(float time) { TweenFalloff(FALLOFF_ZOOMED_IN, FALLOFF_ZOOMED_OUT, time); }

// The old tween is killed first, so that two never write m_falloff at once. The new one begins at
// `from`, not at the value reached so far. Without a positive time or a tween engine the end value
// is set at once.
void Background::TweenFalloff(float from, float to, float time) {
  engine::SceneObject* self = GetSceneObject();
  if (engine::TweenEngine::Current()) engine::Tweens().Kill(self);
  if (!(time > 0.0f) || !engine::TweenEngine::Current()) {
    m_falloff = to;
    return;
  }
  m_falloff = from;
  engine::Tweens().Value(self, from, to, time, [this](float v) { m_falloff = v; });
}

// With tracking on and a camera set, the next UpdateBackground moves the root away from the origin
// again.
void Background::ResetMesh() { GetTransform().SetPosition({0.0f, 0.0f, 0.0f}); }
