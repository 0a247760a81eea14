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
#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_handle.h"
#include "engine/core/json_record.h"
#include "level/orb/player_input.h"

namespace engine {
class Audio;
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
};

// The orb's tuning, read from "Prefabs/player".
struct PlayerTuning {
  float skinSpeed = 1.0f, sineSpeed = 1.5f, sineMag = 0.5f;
  float scale = 0.6f;
  float jumpPower = 12.0f;
  float squash = 0.02f, squashSpeed = 300.0f, squashDamp = 0.85f, squashJumpJiggle = 0.3f, squashJumpStretch = 0.01f;
  float airMaxSpeed = 14.0f, airAccel = 45.0f;
  float dockingDistance = 4.0f, dockingDamp = 0.9f;
  float targetLead = 0.5f;
  float preferenceForUnlitDistance = 4.0f, preferenceForOtherBlobs = 3.0f, preferenceForForwardBlobs = 3.0f;
  float minGrindSpeed = 3.0f, maxGrindSpeed = 9.0f, minGrindSize = 8.0f, maxGrindSize = 60.0f, grindDamp = 0.95f;
  float soundVolume = 0.5f, soundSpeed = 0.97f, soundMinCutoff = 400.0f, soundMaxCutoff = 3000.0f, soundWidth = 200.0f;
  std::string sprite = "Sprites/circle";  // a texture name (engine::TextureLibrary)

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
  static constexpr const char* GRIND_NOISE = "whiteNoise";
  static constexpr const char* COMPLETE_WARNING = "Player Should not be switching out of Complete state.";
  static constexpr const char* NO_TRACKS_ERROR =
      "m_tracks is null. Maybe Player has not been init for level. Cannot be in this state.";
  static constexpr int MAX_OVERLAPS = 2;               // colliders the jump's overlap query looks at
  static constexpr float JUMP_MOMENTUM = 2.0f;         // world units per second of grinding kept in a jump
  static constexpr float DOCKING_DELAY = 0.2f;         // seconds without pull towards the blob just left
  static constexpr float TAP_PULSE_SCALE = 1.2f;
  static constexpr float TAP_PULSE_UP_SECONDS = 0.05f;
  static constexpr float TAP_PULSE_DOWN_SECONDS = 0.2f;

  enum class State { FREE = 0, ATTACHED = 1, LEVEL_COMPLETE = 2, IDLE = 3, SKIN_SELECT = 4 };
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
  void SetTuning(const PlayerTuning& tuning) { m_tuning = tuning; }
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

  // The grind noise: its voice (none without audio), filter cutoff (Hz) and volume now.
  std::optional<engine::VoiceHandle> GrindVoice() const { return m_sound; }
  float SoundCutoff() const { return m_soundCutoff; }
  float SoundTargetCutoff() const { return m_soundTargetCutoff; }
  float SoundTargetVolume() const { return m_soundTargetVolume; }
  float SoundVolume() const { return m_soundVolumeNow; }
  // Where the grind noise plays: by default the game's audio object and the sound bank's
  // "whiteNoise". Tests and tools can set their own (null audio: the game's again).
  static void SetGrindNoiseSource(engine::Audio* audio, engine::AudioClipPtr clip);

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
  void UpdateSound();
  void FaceVelocity();
  void TapPulse();
  void MoveBody(engine::Vec2 position);
  void StartGrindNoise();
  void StopGrindNoise();
  void ApplyVfxModifiers(const PlayerSkin& skin);
  void SendRipple();
  float JumpTimer() const;
  const Level* PlayedLevel() const;
  float OrbRadius() const;
  static engine::Audio* GrindAudio();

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
  float m_soundCutoff = 0.0f, m_soundTargetVolume = 0.0f, m_soundTargetCutoff = 0.0f, m_soundVolumeNow = 0.0f;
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
  std::optional<engine::VoiceHandle> m_sound;
  bool m_hasFilters = false;
  NextBlobPointer* m_blobPointer = nullptr;
  engine::Rgba m_originalColor = engine::Rgba::White();
  std::string m_originalSprite;
  std::shared_ptr<const PlayerSkin> m_currentSkin;
  bool m_dissolveStarted = false;

  static inline engine::Audio* s_grindAudio = nullptr;
  static inline engine::AudioClipPtr s_grindClip;
};
