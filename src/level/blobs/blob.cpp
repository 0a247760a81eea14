/*
 * Builds and animates one blob of a level: a mesh and a polygon collider made from its closed
 * spline, then its appearance, its lighting up and its glows. Init comes first, because it makes
 * the mesh, material and collider and leaves the blob hidden; Appear then shows it, and the first
 * touch completes it for good. The effects share one material colour and run largely as tweens on
 * the mesh object, so an effect has to kill, or give way to, what already runs there. Update
 * drives the repeated ripple and moves the track glow's emitter.
 */
#include "level/blobs/blob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/blobs/level.h"
#include "level/blobs/level_limits.h"
#include "level/blobs/mesh_utils.h"
#include "level/music/song_manager.h"
#include "util/entities/entity_manager.h"
#include "util/layers.h"
#include "util/tweening/animation_utils.h"

using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

// Shared by all blobs; while it is null, ripples are skipped.
Qel::Entities::EntityManager* Blob::s_entityManager = nullptr;
std::function<void(Blob*)> Blob::s_onDetatch;

namespace {

constexpr float STARTING_COLOR_SECONDS = 0.2f;
constexpr float APPEAR_SCALE_SECONDS = 0.8f;
constexpr float APPEAR_START_SCALE = 0.5f;
constexpr float FINAL_GLOW_SECONDS = 0.5f;
constexpr float FLASH_BRIGHTNESS = 8.0f;
constexpr float SLOW_GLOW_SECONDS = 1.5f;
constexpr float SLOW_GLOW_RETURN_DELAY = 1.6f;
constexpr float MAX_OVERSHOOT_LENGTH = 50.0f;  // world units

// A colour whose brightness does not depend on its hue: `color` x k / (r + g + b), alpha 1.
Rgba Brightened(Rgba color, float k) {
  // The floor of 0.1 avoids dividing by zero for black, which stays black. With k = 8, (0.5, 0.25,
  // 0.25) becomes (4, 2, 2) and pure red becomes (8, 0, 0): the channels sum to 8 both times.
  float s = std::max(color.r + color.g + color.b, 0.1f);
  Rgba out = color * (k / s);
  out.a = 1.0f;
  return out;
}

}  // namespace

float Blob::AppearOvershoot(float splineLength) {
  // A spline of 25 units gives 0.5; from 50 units on, the result no longer changes.
  float progress = std::clamp(splineLength / MAX_OVERSHOOT_LENGTH, 0.0f, 1.0f);
  // A NaN length passes through std::clamp unchanged, since its comparisons are all false, so it
  // is treated as zero length here.
  if (std::isnan(progress)) progress = 0.0f;
  return Qel::AnimationUtils::DoTweenFunc(Qel::EaseKind::easeOutCubic, 2.0f, 0.1f, progress);
}

int Blob::ColliderPointCount(float splineLength) {
  // NaN, infinite, zero and negative lengths all give no points.
  if (!std::isfinite(splineLength) || splineLength <= 0.0f) return 0;
  // Capped before the conversion: a far-off point would otherwise ask for billions of points (and
  // a length past the int range is undefined to convert). The loader refuses such levels anyway.
  const float whole = std::floor(std::min(splineLength, LevelLimits::MAX_BLOB_LENGTH));
  // Only whole units count: 12.7 is sampled as 12, and a spline shorter than one unit gets no
  // collider points at all.
  return static_cast<int>(whole) * COLLIDER_POINTS_PER_UNIT;
}

std::vector<Vec2> Blob::ColliderOutline(const engine::ClosedSpline& spline, float splineLength) {
  const int n = ColliderPointCount(splineLength);
  std::vector<Vec2> path;
  path.reserve(static_cast<size_t>(n));
  // i / n stops short of 1, so the closed spline's start is not repeated as its last point: n = 4
  // samples 0, 0.25, 0.5 and 0.75.
  for (int i = 0; i < n; ++i) path.push_back(spline.PositionAt(static_cast<float>(i) / static_cast<float>(n)));
  return path;
}

void Blob::Init(Level* level, std::shared_ptr<engine::Material> material) {
  m_level = level;
  if (!material) {
    engine::Log::Error("Blob " + Describe() + ": no material given, using a plain blob material");
    material = std::make_shared<engine::Material>("Blob");
  }
  // Must run before the rest of Init: it sets m_renderer, finds m_spline and looks up the
  // m_litAmount property id, all used below.
  GenerateMesh(material, false);
  if (m_renderer) {
    // Each blob gets its own copy, so changing its colour or lit amount does not recolour others
    // built from the same material.
    m_renderer->SetSharedMaterial(std::make_shared<engine::Material>(*material));
    m_renderer->GetMaterial()->SetColor(m_color);
    m_renderer->GetMaterial()->SetFloat(m_litAmount, 0.0f);
  }

  // Kept because Appear later derives its overshoot from it.
  m_splineLength = m_spline ? m_spline->LengthWorld() : 0.0f;

  std::vector<Vec2> path = m_spline ? ColliderOutline(m_spline->Spline(), m_splineLength) : std::vector<Vec2>{};
  const size_t n = path.size();
  m_collider = GetSceneObject()->GetComponent<engine::PolygonCollider2D>();
  if (!m_collider) m_collider = GetSceneObject()->AddComponent<engine::PolygonCollider2D>();
  // Off before the path goes in, so no fixtures are made only to be taken down again (Box2D's
  // broad phase pays for every proxy removed before the world first steps).
  m_collider->SetEnabled(false);
  // Fewer than three points enclose no area, so no path is set for them.
  if (n >= 3) m_collider->SetPath(std::move(path));

  // The blob stays hidden until Appear or SetCompleted enables the renderer; IsAppeared reads that
  // same flag.
  if (m_renderer) m_renderer->SetEnabled(false);

  m_color.a = 1.0f;
  m_colorId = engine::Material::PropertyToID(EFFECT_COLOR);
  m_finishedFade = false;
  m_initialized = true;
}

// Looks for an existing child by name before making one, so a repeated call reuses the mesh
// object. The preview has a name of its own and does not take the place of the real mesh.
void Blob::GenerateMesh(const std::shared_ptr<engine::Material>& material, bool isPreview) {
  engine::SceneObject* self = GetSceneObject();
  const char* meshName = isPreview ? PREVIEW_MESH_OBJECT : MESH_OBJECT;
  engine::SceneObject* meshObject = self->Find(meshName);
  if (meshObject) {
    m_filter = meshObject->GetComponent<engine::MeshFilter>();
    m_renderer = meshObject->GetComponent<engine::MeshRenderer>();
    meshObject->GetTransform().SetLocalPosition({});
    meshObject->GetTransform().SetLocalRotation(engine::Quat::Identity());
  } else {
    meshObject = engine::SceneObject::Create(meshName, self);
    meshObject->GetTransform().SetLocalPosition({});
  }
  // A child that was found may lack either component, so each is checked separately from the
  // object.
  if (!m_filter) m_filter = meshObject->AddComponent<engine::MeshFilter>();
  if (!m_renderer) {
    m_renderer = meshObject->AddComponent<engine::MeshRenderer>();
    if (material) m_renderer->SetSharedMaterial(std::make_shared<engine::Material>(*material));
  }

  // The material may be null here, and then a newly made renderer has none to colour.
  if (m_renderer->SharedMaterial()) m_renderer->GetMaterial()->SetColor(m_color);
  m_renderer->SetSortingLayer(static_cast<int>(Qel::Layers::SortingLayerIds::Level));
  meshObject->SetLayer(Qel::Layers::Track);

  AssignSpline();
  if (m_spline && m_spline->ControlPointCount() > 2) {
    std::shared_ptr<engine::Mesh> mesh = MeshUtils::GenerateMesh(m_spline->Spline(), m_maxAngle, m_maxDistance,
                                                                 Describe());
    if (mesh) m_filter->SetSharedMesh(std::move(mesh));
    meshObject->GetTransform().SetLocalPosition({});
  }  // fewer points: no mesh (the filter keeps what it had); the level loader reports such blobs
  m_litAmount = engine::Material::PropertyToID(LIT_AMOUNT);

  // A preview never gets a glow effect, and a blob that already has one keeps it instead of
  // gaining a second.
  if (isPreview || !m_renderer || m_vfx) return;
  // The track effect's asset is given the first time the glow shows (EnsureTrackEffect): reading
  // it for every blob at load would cost more than the meshes of a small level.
  m_vfx = meshObject->AddComponent<engine::VisualEffect>();
  m_vfx->Stop();
  m_vfx->SetSortingLayer(static_cast<int>(Qel::Layers::SortingLayerIds::Level));
}

// The effect layer has no mesh property: the glow is steered along the edge by its "position"
// (UpdateTrackGlow) instead of sampling the mesh.
void Blob::EnsureTrackEffect() {
  // Does its work once: as soon as the effect has an asset, later calls return here. Without a
  // level, or with no effect named by it, the glow stays without an asset.
  if (!m_vfx || m_vfx->HasAsset() || !m_level || m_level->TrackEffect().empty()) return;
  m_vfx->SetAsset(m_level->TrackEffect());
  // Left stopped; DoFinalGlow plays it after setting the colour and the start position.
  m_vfx->Stop();
}

void Blob::ResetDetail() {
  m_maxAngle = DEFAULT_ANGLE;
  m_maxDistance = DEFAULT_DISTANCE;
}

void Blob::AssignSpline() {
  if (!m_spline) m_spline = GetSceneObject()->GetComponent<engine::SplineComponent>();
}

engine::SceneObject* Blob::MeshObject() const { return m_renderer ? m_renderer->GetSceneObject() : nullptr; }

// The renderer's bounds walk every vertex, so they are kept until the mesh or its placement
// changes (in play a level stands still, and the sweep asks ten blobs a frame).
engine::Rect Blob::Bounds() const {
  if (!m_renderer) return {};
  const engine::Mesh* mesh = m_filter ? m_filter->SharedMesh().get() : nullptr;
  const engine::Mat4& placement = m_renderer->GetTransform().LocalToWorldMatrix();
  const uint64_t version = mesh ? mesh->Version() : 0;
  // The matrix is compared byte by byte, so any change of position, rotation or scale counts. A
  // harmless difference such as 0.0 against -0.0 only costs one recalculation.
  if (!m_boundsValid || mesh != m_boundsMesh || version != m_boundsMeshVersion ||
      std::memcmp(&placement, &m_boundsPlacement, sizeof(engine::Mat4)) != 0) {
    m_bounds = m_renderer->WorldBounds();
    m_boundsMesh = mesh;
    m_boundsMeshVersion = version;
    m_boundsPlacement = placement;
    m_boundsValid = true;
  }
  return m_bounds;
}

Vec2 Blob::Position() const {
  Vec3 p = GetTransform().Position();
  return {p.x, p.y};
}

bool Blob::IsAppeared() const { return m_renderer && m_renderer->Enabled(); }

Rgba Blob::MaterialColor() const {
  if (!m_renderer || !m_renderer->SharedMaterial()) return Rgba::Clear();
  return m_renderer->SharedMaterial()->Color();
}

void Blob::SetMaterialColor(Rgba color) {
  if (m_renderer && m_renderer->SharedMaterial()) m_renderer->GetMaterial()->SetColor(color);
}

SongManager* Blob::Songs() const { return m_level ? m_level->GetSongManager() : nullptr; }

std::string Blob::Describe() const {
  std::string name = GetSceneObject() ? GetSceneObject()->Name() : "?";
  const engine::SceneObject* parent = GetSceneObject() ? GetSceneObject()->Parent() : nullptr;
  return parent ? parent->Name() + "/" + name : name;
}

// Everything before the wait happens at once: the mesh shrinks to half size and turns clear, and
// the collider goes live. The blob can therefore be touched during the delay, before it is
// visible.
engine::Sequence Blob::Appear(float delay, bool playSound) {
  const float overshoot = AppearOvershoot(m_splineLength);
  engine::SceneObject* meshObject = MeshObject();
  if (meshObject) meshObject->GetTransform().SetLocalScale(Vec3::One() * APPEAR_START_SCALE);
  SetMaterialColor(Rgba::Clear());
  if (m_collider) m_collider->SetEnabled(true);
  m_isCloseToPlayer = true;
  if (playSound && Songs()) Songs()->PlayNote(SongManager::NoteType::APPEAR, delay);

  co_await engine::WaitForSeconds(delay);

  // A touch during the delay has already completed the blob; starting these tweens then would
  // overwrite its lighting up and its full scale.
  if (!m_isCompleted) {
    engine::Tweens().Value(meshObject, 0.0f, 1.0f, STARTING_COLOR_SECONDS, [this](float p) { SetStartingColor(p); });
    if (meshObject)
      engine::Tweens()
          .Scale(meshObject, Vec3::One(), APPEAR_SCALE_SECONDS)
          .SetEase(engine::Ease::OutElastic)
          .SetOvershoot(overshoot);
    DoRipple();
    // The first ripple is made just above, so Update's next one comes a full interval later.
    m_attractTimer = ATTRACT_SECONDS;
  }
  if (m_renderer) m_renderer->SetEnabled(true);
}

void Blob::SetStartingColor(float prog) {
  SetMaterialColor(Rgba::Lerp(Rgba::Clear(), DARK, std::clamp(prog, 0.0f, 1.0f)));
}

// Colour follows the square of the progress, so it starts slowly: at 0.5 it is a quarter of the
// way from DARK to the lit colour. The lit amount takes the progress unsquared.
void Blob::SetChargeAmount(float prog) {
  float c = std::clamp(prog * prog, 0.0f, 1.0f);
  Rgba lit = (m_color + LIGHT) * 0.5f;
  Rgba color = Rgba::Lerp(DARK, lit, c);
  color.a = 1.0f;
  SetMaterialColor(color);
  if (m_renderer && m_renderer->SharedMaterial()) m_renderer->GetMaterial()->SetFloat(m_litAmount, prog);
}

// Only the first touch has an effect. Running tweens are killed first so that the appearance
// cannot go on writing colour or scale over the lighting up.
void Blob::SetTouched(bool debugComplete, bool /*forced*/) {
  if (m_isCompleted) return;
  engine::Tweens().Kill(GetSceneObject());
  if (MeshObject()) engine::Tweens().Kill(MeshObject());
  // The lighting up and the level's callback get the same time, so they agree on the beat; without
  // a song manager it is 0 and the blob lights without waiting.
  const float t = Songs() ? Songs()->GetTimeUntilNextBeat(1) : 0.0f;
  engine::StartSequence(MeshObject() ? MeshObject() : GetSceneObject(), CoLightUp(t));
  // Set before SetCompleted calls the level, so a touch made from that callback returns at the
  // top.
  m_isCompleted = true;
  SetCompleted(debugComplete, t);
}

// Also enables the renderer and collider, because the blob may not have appeared yet. With
// debugComplete the level is not told.
void Blob::SetCompleted(bool debugComplete, float t) {
  if (m_renderer) m_renderer->SetEnabled(true);
  if (m_collider) m_collider->SetEnabled(true);
  if (m_renderer && m_renderer->SharedMaterial())
    m_renderer->GetMaterial()->SetFloat(m_litAmount, EDGE_BRIGHTNESS_COMPLETE);
  if (engine::SceneObject* meshObject = MeshObject()) {
    engine::Tweens().Kill(meshObject);
    // The killed tween may have stopped partway through its elastic scaling, so the full size is
    // set directly.
    meshObject->GetTransform().SetLocalScale(Vec3::One());
  }
  if (!debugComplete && m_level) m_level->OnCompletedBlob(this, t);
}

// Lights over `time` seconds, so the blob is fully lit on the frame the beat falls in. The frame
// time is added after each wait: the frame the landing happened in is already over, and counting it
// would finish one frame before the beat.
engine::Sequence Blob::CoLightUp(float time) {
  if (m_renderer && m_renderer->SharedMaterial())
    m_renderer->GetMaterial()->SetFloat(m_litAmount, EDGE_BRIGHTNESS_COMPLETE);
  float prog = 0.0f;
  float elapsed = 0.0f;
  // A time of 0 skips the loop. With 1 second and frames of 0.25, the charge is set to 0, 0.25,
  // 0.5 and 0.75, and after the fourth wait the line below the loop sets 1.
  while (time > 0.0f && prog < 1.0f) {
    SetChargeAmount(prog);
    co_await engine::NextFrame();
    elapsed += engine::Time::DeltaTime();
    prog = elapsed / time;
  }
  SetChargeAmount(1.0f);
  DoFinalGlow(FINAL_GLOW_SECONDS, true);
  co_await engine::WaitForSeconds(FINAL_GLOW_SECONDS);
  // Becomes true only once the final glow has had its full time, not at the touch.
  m_finishedFade = true;
}

void Blob::DoFinalGlow(float time, bool showEffects) {
  engine::SceneObject* meshObject = MeshObject();
  if (!meshObject) return;
  // An older colour tween would otherwise keep writing to the same material during the flash.
  engine::Tweens().Kill(meshObject);
  const Rgba flash = Brightened(m_color, FLASH_BRIGHTNESS);
  SetMaterialColor(flash);
  engine::Tweens().Value(meshObject, flash, m_color, time, [this](Rgba c) { SetMaterialColor(c); });
  if (showEffects && m_vfx) {
    // The asset has to be in place before the effect is asked below whether its colour is a
    // four-part property.
    EnsureTrackEffect();
    engine::Vec4 glow{2.0f * m_color.r, 2.0f * m_color.g, 2.0f * m_color.b, 1.0f};
    if (m_vfx->HasVector4(m_colorId)) m_vfx->SetVector4(m_colorId, glow);
    else m_vfx->SetVector3(m_colorId, {glow.x, glow.y, glow.z});
    m_trackGlowTimer = TRACK_GLOW_SECONDS;
    // A zero step puts the emitter at the start of the edge before the effect plays.
    UpdateTrackGlow(0.0f);
    m_vfx->Play();
  }
}

void Blob::DoSlowGlow() {
  engine::SceneObject* meshObject = MeshObject();
  // Gives way to any tween on the mesh object, so slow glows do not stack or disturb an appearance
  // or a final glow.
  if (!meshObject || engine::Tweens().IsTweening(meshObject)) return;
  const float k = engine::Random::Range(2.0f, 4.0f);
  const Rgba bright = Brightened(m_color, k);
  const Rgba base = m_color;
  engine::Tweens().Value(meshObject, MaterialColor(), bright, SLOW_GLOW_SECONDS, [this](Rgba c) { SetMaterialColor(c); });
  // Both tweens are created now: the first brightens until 1.5 s, the colour holds for 0.1 s, and
  // this one fades it back from 1.6 s to 3.1 s.
  engine::Tweens()
      .Value(meshObject, bright, base, SLOW_GLOW_SECONDS, [this](Rgba c) { SetMaterialColor(c); })
      .SetDelay(SLOW_GLOW_RETURN_DELAY);
}

void Blob::DisablePhysics() {
  if (m_collider) m_collider->SetEnabled(false);
}

// Attaching counts as an ordinary touch, so the level is told of the completion.
void Blob::OnAttach() { SetTouched(false, false); }

void Blob::OnDetatch() {
  if (s_onDetatch) s_onDetatch(this);
}

void Blob::DoRipple() {
  if (!s_entityManager || !s_entityManager->DoesEntityExist(RIPPLE_ENTITY, "")) return;
  Vec2 p = Position();
  s_entityManager->Spawn(RIPPLE_ENTITY, "", Vec3{p.x, p.y, 0.0f}, engine::Quat::Identity());
}

void Blob::Update() {
  const float dt = engine::Time::DeltaTime();
  UpdateAttract(dt);
  UpdateTrackGlow(dt);
}

void Blob::UpdateAttract(float dt) {
  if (!m_initialized || !IsAppeared() || m_isCompleted) return;
  if (m_attractTimer <= 0.0f) {
    DoRipple();
    // Added rather than assigned, so the time by which a frame overran is taken off the next
    // interval and the ripples do not drift later.
    m_attractTimer += ATTRACT_SECONDS;
  }
  m_attractTimer -= dt;
}

// Moves the track glow's emitter once round the edge while it runs.
void Blob::UpdateTrackGlow(float dt) {
  if (m_trackGlowTimer <= 0.0f || !m_vfx || !m_spline) return;
  // Stopping at zero keeps the progress at 1 or less, so a long last frame ends exactly at the
  // full length; the next call returns early.
  m_trackGlowTimer = std::max(m_trackGlowTimer - dt, 0.0f);
  const float progress = 1.0f - m_trackGlowTimer / TRACK_GLOW_SECONDS;
  // Progress is a share of the edge's length, so the emitter moves at an even speed: with half the
  // time left it is halfway round.
  Vec2 p = m_spline->PositionAtDistanceWorld(progress * m_spline->LengthWorld());
  m_vfx->SetVector3(EFFECT_POSITION, {p.x, p.y, 0.0f});
}
