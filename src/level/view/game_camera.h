// Moves the one perspective camera that watches the flat world: in play it follows the orb with a
// lead, drifts and zooms out towards the nearest unlit blob when it is off-screen, coasts when the
// level is done and frames the finished level; between screens it glides to fixed zoom levels and
// plays the full-screen fades. It owns the background's render texture and updates the Background
// after every move. Built from "Prefabs/camera" during loading.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/easing.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/geom/rect.h"
#include "level/orb/player.h"
#include "util/tweening/ease_kind.h"

namespace engine {
class Camera;
class Material;
class MeshRenderer;
class RenderTexture;
class Texture;
}  // namespace engine
class Background;
class Blob;
class BlobEdgeRender;
class Level;

// The camera's asset settings, read from "Prefabs/camera" when that asset exists (else these).
struct GameCameraTuning {
  float fieldOfView = 60.0f;          // degrees, vertical
  float drag = 0.02f;                 // fraction of the way moved per frame in play
  float freeAnticipation = 0.25f;     // seconds of flight looked ahead
  float attachedAnticipation = 2.0f;  // world units looked ahead along the edge
  float closestBlobZoomDistance = 2.0f;
  float closestBlobMoveFactor = 3.0f;
  float closestBlobZoomFactor = 1.35f;
};

class GameCamera : public engine::Behaviour {
 public:
  static constexpr const char* RESOURCE = "Prefabs/camera";
  static constexpr float NORMAL_DISTANCE = -20.0f;
  static constexpr float DREAMCATCHER_DISTANCE = -30.0f;
  static constexpr float DREAMZONE_DISTANCE = -35.0f;
  static constexpr float ZOOMED_IN_DISTANCE = -10.0f;
  static constexpr float ZOOMED_OUT_DISTANCE = -50.0f;
  static constexpr float PRIZE_MAX_DISTANCE = -32.0f;
  static constexpr float NEW_PRIZE_DISTANCE = -10.0f;
  static constexpr float SKIN_SELECT_OFFSET = -6.0f;
  static constexpr float REVEAL_BUFFER = 1.2f;

  enum class CameraMode { PLAYING = 0, STATIC = 1, PRIZE = 2, SKIN_SELECT = 3, LEVEL_COMPLETE = 4 };
  enum class ZoomLevel { NORMAL = 0, DREAMCATCHER = 1, DREAMZONE = 2, ZOOMED_IN = 3, ZOOMED_OUT = 4, EXTRA_OUT = 5 };

  // Registers the "Prefabs/camera" builder (main camera, background camera and quad, faders,
  // the blob edge-mask rig).
  static void RegisterBuilder();

  // What the camera asks of the game: the playing state's orb (null when there is none) and
  // whether play is paused. Unset: no orb, never paused.
  void SetOrbSource(std::function<Player*()> source) { m_orbSource = std::move(source); }
  void SetPausedQuery(std::function<bool()> query) { m_isPaused = std::move(query); }
  // The prize machine's ball, once launched: the machine's distance to it and its x (none before).
  struct PrizeBall {
    float distance = 0.0f;
    float x = 0.0f;
  };
  void SetPrizeBallSource(std::function<std::optional<PrizeBall>()> source) { m_prizeBall = std::move(source); }

  void Init();
  void SetCameraMode(CameraMode mode);
  CameraMode Mode() const { return m_mode; }
  void StartLevel(Player* player, Level* level);
  void DoTransition(ZoomLevel zoomLevel, std::optional<engine::Vec2> position = std::nullopt,
                    Qel::EaseKind ease = Qel::EaseKind::easeInCubic, float seconds = 1.0f);
  void RevealLevel(const Level& level, float time);
  void DoFade(float halfTime, bool isZoneFader);
  engine::Sequence CoFade(float halfTime, bool zoneFade);
  void DoInitialFade();
  void SetSkinOffset(float value);
  // The blob the orb is docked on (the orb's host sets it on landing; Blob::s_onDetatch clears it).
  // A blob that has been destroyed reads as none.
  void SetTrack(Blob* blob);
  Blob* Track() const;

  engine::Camera* Camera() const { return m_camera; }
  engine::Vec2 Position() const;
  engine::Vec3 Position3() const;
  void SetPosition(engine::Vec3 position);
  engine::Rect ViewRectAtGameZ() const { return m_visualBoundsAtZeroZ; }
  float HalfHeightProportion() const { return m_halfHeightProportion; }
  float HalfWidthProportion() const { return m_halfWidthProportion; }
  float GetDistanceToCorner() const;
  float GetNormalCameraHalfHeight() const { return m_halfHeightProportion * 20.0f; }
  float GetNormalCameraHalfWidth() const { return m_halfWidthProportion * 20.0f; }
  float TargetDistance() const { return m_targetDistance; }
  bool LevelCompleteFramed() const { return m_levelComplete; }
  std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const;
  std::shared_ptr<engine::Texture> GetBackgroundTexture() const;
  engine::MeshRenderer* MeshRenderer() const { return m_meshRenderer; }
  Background* GetBackground() const { return m_background; }
  void SetBackground(Background* background) { m_background = background; }
  bool IsFading() const { return m_fading; }

  // The full-screen fade quads (for the lead's wiring and tests): hidden = renderer disabled.
  engine::MeshRenderer* Fader() const { return m_fader; }
  engine::MeshRenderer* ZoneFader() const { return m_zoneFader; }
  engine::MeshRenderer* InitialFader() const { return m_initialFader; }
  engine::Camera* BackgroundCamera() const { return m_backgroundCamera; }
  BlobEdgeRender* EdgeRender() const { return m_edgeRender; }
  engine::Vec2 LeadingPos() const { return m_leadingPos; }
  float SkinOffset() const { return m_skinOffset; }
  const GameCameraTuning& Tuning() const { return m_tuning; }

  // The camera position and depth that frame `bounds` (already moved by the level's position) on a
  // screen of `screenAspect` = width / height, for a tan(vertical fov / 2) of `halfHeightProportion`.
  static engine::Vec3 RevealTarget(engine::Rect bounds, float screenAspect, float halfHeightProportion);
  // The prize mode's target depth for the ball's distance and x (before the 1 % / 2 % smoothing).
  static float PrizeTargetDepth(float distanceToBall, float ballX, float halfWidthProportion);
  // The depth of a zoom level from the current depth.
  static float ZoomDepth(ZoomLevel level, float currentDepth);
  // Where the camera looks ahead of the orb: in flight along its velocity, docked along its
  // direction of travel on the edge, floating on the skin screen straight up; otherwise at the orb.
  static engine::Vec2 AnticipationPoint(Player::State state, engine::Vec2 position, engine::Vec2 velocity,
                                        engine::Vec2 tangent, float freeAnticipation, float attachedAnticipation);
  // A docked blob smaller than 1.5 normal half-extents each way draws the look-ahead point halfway
  // to its centre; bigger (or empty) bounds leave it.
  static engine::Vec2 CentreOnSmallBlob(engine::Vec2 anticipation, engine::Rect blobBounds,
                                        engine::Vec2 normalHalfExtents);
  // How far `blob` lies outside the view of the normal depth centred on `camera` (negative: inside).
  static float OutsideNormalView(engine::Vec2 blob, engine::Vec2 camera, engine::Vec2 normalHalfExtents);
  // For a blob `outside` units out of the normal view in direction `direction` (unit): the offset
  // the view leads by and the depth it zooms out to.
  struct BlobLead {
    engine::Vec2 offset;
    float depth = NORMAL_DISTANCE;
  };
  static BlobLead ClosestBlobLead(float outside, engine::Vec2 direction, float aspect, float zoomDistance,
                                  float moveFactor, float zoomFactor);

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  static engine::SceneObject* Build(engine::SceneObject* parent);
  void PlayUpdate();
  void PrizeUpdate();
  void SkinSelectUpdate();
  void CompletionUpdate();
  void RefreshVisualBounds();
  void RefreshScreenMetrics();
  void KillTweens();
  void MoveTo(engine::Vec3 target, float seconds, std::optional<engine::Ease> ease);
  void SetFaderColor(engine::MeshRenderer* fader, engine::Rgba color);
  bool PlayIsPaused() const { return m_isPaused && m_isPaused(); }
  Player* LivePlayer() const { return m_playerRef.Get(); }
  Level* LiveLevel() const { return m_levelRef.Get(); }
  void SetPlayer(Player* player);
  void SetLevel(Level* level);

  std::function<Player*()> m_orbSource;
  std::function<bool()> m_isPaused;
  std::function<std::optional<PrizeBall>()> m_prizeBall;
  Background* m_background = nullptr;

  engine::Camera* m_backgroundCamera = nullptr;
  engine::MeshRenderer* m_meshRenderer = nullptr;
  engine::MeshRenderer* m_fader = nullptr;
  engine::MeshRenderer* m_zoneFader = nullptr;
  engine::MeshRenderer* m_initialFader = nullptr;
  float m_drag = 0.02f;
  float m_freeAnticipation = 0.25f;
  float m_attachedAnticipation = 2.0f;
  engine::Camera* m_camera = nullptr;
  float m_closestBlobZoomDistance = 2.0f;
  float m_closestBlobMoveFactor = 3.0f;
  float m_closestBlobZoomFactor = 1.35f;
  Player* m_player = nullptr;
  Blob* m_blob = nullptr;
  Level* m_level = nullptr;
  bool m_initialized = false;
  bool m_levelComplete = false;
  float m_aspect = 16.0f / 9.0f;
  float m_skinOffset = 0.0f;
  engine::Vec2 m_leadingPos;
  std::optional<engine::Vec3> m_velocity;
  CameraMode m_mode = CameraMode::STATIC;
  std::shared_ptr<engine::RenderTexture> m_renderTexture;
  float m_hypotenuseRatio = 1.0f;
  engine::Rect m_visualBoundsAtZeroZ;
  float m_targetDistance = NORMAL_DISTANCE;
  float m_halfHeightProportion = 0.5f;
  float m_halfWidthProportion = 0.28f;
  bool m_fading = false;

  // What the fields above point at may be destroyed under the camera (the playing state destroys
  // the orb and the level when it leaves): these notice it.
  engine::ObjectRef<Player> m_playerRef;
  engine::ObjectRef<Level> m_levelRef;
  engine::ObjectRef<Blob> m_blobRef;
  GameCameraTuning m_tuning;
  BlobEdgeRender* m_edgeRender = nullptr;
  int m_fadesRunning = 0;
  // Per fader (normal, zone): the newest fade; an older one that a new fade took over leaves the
  // fader to it when it ends.
  int m_fadeGeneration[2] = {0, 0};
  int m_screenWidth = 0;   // the screen size the metrics were taken for, pixels
  int m_screenHeight = 0;
  int m_renderWidth = 0;
  int m_renderHeight = 0;
  static GameCamera* s_detachOwner;  // the camera whose hook Blob::s_onDetatch holds
};
