// The orb: it flies towards the most attractive nearby blob, docks on it and grinds along its edge,
// and jumps off along the edge's normal, bent towards the swipe, when the player taps or swipes.
// Movement runs in the physics step; input, sound and effects per frame. Built from the asset
// "Prefabs/player" (the tuning record) by its registered builder.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/geom/rect.h"
#include "engine/core/json_record.h"
#include "economy/resource_defines.h"
#include "level/orb/grind_noise.h"
#include "level/orb/player_input.h"
#include "level/orb/player_state.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class RigidBody2D;
class SceneObject;
class SpriteRenderer;
class VisualEffect;
struct Collision2D;
}  // namespace engine
namespace Qel {
class CatalogItemDefinition;
class OwnedItem;
}  // namespace Qel
class Blob;
class Inventory;
class Level;
class NextBlobPointer;
class PlayerEffectManager;
class PlayerSkin;

// What the orb asks of the play around it (the playing state and its camera). Without a host the
// orb is never paused, nothing follows its landings and its pointer stays hidden.
class IPlayerHost {
 public:
  virtual ~IPlayerHost() = default;
  virtual bool IsPaused() const = 0;
  // The orb landed on `blob`: the camera tracks it.
  virtual void OnOrbLanded(Blob* blob) = 0;
  // The level being played, or null.
  virtual const Level* PlayedLevel() const = 0;
  // The camera's x and y and the world rectangle it sees at depth 0.
  virtual engine::Vec2 CameraPosition() const = 0;
  virtual engine::Rect CameraViewRect() const = 0;
  // The inventory the orb takes its equipped skin from; without one the orb keeps its own look.
  virtual ::Inventory* EquippablesInventory() const { return nullptr; }
};

// The orb's tuning, read from "Prefabs/player". A retention "per 1/60 s" r keeps r^(60 x dt) of the
// way still to go each step.
struct PlayerTuning {
  // Floating on the skin-selection screen.
  float skinSpeed = 1.0f;  // world units per second upwards
  float sineSpeed = 1.5f;  // radians per second: the sideways sway's angular frequency
  float sineMag = 0.5f;    // world units: the sway's amplitude either side of x = 0

  float scale = 0.6f;       // uniform scale of the orb: its diameter in world units
  float jumpPower = 12.0f;  // world units per second along the jump direction

  // The squash spring on the sprite: 0 is round, the squash stays within -0.5..0.5.
  float squash = 0.02f;             // squash per world unit per second of speed, on landing
  float squashSpeed = 300.0f;       // per second: squash velocity taken off per unit of squash, each physics step
  float squashDamp = 0.85f;         // 0..1: squash velocity kept per physics step
  float squashJumpJiggle = 0.3f;    // squash set by a jump
  float squashJumpStretch = 0.01f;  // stretch per world unit per second of speed, in flight

  // Flight towards the target blob.
  float airMaxSpeed = 14.0f;     // world units per second
  float airAccel = 45.0f;        // world units per second squared, towards the blob's edge
  float dockingDistance = 4.0f;  // squared world units to the edge from which on the docking pull is off
  float dockingDamp = 0.9f;      // per 1/60 s retention of the velocity against the docking pull, at the edge
  float targetLead = 0.5f;       // seconds the editor's target gizmo looks ahead; the game does not read it

  // Target-choice penalties, added to the distance to a blob's edge.
  float preferenceForUnlitDistance = 4.0f;  // world units, for a blob already lit
  float preferenceForOtherBlobs = 3.0f;     // world units, for the blob just left
  float preferenceForForwardBlobs = 3.0f;   // world units, for a blob straight behind (none for one ahead)

  // Grinding speed by outline length.
  float minGrindSpeed = 3.0f;  // world units per second, on an outline of minGrindSize or less
  float maxGrindSpeed = 9.0f;  // world units per second, on an outline of maxGrindSize or more
  float minGrindSize = 8.0f;   // world units of outline
  float maxGrindSize = 60.0f;  // world units of outline
  float grindDamp = 0.95f;     // per 1/60 s retention of the grinding speed on its way to the target speed

  // The grind noise, as GrindNoiseTuning's volume, speed, minCutoff, maxCutoff and width.
  float soundVolume = GrindNoiseTuning{}.volume;        // 0..1: the landing burst on an unlit blob
  float soundSpeed = GrindNoiseTuning{}.speed;          // per 1/60 s retention of the target cutoff's fall
  float soundMinCutoff = GrindNoiseTuning{}.minCutoff;  // Hz: where the cutoff settles
  float soundMaxCutoff = GrindNoiseTuning{}.maxCutoff;  // Hz: the landing cutoff on a short outline
  float soundWidth = GrindNoiseTuning{}.width;          // Hz between the cutoff and each of the two filters

  std::string sprite = ResourceDefines::DEFAULT_PLAYER_SPRITE;  // a texture name (engine::TextureLibrary)

  GrindNoiseTuning GrindNoiseSettings() const {
    return {soundVolume, soundSpeed, soundMinCutoff, soundMaxCutoff, soundWidth};
  }

  ENGINE_JSON_RECORD(PlayerTuning, skinSpeed, sineSpeed, sineMag, scale, jumpPower, squash, squashSpeed, squashDamp,
                     squashJumpJiggle, squashJumpStretch, airMaxSpeed, airAccel, dockingDistance, dockingDamp,
                     targetLead, preferenceForUnlitDistance, preferenceForOtherBlobs, preferenceForForwardBlobs,
                     minGrindSpeed, maxGrindSpeed, minGrindSize, maxGrindSize, grindDamp, soundVolume, soundSpeed,
                     soundMinCutoff, soundMaxCutoff, soundWidth, sprite)
};

class Player : public engine::Behaviour {
 public:
  static constexpr const char* RESOURCE = "Prefabs/player";
  static constexpr float MAX_JUMP_ANGLE = 1.3089969f;  // 75 degrees
  static constexpr float MIN_JUMP_DOT_PRODUCT = -0.5f;
  static constexpr float DRAG = 0.95f;
  static constexpr float EARLY_JUMP_LENIENCE = 0.15f;  // seconds
  static constexpr const char* RIPPLE_EVENT = "playRipple";
  static constexpr const char* COMPLETE_WARNING = "Player Should not be switching out of Complete state.";
  static constexpr const char* NO_TRACKS_ERROR =
      "m_tracks is null. Maybe Player has not been init for level. Cannot be in this state.";
  static constexpr int MAX_OVERLAPS = 2;               // colliders the jump's overlap query looks at
  static constexpr float JUMP_MOMENTUM = 2.0f;         // world units per second of grinding kept in a jump
  static constexpr float DOCKING_DELAY = 0.2f;         // seconds without pull towards the blob just left
  static constexpr float TAP_PULSE_SCALE = 1.2f;
  static constexpr float TAP_PULSE_UP_SECONDS = 0.05f;
  static constexpr float TAP_PULSE_DOWN_SECONDS = 0.2f;

  using State = PlayerState;
  enum class Equippables { FIRST = 0, SKIN = 0, THEME = 1, TOTAL = 2 };

  class JumpInfo {
   public:
    static constexpr float JUMP_INFLUENCE_TIME = 0.5f;
    // 0 for a tap; after a swipe 1 falling linearly to 0 over 0.5 s of game time.
    float JumpDirectionInfluence() const;
    void DoJump(std::optional<engine::Vec2> direction, engine::Vec2 initialVel);

    std::optional<engine::Vec2> m_lastInputDirection;
    engine::Vec2 m_initialJumpVel;
    float m_jumpTime = 0.0f;
  };

  Player();
  ~Player() override;

  // Registers the "Prefabs/player" builder (the orb's objects, sprite, effects, body and collider).
  static void RegisterBuilder();

  void SetHost(IPlayerHost* host) { m_host = host; }
  IPlayerHost* Host() const { return m_host; }

  void Init();
  void InitForLevel(const std::vector<Blob*>& tracks, engine::Vec2 initialVelocity);
  void SetSkinSelectState();
  void CompleteLevel();

  State GetState() const { return m_state; }
  bool IsPlaying() const { return m_state == State::FREE || m_state == State::ATTACHED; }
  engine::Vec2 GetVelocity() const { return m_velocity; }
  engine::Vec2 NormalVector() const { return m_normalVector; }
  engine::Vec2 GetTangent() const { return m_tangentVector * static_cast<float>(m_clockwise); }
  engine::Vec2 Position() const {
    const engine::Vec3 p = GetTransform().Position();
    return {p.x, p.y};
  }
  engine::SpriteRenderer* SpriteRenderer() const { return m_spriteRenderer; }
  PlayerEffectManager* EffectManager() const { return m_playerEffectManager; }
  NextBlobPointer* BlobPointer() const { return m_blobPointer; }
  void SetSelectedCollider(Blob* blob) { m_selectedTrack = blob; }
  Blob* SelectedTrack() const { return m_selectedTrack; }
  Blob* LastTrack() const { return m_lastTrack; }
  int Clockwise() const { return m_clockwise; }
  float SplinePosition() const { return m_splinePosition; }
  float CurrentGrindSpeed() const { return m_currentGrindSpeed; }
  float EarlyJumpTimer() const { return m_earlyJumpTimer; }
  float Drag() const { return m_drag; }
  const JumpInfo& JumpInfluence() const { return m_jumpInfluence; }
  const PlayerTuning& Tuning() const { return m_tuning; }
  void SetTuning(const PlayerTuning& tuning);
  PlayerInput& Input() { return m_input; }
  const PlayerSkin* CurrentSkin() const { return m_currentSkin.get(); }
  bool FinishedInit() const { return m_finishedInit; }
  bool OnFreshBlob() const { return m_onFreshBlob; }
  float SquashMag() const { return m_squashMag; }
  engine::Vec2 ClosestPoint() const { return m_closestPoint; }
  engine::SceneObject* Scaler() const { return m_scaler; }
  engine::VisualEffect* Vfx() const { return m_visualEffect; }
  engine::VisualEffect* TrailVfx() const { return m_trailVisualEffect; }
  engine::RigidBody2D* Body() const { return m_rigidbody; }
  engine::CircleCollider2D* Collider() const { return m_collider; }
  const std::string& OriginalSprite() const { return m_originalSprite; }
  engine::Rgba OriginalColor() const { return m_originalColor; }

  // The grind noise under the orb, driven by its landings and flight.
  const GrindNoise& GrindSound() const { return m_grindNoise; }

  // The input reader's callback: a unit direction for a swipe, none for a tap.
  void OnJumpInput(std::optional<engine::Vec2> direction);
  // Whether the jump happened (a swipe into the blob is refused).
  bool Jump(std::optional<engine::Vec2> swipeDirection);
  // The blob the orb would fly to now.
  Blob* GetTargetCollider() const;
  // How much the orb dislikes `blob` as its next target (lower wins); none when the blob is not
  // close to the orb or has no outline.
  std::optional<float> TargetScore(const Blob& blob) const;
  // The velocity retention of the docking pull per 1/60 s at `squaredDistance` from the target's
  // edge; towards the blob just left it is off for 0.2 s of `jumpTimer` and full from 1.2 s.
  static float DockingRetention(float squaredDistance, bool towardsBlobJustLeft, float jumpTimer,
                                const PlayerTuning& tuning);

  // Skins.
  void InitPlayerEquippables();
  void ApplyItem(const Qel::CatalogItemDefinition& item, bool withEffects);
  void ApplyPlayerSkin(std::shared_ptr<const PlayerSkin> skin);

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnDestroy() override;

  // The point of `blob`'s outline nearest `point`: from its collider, or from its spline while the
  // collider sleeps far from the orb.
  std::optional<engine::Vec2> ClosestPointOn(const Blob& blob, engine::Vec2 point) const;

 private:
  void SetState(State state);
  void Land(Blob* blob);
  void UpdateFree(float dt);
  engine::Vec2 NaturalFlightVelocity(float dt);
  void UpdateSplinePosition(float dt);
  void UpdateGrinding(float dt);
  void UpdateSquash(float dt, bool stretch);
  void FaceVelocity();
  void TapPulse();
  void MoveBody(engine::Vec2 position);
  void ApplyVfxModifiers(const PlayerSkin& skin);
  void SendRipple();
  float JumpTimer() const;
  const Level* PlayedLevel() const;
  float OrbRadius() const;

  IPlayerHost* m_host = nullptr;
  PlayerTuning m_tuning;

  engine::SpriteRenderer* m_spriteRenderer = nullptr;
  engine::VisualEffect* m_visualEffect = nullptr;
  engine::VisualEffect* m_trailVisualEffect = nullptr;
  PlayerEffectManager* m_playerEffectManager = nullptr;
  engine::CircleCollider2D* m_collider = nullptr;
  engine::RigidBody2D* m_rigidbody = nullptr;
  engine::SceneObject* m_scaler = nullptr;
  engine::SceneObject* m_transform = nullptr;

  float m_drag = DRAG;
  PlayerInput m_input;
  JumpInfo m_jumpInfluence;
  float m_earlyJumpTimer = 0.0f;
  std::optional<engine::Vec2> m_earlyJumpDirection;
  State m_state = State::IDLE;
  bool m_finishedInit = false;
  bool m_onFreshBlob = false;
  GrindNoise m_grindNoise;
  float m_squashMag = 0.0f, m_squashVel = 0.0f;
  float m_currentGrindSpeed = 0.0f;
  float m_splinePosition = 0.0f;
  float m_sineOffset = 0.0f;
  int m_clockwise = 1;
  engine::Vec2 m_velocity;
  engine::Vec2 m_normalVector{0.0f, 1.0f};
  engine::Vec2 m_tangentVector{1.0f, 0.0f};
  engine::Vec2 m_closestPoint;
  engine::Vec2 m_targetPos;
  std::vector<Blob*> m_tracks;
  Blob* m_selectedTrack = nullptr;
  Blob* m_lastTrack = nullptr;
  NextBlobPointer* m_blobPointer = nullptr;
  engine::Rgba m_originalColor = engine::Rgba::White();
  std::string m_originalSprite;
  std::shared_ptr<const PlayerSkin> m_currentSkin;
  bool m_dissolveStarted = false;
};
