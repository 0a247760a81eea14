/*
 * Moves the main camera according to its mode, shows the themed backdrop through a small render
 * texture on a quad behind the level, and runs the screen fades. Build assembles the cameras,
 * quads and faders; Init must follow, since it measures the screen, makes the texture and sets the
 * flag without which LateUpdate moves nothing. LateUpdate then runs the current mode's step,
 * refreshes the visible rectangle and finally updates the background from the camera's new place.
 * Tweened moves run in STATIC mode, which has no step of its own to overwrite them. The framing
 * arithmetic at the end works on its parameters alone and changes no state.
 */
#include "level/view/game_camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture.h"
#include "level/view/background.h"
#include "lifecycle/game_qel.h"
#include "level/blobs/blob.h"
#include "level/blobs/blob_edge_render.h"
#include "level/blobs/level.h"
#include "util/extensions/extensions_float.h"
#include "util/layers.h"
#include "util/sound/sound.h"
#include "util/tweening/animation_utils.h"

using engine::Rect;
using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

// The camera that last hooked Blob::s_onDetatch. OnDestroy compares against it, so an old camera
// destroyed late doesn't unhook a newer one.
GameCamera* GameCamera::s_detachOwner = nullptr;

namespace {

// The background quad hangs this far in front of the camera (world units), behind anything a level
// or a screen puts at depth 0, and is drawn first of everything the main camera sees.
constexpr float BACKGROUND_QUAD_DISTANCE = 500.0f;
constexpr int BACKGROUND_QUAD_ORDER = -32000;
// The fade quads sit just beyond the near plane and overlap the view's edges by this factor.
constexpr float FADER_DISTANCE = 1.0f;  // world units
constexpr float FADER_MARGIN = 1.25f;
// Far plane of the cameras: the zoomed-out map and the reveal of the largest level stay inside.
constexpr float NEAR_PLANE = 0.3f;
// It must also stay beyond BACKGROUND_QUAD_DISTANCE, or the backdrop's quad would be clipped away.
constexpr float FAR_PLANE = 1000.0f;
// Each side is divided by this: a 1920 by 1080 screen gets a 640 by 360 texture.
constexpr int BACKGROUND_TEXTURE_DIVISOR = 3;

// In play the lead and zoom move this fraction of the way per frame; the zoom returns faster.
constexpr float LEAD_RATE = 0.1f;
constexpr float ZOOM_RETURN_RATE = 0.2f;
// A docked blob smaller than this many normal half-extents draws the view halfway to its centre.
constexpr float SMALL_BLOB_EXTENTS = 1.5f;
// After the level, the coast loses this share of its speed per frame.
constexpr float COAST_RETENTION = 0.98f;
// The prize machine: the nearest and the farthest view, the ball's |x| that stops the zoom beyond
// PRIZE_MAX_DISTANCE, the dead zone around the machine's depth and the per-frame rates.
constexpr float PRIZE_BALL_OFFSET = -2.5f;
constexpr float PRIZE_NEAREST = -16.0f;
constexpr float PRIZE_CENTRE_X = 4.5f;
constexpr float PRIZE_EDGE_X = 9.0f;
constexpr float PRIZE_DEAD_ZONE = 3.5f;
constexpr float PRIZE_ZOOM_IN_RATE = 0.01f;
constexpr float PRIZE_ZOOM_OUT_RATE = 0.02f;
constexpr float EXTRA_OUT_FACTOR = 1.5f;
// The reveal raises the box by this share of its height, and adds this share of the grown height.
constexpr float REVEAL_RAISE = 0.04f;
constexpr float REVEAL_EXTRA_HEIGHT = 0.3f;
constexpr float INITIAL_FADE_SECONDS = 1.0f;

constexpr const char* FADE_SOUND = "transition";
constexpr const char* ZONE_FADE_SOUND = "fastSlide";
constexpr float ZONE_FADE_VOLUME = 0.5f;
constexpr Rgba FADE_CLEAR{1.0f, 1.0f, 1.0f, 0.0f};
constexpr Rgba FADE_FULL{3.0f, 3.0f, 3.0f, 3.0f};  // over-bright white, bloomed
constexpr Rgba ZONE_CLEAR{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Rgba ZONE_FULL{0.0f, 0.0f, 0.0f, 1.0f};

// Half the view's extent per unit of distance: 60 degrees give tan(30) = 0.577, so 10 units away
// the view reaches 5.77 from its middle.
float TanHalf(float degrees) { return std::tan(degrees * engine::DEG2RAD * 0.5f); }

// Covers a share of the way that is left, so repeated steps slow down near the goal: from 0 to 10
// at 0.1 gives 1, then 1.9, then 2.71.
Vec2 Towards(Vec2 from, Vec2 to, float fraction) { return from + (to - from) * fraction; }
float Towards(float from, float to, float fraction) { return from + (to - from) * fraction; }

// A 1 x 1 quad centred on its object, uv 0..1 from the bottom-left.
engine::Mesh UnitQuad() {
  engine::Mesh mesh;
  mesh.AddQuad({{-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f}}, {{0.5f, -0.5f, 0.0f}, {1.0f, 0.0f}},
               {{0.5f, 0.5f, 0.0f}, {1.0f, 1.0f}}, {{-0.5f, 0.5f, 0.0f}, {0.0f, 1.0f}});
  mesh.MarkChanged();
  return mesh;
}

// As a child at a fixed local depth the quad moves with its parent, so fitting it to the view is
// only a matter of scale.
engine::MeshRenderer* MakeQuad(engine::SceneObject* parent, const std::string& name, float distance,
                               std::shared_ptr<engine::Material> material) {
  engine::SceneObject* o = engine::SceneObject::Create(name, parent);
  o->GetTransform().SetLocalPosition({0.0f, 0.0f, distance});
  o->AddComponent<engine::MeshFilter>()->SetMesh(UnitQuad());
  auto* renderer = o->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(std::move(material));
  return renderer;
}

// Each fader has a material of its own, so colouring one leaves the others alone. It starts clear
// and disabled; the code that begins a fade has to enable it.
engine::MeshRenderer* MakeFader(engine::SceneObject* parent, const std::string& name) {
  auto material = std::make_shared<engine::Material>(std::string(engine::shaders::UNLIT_COLOR), engine::BlendMode::Alpha);
  material->SetColor(Rgba::Clear());
  engine::MeshRenderer* fader = MakeQuad(parent, name, FADER_DISTANCE, std::move(material));
  fader->SetSortingLayer(static_cast<int>(Qel::Layers::SortingLayerIds::Fader));
  fader->SetSortingOrder(0);
  fader->SetEnabled(false);
  return fader;
}

// Gives a second camera the main one's field of view and clip planes, so that their pictures line
// up.
void MatchView(engine::Camera* camera, const engine::Camera& main) {
  if (!camera) return;
  camera->SetFieldOfView(main.FieldOfView());
  camera->SetClipPlanes(main.NearClipPlane(), main.FarClipPlane());
}

// Starts from the struct's defaults and overrides only the keys it finds. A missing resource, a
// document that isn't an object, or an absent or non-numeric key therefore leaves the default in
// place.
GameCameraTuning LoadTuning() {
  GameCameraTuning t;
  std::optional<nlohmann::json> json =
      engine::Resources::Exists(GameCamera::RESOURCE) ? engine::Resources::LoadJson(GameCamera::RESOURCE) : std::nullopt;
  if (!json || !json->is_object()) return t;
  auto read = [&](const char* key, float& into) {
    auto it = json->find(key);
    if (it == json->end()) return;
    if (it->is_number()) into = it->get<float>();
    else engine::Log::Error(std::string(GameCamera::RESOURCE) + ": " + key + " is not a number; kept " + std::to_string(into));
  };
  read("fieldOfView", t.fieldOfView);
  read("drag", t.drag);
  read("freeAnticipation", t.freeAnticipation);
  read("attachedAnticipation", t.attachedAnticipation);
  read("closestBlobZoomDistance", t.closestBlobZoomDistance);
  read("closestBlobMoveFactor", t.closestBlobMoveFactor);
  read("closestBlobZoomFactor", t.closestBlobZoomFactor);
  // The negated test also rejects NaN. The field of view goes into tangents that size the quads
  // and place the camera, so it must stay well formed.
  if (!(t.fieldOfView > 1.0f && t.fieldOfView < 179.0f)) {
    engine::Log::Error(std::string(GameCamera::RESOURCE) + ": fieldOfView " + std::to_string(t.fieldOfView) +
                       " is outside 1..179 degrees; using 60");
    t.fieldOfView = 60.0f;
  }
  // ClosestBlobLead maps over the range from 0 to this distance, which must not be empty.
  if (!(t.closestBlobZoomDistance > 0.0f)) {
    engine::Log::Error(std::string(GameCamera::RESOURCE) + ": closestBlobZoomDistance must be above 0; using 2");
    t.closestBlobZoomDistance = 2.0f;
  }
  return t;
}

// Waits in game time, or in real time while play is paused.
engine::Sequence CoFadeWait(float seconds, bool paused) {
  // With a game instance its own wait is used whatever `paused` says; the engine's two waits serve
  // runs without one.
  if (Qel::GameQel::InstanceQel()) {
    co_await Qel::GameQel::CoSafeWait(seconds);
  } else if (paused) {
    co_await engine::WaitForSecondsRealtime(seconds);
  } else {
    co_await engine::WaitForSeconds(seconds);
  }
}

}  // namespace

// --- building -------------------------------------------------------------------------------

void GameCamera::RegisterBuilder() { engine::Resources::RegisterBuilder(RESOURCE, &GameCamera::Build); }

// Leaves out what depends on the screen: the render texture and the final widths of the quads come
// from RefreshScreenMetrics, which Init calls.
engine::SceneObject* GameCamera::Build(engine::SceneObject* parent) {
  const GameCameraTuning tuning = LoadTuning();
  engine::SceneObject* root = engine::SceneObject::Create("GameCamera", parent);
  root->SetTag("MainCamera");

  auto* camera = root->AddComponent<engine::Camera>();
  camera->SetOrthographic(false);
  camera->SetFieldOfView(tuning.fieldOfView);
  camera->SetClipPlanes(NEAR_PLANE, FAR_PLANE);
  camera->SetHdr(true);
  using L = Qel::Layers;
  // The Background layer is left out because its picture reaches this camera through the quad;
  // drawing the layer here too would show it twice.
  camera->SetCullingMask(engine::Camera::EVERYTHING & ~L::GetMask({L::UI, L::Hidden, L::Background, L::OffScreenRender}));
  camera->SetClearFlags(engine::CameraClearFlags::Color);
  camera->SetBackgroundColor(Rgba::Black());

  auto* self = root->AddComponent<GameCamera>();
  self->m_camera = camera;
  self->m_tuning = tuning;
  // PlayUpdate reads these copies and not m_tuning, so a later change to m_tuning alone doesn't
  // reach it.
  self->m_drag = tuning.drag;
  self->m_freeAnticipation = tuning.freeAnticipation;
  self->m_attachedAnticipation = tuning.attachedAnticipation;
  self->m_closestBlobZoomDistance = tuning.closestBlobZoomDistance;
  self->m_closestBlobMoveFactor = tuning.closestBlobMoveFactor;
  self->m_closestBlobZoomFactor = tuning.closestBlobZoomFactor;

  // The background camera sees only the themed backdrop and draws it, small, into the render
  // texture that the quad behind the level shows (Init makes the texture).
  engine::SceneObject* backgroundCameraObject = engine::SceneObject::Create("backgroundCamera", root);
  self->m_backgroundCamera = backgroundCameraObject->AddComponent<engine::Camera>();
  MatchView(self->m_backgroundCamera, *camera);
  self->m_backgroundCamera->SetCullingMask(L::GetMask({L::Background}));
  self->m_backgroundCamera->SetClearFlags(engine::CameraClearFlags::Color);
  self->m_backgroundCamera->SetBackgroundColor(Rgba::Black());
  self->m_backgroundCamera->SetDepth(-1.0f);

  auto quadMaterial = std::make_shared<engine::Material>(std::string(engine::shaders::SPRITE), engine::BlendMode::Opaque);
  self->m_meshRenderer = MakeQuad(root, "backgroundQuad", BACKGROUND_QUAD_DISTANCE, std::move(quadMaterial));
  self->m_meshRenderer->SetSortingLayer(static_cast<int>(L::SortingLayerIds::Default));
  self->m_meshRenderer->SetSortingOrder(BACKGROUND_QUAD_ORDER);
  // The view's full height at the quad's distance: at 60 degrees 2 x 0.577 x 500, about 577. The
  // width is only provisional here; RefreshScreenMetrics sets it from the aspect.
  const float quadHeight = 2.0f * TanHalf(tuning.fieldOfView) * BACKGROUND_QUAD_DISTANCE;
  self->m_meshRenderer->GetTransform().SetLocalScale({quadHeight, quadHeight, 1.0f});

  self->m_fader = MakeFader(root, "fader");
  self->m_zoneFader = MakeFader(root, "zoneFader");
  self->m_initialFader = MakeFader(root, "initialFader");

  self->m_edgeRender = BlobEdgeRender::CreateRig(root);
  MatchView(self->m_edgeRender->GetCamera(), *camera);
  return root;
}

// --- set-up ---------------------------------------------------------------------------------

void GameCamera::Init() {
  // Build has already set the camera; the lookup serves an object that was put together some other
  // way.
  if (!m_camera) m_camera = GetSceneObject()->GetComponent<engine::Camera>();
  if (!m_camera) {
    engine::Log::Error("GameCamera on " + GetSceneObject()->Name() + ": no main camera, so it cannot start");
    // m_initialized stays false, so the mode steps in LateUpdate don't run.
    return;
  }
  RefreshScreenMetrics();
  SetPosition({0.0f, 0.0f, DREAMCATCHER_DISTANCE});

  if (m_fader) m_fader->SetEnabled(false);
  if (m_zoneFader) m_zoneFader->SetEnabled(false);
  if (m_initialFader) {
    // The view opens black and is held there until DoInitialFade clears it.
    SetFaderColor(m_initialFader, Rgba::Black());
    m_initialFader->SetEnabled(true);
  }

  // The callback is a single static slot, so the last camera to initialise gets it. It captures
  // `this`, which is why OnDestroy has to clear it. m_blob is only compared here, not followed,
  // and other blobs letting go change nothing.
  s_detachOwner = this;
  Blob::s_onDetatch = [this](Blob* blob) {
    if (m_blob == blob) SetTrack(nullptr);
  };
  m_initialized = true;
}

void GameCamera::OnDestroy() {
  if (s_detachOwner != this) return;
  Blob::s_onDetatch = nullptr;
  s_detachOwner = nullptr;
}

// Everything that follows the screen's size: the proportions of the view, the background texture
// and the quads that must cover the view. Taken at Init and again whenever the window changes.
void GameCamera::RefreshScreenMetrics() {
  // LateUpdate compares these four values with the display's to notice a resize.
  m_screenWidth = engine::Display::ScreenWidth();
  m_screenHeight = engine::Display::ScreenHeight();
  m_renderWidth = engine::Display::RenderWidth();
  m_renderHeight = engine::Display::RenderHeight();

  const float widthOverHeight = m_camera->Aspect();
  // m_aspect is height over width, the inverse of the camera's Aspect(): 0.5625 for a 16:9 view.
  // Widths are therefore divided by it.
  m_aspect = 1.0f / widthOverHeight;
  m_halfHeightProportion = TanHalf(m_camera->FieldOfView());
  m_halfWidthProportion = TanHalf(engine::Camera::VerticalToHorizontalFieldOfView(m_camera->FieldOfView(), widthOverHeight));
  // The distance from the middle to a corner, counted in half heights: for 16:9 it is sqrt(1.78 x
  // 1.78 + 1), about 2.04.
  m_hypotenuseRatio = std::sqrt(widthOverHeight * widthOverHeight + 1.0f);

  // The lower limit of 1 keeps the texture valid when a window reports a size below the divisor,
  // even 0.
  const int textureWidth = std::max(1, m_screenWidth / BACKGROUND_TEXTURE_DIVISOR);
  const int textureHeight = std::max(1, m_screenHeight / BACKGROUND_TEXTURE_DIVISOR);
  if (!m_renderTexture) {
    // Half floats keep backdrop colours above 1, which 8 bits per channel would cut off; the
    // latter is the fallback where the device can't render to them.
    const bool halfFloats = engine::Display::GetCapabilities().floatRenderTextures16;
    m_renderTexture = std::make_shared<engine::RenderTexture>(
        "GameCameraBackground", textureWidth, textureHeight,
        halfFloats ? engine::TextureFormat::Rgba16F : engine::TextureFormat::Rgba8, engine::FilterMode::Bilinear,
        engine::WrapMode::Mirror);
  } else if (m_renderTexture->Width() != textureWidth || m_renderTexture->Height() != textureHeight) {
    // Resized in place, so whoever holds the pointer from GetBackgroundTexture keeps the current
    // texture.
    m_renderTexture->Resize(textureWidth, textureHeight);
  }
  if (m_backgroundCamera) {
    MatchView(m_backgroundCamera, *m_camera);
    m_backgroundCamera->SetTargetTexture(m_renderTexture);
  }
  if (m_edgeRender) MatchView(m_edgeRender->GetCamera(), *m_camera);

  if (m_meshRenderer) {
    engine::Transform& quad = m_meshRenderer->GetTransform();
    // Only the height is read back, so repeated calls don't compound the width: 577 / 0.5625 gives
    // about 1026 each time on a 16:9 view.
    const float height = quad.LocalScale().y;
    quad.SetLocalScale({height / m_aspect, height, 1.0f});
    if (engine::Material* material = m_meshRenderer->SharedMaterial().get()) material->SetMainTexture(m_renderTexture);
  }
  // At 60 degrees this is 2 x 0.577 x 1 x 1.25, about 1.44, a quarter more than the view's height
  // at that distance.
  const float faderHeight = 2.0f * m_halfHeightProportion * FADER_DISTANCE * FADER_MARGIN;
  for (engine::MeshRenderer* fader : {m_fader, m_zoneFader, m_initialFader})
    if (fader) fader->GetTransform().SetLocalScale({faderHeight * widthOverHeight, faderHeight, 1.0f});
}

// --- per frame ------------------------------------------------------------------------------

void GameCamera::LateUpdate() {
  if (m_initialized && m_camera) {
    // The metrics are taken again before the mode's step, so that the step already works with the
    // new view's proportions.
    if (engine::Display::ScreenWidth() != m_screenWidth || engine::Display::ScreenHeight() != m_screenHeight ||
        engine::Display::RenderWidth() != m_renderWidth || engine::Display::RenderHeight() != m_renderHeight)
      RefreshScreenMetrics();
    switch (m_mode) {
      case CameraMode::PLAYING: PlayUpdate(); break;
      case CameraMode::PRIZE: PrizeUpdate(); break;
      case CameraMode::SKIN_SELECT: SkinSelectUpdate(); break;
      case CameraMode::LEVEL_COMPLETE: CompletionUpdate(); break;
      case CameraMode::STATIC: break;
    }
    // Follows the step, and is needed in STATIC mode too, where a tween may have moved the camera.
    RefreshVisualBounds();
  }
  // Comes last because the backdrop is placed from the camera's position. It doesn't depend on
  // Init having succeeded.
  if (m_background) m_background->UpdateBackground();
}

// Picks a point ahead of the orb, draws it towards a small docked blob, adds a lead towards the
// closest unlit blob if that is out of view, and moves the camera a share of the way there.
// Without an orb the point starts at the world's origin. CompletionUpdate also calls this once, to
// measure the coast's speed.
void GameCamera::PlayUpdate() {
  if (!m_initialized || PlayIsPaused()) return;
  Player* orb = LivePlayer();
  Vec2 anticipation = orb ? AnticipationPoint(orb->GetState(), orb->Position(), orb->GetVelocity(), orb->GetTangent(),
                                              m_freeAnticipation, m_attachedAnticipation)
                          : Vec2{};
  if (Level* level = LiveLevel()) {
    if (Blob* blob = orb ? Track() : nullptr)
      anticipation = CentreOnSmallBlob(anticipation, blob->Bounds(), {GetNormalCameraHalfWidth(), GetNormalCameraHalfHeight()});
    const Vec2 camera = Position();
    // The search starts from the camera, not the orb, because the question is what the player
    // can't see.
    if (std::optional<Vec2> unlit = level->GetClosestIncompleteBlob(camera)) {
      const float outside = OutsideNormalView(*unlit, camera, {GetNormalCameraHalfWidth(), GetNormalCameraHalfHeight()});
      if (outside > 0.0f) {
        const BlobLead lead = ClosestBlobLead(outside, (*unlit - camera).Normalized(), m_aspect, m_closestBlobZoomDistance,
                                              m_closestBlobMoveFactor, m_closestBlobZoomFactor);
        m_leadingPos = Towards(m_leadingPos, lead.offset, LEAD_RATE);
        m_targetDistance = Towards(m_targetDistance, lead.depth, LEAD_RATE);
      } else {
        // With the blob in view the sideways lead fades out, while m_targetDistance keeps the
        // depth it had reached. The branch for a level with no unlit blob is the one that brings
        // the depth back to normal.
        m_leadingPos = Towards(m_leadingPos, Vec2{}, LEAD_RATE);
      }
      anticipation += m_leadingPos;
    } else {
      m_targetDistance = Towards(m_targetDistance, NORMAL_DISTANCE, ZOOM_RETURN_RATE);
    }
  }
  // A drag above 1 would throw the camera past its target and one below 0 would drive it away,
  // hence the clamp. One share serves x, y and depth.
  const float f = std::clamp(m_drag, 0.0f, 1.0f);
  const Vec3 p = Position3();
  SetPosition({Towards(p.x, anticipation.x, f), Towards(p.y, anticipation.y, f), Towards(p.z, m_targetDistance, f)});
  RefreshVisualBounds();
}

void GameCamera::CompletionUpdate() {
  const float dt = engine::Time::DeltaTime();
  if (!m_velocity) {
    if (dt <= 0.0f) return;  // paused: take the coast's speed from the first frame that moves
    const Vec3 before = Position3();
    PlayUpdate();
    const Vec3 after = Position3();
    // A step of 0.1 units in a frame of 0.02 s gives 5 units per second. Depth gets no speed, so
    // the zoom stops here.
    m_velocity = Vec3{(after.x - before.x) / dt, (after.y - before.y) / dt, 0.0f};
    return;
  }
  *m_velocity = *m_velocity * COAST_RETENTION;
  // The speed shrinks before it is used: 5 units per second become 4.9, then 4.802. The loss is
  // per frame, while the distance moved is scaled by dt.
  SetPosition(Position3() + *m_velocity * dt);
}

void GameCamera::SkinSelectUpdate() {
  // Holds x at 0 and follows the orb's height only; with no live orb the camera stays where it is.
  if (Player* orb = LivePlayer()) SetPosition({0.0f, orb->Position().y + m_skinOffset, NORMAL_DISTANCE});
}

void GameCamera::PrizeUpdate() {
  if (!m_prizeBall) return;
  const std::optional<PrizeBall> ball = m_prizeBall();
  if (!ball) return;
  const float target = PrizeTargetDepth(ball->distance, ball->x, m_halfWidthProportion);
  Vec3 p = Position3();
  // Depths are negative, so a target above p.z means moving closer, which goes at half the rate of
  // moving away.
  p.z = Towards(p.z, target, target > p.z ? PRIZE_ZOOM_IN_RATE : PRIZE_ZOOM_OUT_RATE);
  SetPosition(p);
  m_targetDistance = p.z;
}

void GameCamera::RefreshVisualBounds() {
  if (m_camera) m_visualBoundsAtZeroZ = m_camera->VisibleRectAtZ(0.0f);
}

// --- modes and moves ------------------------------------------------------------------------

void GameCamera::SetCameraMode(CameraMode mode) {
  // A tween left running would fight the new mode's step. Any new move must therefore be started
  // after the mode switch, not before.
  KillTweens();
  switch (mode) {
    case CameraMode::PLAYING:
      SetPlayer(m_orbSource ? m_orbSource() : nullptr);
      m_levelComplete = false;
      m_targetDistance = NORMAL_DISTANCE;
      break;
    case CameraMode::STATIC: break;
    case CameraMode::PRIZE: SetPosition({0.0f, 0.0f, PRIZE_MAX_DISTANCE}); break;
    case CameraMode::SKIN_SELECT:
      SetPlayer(m_orbSource ? m_orbSource() : nullptr);
      m_skinOffset = SKIN_SELECT_OFFSET;
      // With no orb there is nothing to look at below the middle, but the view keeps its depth:
      // a camera on the plane of the world would see nothing at all.
      SetPosition(LivePlayer() ? Vec3{0.0f, SKIN_SELECT_OFFSET, NORMAL_DISTANCE} : Vec3{0.0f, 0.0f, NORMAL_DISTANCE});
      break;
    // Without a stored speed, CompletionUpdate measures a fresh one on its first moving frame.
    case CameraMode::LEVEL_COMPLETE: m_velocity.reset(); break;
  }
  m_mode = mode;
}

void GameCamera::StartLevel(Player* player, Level* level) {
  // The mode switch sets the orb from m_orbSource, so it has to come before SetPlayer for the
  // caller's orb to win.
  SetCameraMode(CameraMode::PLAYING);
  SetPlayer(player);
  SetLevel(level);
  SetTrack(nullptr);
  // A new level starts with no lead left over from the last one.
  m_leadingPos = {};
  m_velocity.reset();
  m_targetDistance = NORMAL_DISTANCE;
}

void GameCamera::DoTransition(ZoomLevel zoomLevel, std::optional<Vec2> position, Qel::EaseKind ease, float seconds) {
  // Switching first kills the move in progress and stops the per-frame steps that would overwrite
  // the new one. Without a position only the depth changes.
  SetCameraMode(CameraMode::STATIC);
  const Vec3 now = Position3();
  const Vec2 to = position.value_or(Vec2{now.x, now.y});
  MoveTo({to.x, to.y, ZoomDepth(zoomLevel, now.z)}, seconds, Qel::AnimationUtils::ToEase(ease));
}

void GameCamera::RevealLevel(const Level& level, float time) {
  SetPlayer(nullptr);
  m_levelComplete = true;
  SetCameraMode(CameraMode::STATIC);
  Rect bounds = level.Bounds();
  // The bounds are relative to the level's object, so its position is added to get world
  // coordinates for the camera.
  const Vec3 at = level.GetTransform().Position();
  bounds.x += at.x;
  bounds.y += at.y;
  const float screenAspect = m_camera ? m_camera->Aspect() : 1.0f / m_aspect;
  MoveTo(RevealTarget(bounds, screenAspect, m_halfHeightProportion), time, engine::Ease::InOutCubic);
}

// A duration that is zero, negative or NaN lands at once. An earlier move is not killed here; both
// callers have already done so through SetCameraMode.
void GameCamera::MoveTo(Vec3 target, float seconds, std::optional<engine::Ease> ease) {
  if (!(seconds > 0.0f)) {
    SetPosition(target);
    return;
  }
  engine::Tweens().Move(GetSceneObject(), target, seconds).SetEase(ease.value_or(engine::Ease::Linear));
}

// Only tweens on the camera's own object end here. The fades run on the fader objects and carry on
// through a change of mode.
void GameCamera::KillTweens() {
  if (engine::TweenEngine::Current()) engine::Tweens().Kill(GetSceneObject());
}

// Takes a share, not a distance: 0.5 gives half of SKIN_SELECT_OFFSET, and values outside 0..1 are
// clamped. SkinSelectUpdate applies it on the next frame if there is an orb.
void GameCamera::SetSkinOffset(float value) { m_skinOffset = std::clamp(value, 0.0f, 1.0f) * SKIN_SELECT_OFFSET; }

// The raw pointer serves the comparison in the detach callback; use of the blob goes through the
// reference that Track reads.
void GameCamera::SetTrack(Blob* blob) {
  m_blob = blob;
  m_blobRef = blob;
}

Blob* GameCamera::Track() const { return m_blobRef.Get(); }

void GameCamera::SetPlayer(Player* player) {
  m_player = player;
  m_playerRef = player;
}

void GameCamera::SetLevel(Level* level) {
  m_level = level;
  m_levelRef = level;
}

// --- fades ----------------------------------------------------------------------------------

void GameCamera::DoFade(float halfTime, bool isZoneFader) {
  // The caller isn't held up: anything to be swapped behind the full fader has to wait for
  // halfTime itself.
  engine::StartSequence(GetSceneObject(), CoFade(halfTime, isZoneFader));
}

engine::Sequence GameCamera::CoFade(float halfTime, bool zoneFade) {
  engine::MeshRenderer* fader = zoneFade ? m_zoneFader : m_fader;
  if (!fader) co_return;
  // Read once, so the waits and both halves of the tween keep to the same choice even if play is
  // paused or resumed midway.
  const bool paused = PlayIsPaused();
  const Rgba clear = zoneFade ? ZONE_CLEAR : FADE_CLEAR;
  const Rgba full = zoneFade ? ZONE_FULL : FADE_FULL;
  const engine::Ease in = zoneFade ? engine::Ease::Linear : engine::Ease::InQuint;
  const engine::Ease out = zoneFade ? engine::Ease::Linear : engine::Ease::OutQuint;
  // A newer fade on the same fader raises this number, which tells the older sequence that it has
  // been overtaken. With a halfTime of 1 s and starts at 0 s and 1 s, the first wakes at 2 s and
  // must not switch off the second, which runs until 3 s.
  const int generation = ++m_fadeGeneration[zoneFade ? 1 : 0];
  ++m_fadesRunning;
  m_fading = true;
  Qel::Sound::Play(zoneFade ? ZONE_FADE_SOUND : FADE_SOUND, zoneFade ? ZONE_FADE_VOLUME : 1.0f);

  engine::SceneObject* target = fader->GetSceneObject();
  auto setColor = [this, fader](Rgba c) { SetFaderColor(fader, c); };
  // Removes the tween of a fade still running on this quad, which would go on writing the same
  // colour.
  engine::Tweens().Kill(target);
  SetFaderColor(fader, clear);
  fader->SetEnabled(true);
  // The way back starts from the flash's last step, so the peak is really reached at halfTime
  // whichever of the wait and the tween ends first within that frame.
  engine::Tweens()
      .Value(target, clear, full, halfTime, setColor)
      .SetEase(in)
      .SetIgnoreTimeScale(paused)
      .OnComplete([target, clear, full, halfTime, setColor, out, paused] {
        engine::Tweens().Value(target, full, clear, halfTime, setColor).SetEase(out).SetIgnoreTimeScale(paused);
      });
  co_await CoFadeWait(halfTime, paused);
  co_await CoFadeWait(halfTime, paused);
  // The waits and the return tween need not end in the same frame, so the latest fade kills the
  // tween and sets the clear colour outright.
  if (generation == m_fadeGeneration[zoneFade ? 1 : 0]) {
    engine::Tweens().Kill(target);
    SetFaderColor(fader, clear);
    fader->SetEnabled(false);
  }
  // The count covers both faders and overtaken fades, so m_fading drops only when the last
  // sequence has ended.
  --m_fadesRunning;
  m_fading = m_fadesRunning > 0;
}

// Runs in real time, so it clears the black even while game time stands still. It doesn't touch
// the fade count, so m_fading says nothing about it.
void GameCamera::DoInitialFade() {
  engine::MeshRenderer* fader = m_initialFader;
  if (!fader) return;
  SetFaderColor(fader, Rgba::Black());
  fader->SetEnabled(true);
  engine::SceneObject* target = fader->GetSceneObject();
  engine::Tweens().Kill(target);
  engine::Tweens()
      .Value(target, Rgba::Black(), Rgba{0.0f, 0.0f, 0.0f, 0.0f}, INITIAL_FADE_SECONDS,
             [this, fader](Rgba c) { SetFaderColor(fader, c); })
      .SetEase(engine::Ease::InCubic)
      .SetIgnoreTimeScale(true)
      .OnComplete([fader] { fader->SetEnabled(false); });
}

void GameCamera::SetFaderColor(engine::MeshRenderer* fader, Rgba color) {
  if (engine::Material* material = fader ? fader->SharedMaterial().get() : nullptr) material->SetColor(color);
}

// --- queries --------------------------------------------------------------------------------

Vec2 GameCamera::Position() const {
  const Vec3 p = Position3();
  return {p.x, p.y};
}

Vec3 GameCamera::Position3() const { return GetTransform().Position(); }

void GameCamera::SetPosition(Vec3 position) { GetTransform().SetPosition(position); }

// Uses the rectangle from the last refresh: a visible height of 10 on a 16:9 view gives 5 x 2.04,
// about 10.2.
float GameCamera::GetDistanceToCorner() const { return m_visualBoundsAtZeroZ.height * 0.5f * m_hypotenuseRatio; }

std::shared_ptr<engine::Texture> GameCamera::GetEdgeMaskTexture() const {
  BlobEdgeRender* rig = m_edgeRender ? m_edgeRender : GetSceneObject()->GetComponentInChildren<BlobEdgeRender>(true);
  return rig ? rig->FinalMask() : nullptr;
}

// Null until Init has taken the screen's metrics for the first time.
std::shared_ptr<engine::Texture> GameCamera::GetBackgroundTexture() const { return m_renderTexture; }

// --- the rules, as pure functions -----------------------------------------------------------

Vec3 GameCamera::RevealTarget(Rect bounds, float screenAspect, float halfHeightProportion) {
  // The raise uses the height before any enlargement: a box 50 high lifts the centre by 2.
  Vec2 centre = bounds.Center();
  centre.y += REVEAL_RAISE * bounds.height;
  const float width = bounds.width * REVEAL_BUFFER;
  float height = bounds.height * REVEAL_BUFFER;
  // Only the height grows by this share, so 40 becomes 52 while the width stays as it is.
  height += REVEAL_EXTRA_HEIGHT * height;
  // A level without bounds, or a view without proportions: frame the centre at the normal depth
  // rather than putting the camera on the world's plane.
  if (!(height > 0.0f) || !(width >= 0.0f) || !(screenAspect > 0.0f) || !(halfHeightProportion > 0.0f))
    return {centre.x, centre.y, NORMAL_DISTANCE};
  const float boxAspect = width / height;
  // If the screen is at least as wide in proportion as the box, the height decides; otherwise the
  // view grows until the width fits. A box 40 by 20 on a square screen needs a half height of 2 /
  // 1 x 20 x 0.5 = 20, which at a proportion of 0.5 puts the camera at depth -40.
  const float halfHeight = screenAspect >= boxAspect ? height * 0.5f : (boxAspect / screenAspect) * height * 0.5f;
  return {centre.x, centre.y, -halfHeight / halfHeightProportion};
}

float GameCamera::PrizeTargetDepth(float distanceToBall, float ballX, float halfWidthProportion) {
  // The proportion is a divisor below, so without a usable one the middle depth is returned.
  if (!(halfWidthProportion > 0.0f)) return DREAMCATCHER_DISTANCE;
  // A distance of 10 at a proportion of 0.5 gives -2.5 - 20 = -22.5. A distance of 2 would give
  // -6.5, which is held at PRIZE_NEAREST, -16.
  float z = std::min(PRIZE_BALL_OFFSET - distanceToBall / halfWidthProportion, PRIZE_NEAREST);
  if (z < PRIZE_MAX_DISTANCE) {
    // An |x| of 4.5 maps to 1 and brings the depth fully back to PRIZE_MAX_DISTANCE; an |x| of 9
    // maps to 0 and leaves it as far out as it was.
    const float centred = Qel::ExtensionsFloat::Map(std::abs(ballX), PRIZE_CENTRE_X, PRIZE_EDGE_X, 1.0f, 0.0f);
    z = Towards(z, PRIZE_MAX_DISTANCE, centred);
  }
  // Within 3.5 of DREAMCATCHER_DISTANCE the result is that distance itself; beyond it only the
  // excess counts, so 5 away becomes 1.5 away and the depth doesn't jump at the zone's edge.
  const float off = z - DREAMCATCHER_DISTANCE;
  return DREAMCATCHER_DISTANCE + Qel::ExtensionsFloat::Sign(off) * std::max(std::abs(off) - PRIZE_DEAD_ZONE, 0.0f);
}

float GameCamera::ZoomDepth(ZoomLevel level, float currentDepth) {
  switch (level) {
    case ZoomLevel::NORMAL: return NORMAL_DISTANCE;
    case ZoomLevel::DREAMCATCHER: return DREAMCATCHER_DISTANCE;
    case ZoomLevel::DREAMZONE: return DREAMZONE_DISTANCE;
    case ZoomLevel::ZOOMED_IN: return ZOOMED_IN_DISTANCE;
    case ZoomLevel::ZOOMED_OUT: return ZOOMED_OUT_DISTANCE;
    // Relative to the present depth, unlike the others: -40 becomes -60, and asking again from
    // there goes to -90.
    case ZoomLevel::EXTRA_OUT: return currentDepth * EXTRA_OUT_FACTOR;
  }
  return NORMAL_DISTANCE;
}

Vec2 GameCamera::AnticipationPoint(Player::State state, Vec2 position, Vec2 velocity, Vec2 tangent,
                                   float freeAnticipation, float attachedAnticipation) {
  // A free orb is led by its velocity, so the lead grows with speed: (4, 0) at a factor of 0.5
  // looks 2 units ahead. An attached orb is led along its tangent, and a finished or idle one not
  // at all.
  switch (state) {
    case Player::State::FREE: return position + velocity * freeAnticipation;
    case Player::State::ATTACHED: return position + tangent * attachedAnticipation;
    case Player::State::SKIN_SELECT: return position + Vec2{0.0f, 1.0f} * (freeAnticipation * 10.0f);
    case Player::State::LEVEL_COMPLETE:
    case Player::State::IDLE: break;
  }
  return position;
}

Vec2 GameCamera::CentreOnSmallBlob(Vec2 anticipation, Rect blobBounds, Vec2 normalHalfExtents) {
  // A rectangle with no width and no height counts as having no bounds, so the view isn't drawn to
  // its centre.
  const bool hasBounds = blobBounds.width > 0.0f || blobBounds.height > 0.0f;
  if (!hasBounds || !(blobBounds.height < SMALL_BLOB_EXTENTS * normalHalfExtents.y) ||
      !(blobBounds.width < SMALL_BLOB_EXTENTS * normalHalfExtents.x))
    return anticipation;
  // With normal half-extents of (10, 5) the blob must be narrower than 15 and also lower than 7.5.
  // The point then goes halfway: (0, 0) with a blob centred at (4, 2) gives (2, 1).
  return Towards(anticipation, blobBounds.Center(), 0.5f);
}

// Positive means outside, by the larger overhang of the two axes. With the camera at the origin
// and half-extents of (10, 5), a blob at (12, 3) gives 2 and one at (8, 3) gives -2.
float GameCamera::OutsideNormalView(Vec2 blob, Vec2 camera, Vec2 normalHalfExtents) {
  return std::max(std::abs(blob.x - camera.x) - normalHalfExtents.x, std::abs(blob.y - camera.y) - normalHalfExtents.y);
}

// Offset and depth both follow how far outside the blob lies: at the view's edge there is no
// offset and the normal depth, at zoomDistance the offset factor is moveFactor and the depth
// NORMAL_DISTANCE x zoomFactor. `direction` is expected to have unit length, and `aspect` is
// height over width, so on a 16:9 view the vertical lead is 0.5625 times as strong as the
// horizontal.
GameCamera::BlobLead GameCamera::ClosestBlobLead(float outside, Vec2 direction, float aspect, float zoomDistance,
                                                 float moveFactor, float zoomFactor) {
  const float k = Qel::ExtensionsFloat::Map(outside, 0.0f, zoomDistance, 0.0f, moveFactor);
  BlobLead lead;
  lead.offset = {direction.x * k, direction.y * aspect * k};
  lead.depth = Qel::ExtensionsFloat::Map(outside, 0.0f, zoomDistance, NORMAL_DISTANCE, NORMAL_DISTANCE * zoomFactor);
  return lead;
}
