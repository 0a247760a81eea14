// Keeps the skin's particle and trail effects fed with the orb's motion every frame, switches the
// particles' emission by the skin's jumping style, and dissolves the orb when its level is done.
// The prize machine's ball uses it too.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/core/tween.h"
#include "level/orb/player_state.h"

namespace engine {
class RigidBody2D;
class SpriteRenderer;
class VisualEffect;
}  // namespace engine
class PlayerSkin;

class PlayerEffectManager : public engine::Behaviour {
 public:
  static constexpr int UNUSED_VAR = -1;
  static constexpr float VFX_SPEED = 4.0f;
  static constexpr float DISSOLVE_SECONDS = 0.5f;
  static constexpr float BURST_RATE = 4.0f;        // spawn-rate multiplier right after a jump
  static constexpr float BURST_SECONDS = 0.5f;     // how long the burst takes to settle
  static constexpr float REDUCED_RATE = 0.4f;      // REDUCE_RATE's rate once settled

  // The properties an orb effect may declare (each is optional).
  static constexpr const char* PROP_VELOCITY = "velocity";                     // vector 3
  static constexpr const char* PROP_VELOCITY_MAGNITUDE = "velocityMagnitude";  // float
  static constexpr const char* PROP_POSITION = "position";                     // vector 3
  static constexpr const char* PROP_POSITION_CENTER = "positionCenter";        // vector 3
  static constexpr const char* PROP_NORMAL = "normal";                         // vector 2
  static constexpr const char* PROP_CLOCKWISE = "clockwise";                   // int
  static constexpr const char* PROP_SPAWN_RATE = "spawnRateMultiplier";        // float
  static constexpr const char* PROP_COLOR = "color";                           // vector 4
  static constexpr const char* PROP_COLOR_TRAIL = "colorTrail";                // vector 4
  static constexpr const char* PROP_ALPHA_TRAIL = "alphaTrailMultiplier";      // float

  void SetSkin(engine::RigidBody2D* body, std::shared_ptr<const PlayerSkin> skin, engine::VisualEffect* effect,
               engine::VisualEffect* trailEffect);
  void Init(engine::RigidBody2D* body, std::shared_ptr<const PlayerSkin> skin, engine::VisualEffect* effect,
            engine::VisualEffect* trailEffect);
  void SetInitialized(bool on) { m_initialized = on; }
  bool IsInitialized() const { return m_initialized; }

  // Each frame from the orb. `closestPoint` is the contact point, `normalVector` the edge normal.
  void UpdatePlayer(PlayerState state, engine::Vec2 velocity, engine::Vec2 closestPoint, engine::Vec2 normalVector,
                    int clockwise);
  // Each physics step from the prize machine's ball.
  void UpdatePrizeMachinePlayer();
  // Started once by the orb when its level is complete; fades the effects and `sprite` out.
  engine::Sequence DissolvePlayer(engine::SpriteRenderer* sprite);
  void OnStartLevel() {}

  float JumpTimer() const { return m_jumpTimer; }
  void SetJumpTimer(float seconds) { m_jumpTimer = seconds; }
  void AddJumpTime(float seconds) { m_jumpTimer += seconds; }
  bool IsDissolved() const { return m_dissolved; }
  bool HasTrail() const { return m_hasTrail; }
  bool HasVfx() const { return m_hasVfx; }
  const std::string& CurrentVisualEffectName() const { return m_currentVisualEffectName; }
  const PlayerSkin* Skin() const { return m_skin.get(); }
  engine::VisualEffect* Effect() const { return m_effect; }
  engine::VisualEffect* TrailEffect() const { return m_trailEffect; }
  // The property id the particle effect (or trail) answers to, UNUSED_VAR when it lacks it.
  int ParticlePropertyId(const char* name) const;
  int TrailPropertyId(const char* name) const;

  // The particle rate of the jumping style after `jumpTimer` seconds of flight (none: unchanged).
  static std::optional<float> FlightSpawnRate(int jumpingStyle, float jumpTimer);

 private:
  void PrepareParticleProperties();
  void PrepareTrailProperties();
  engine::Vec3 BodyPosition() const;
  void KillTweens();

  engine::RigidBody2D* m_player = nullptr;
  engine::VisualEffect* m_effect = nullptr;
  engine::VisualEffect* m_trailEffect = nullptr;
  std::shared_ptr<const PlayerSkin> m_skin;
  float m_jumpTimer = 10.0f;
  int m_vel = UNUSED_VAR, m_velMagnitude = UNUSED_VAR, m_pos = UNUSED_VAR, m_normal = UNUSED_VAR,
      m_clockwise = UNUSED_VAR, m_posCenter = UNUSED_VAR, m_rateMultiplier = UNUSED_VAR, m_color = UNUSED_VAR;
  int m_trailPos = UNUSED_VAR, m_trailClockwise = UNUSED_VAR, m_trailPosCenter = UNUSED_VAR,
      m_trailNormal = UNUSED_VAR, m_trailColor = UNUSED_VAR, m_trailAlphaMultiplier = UNUSED_VAR,
      m_trailRateMultiplier = UNUSED_VAR;
  bool m_initialized = false;
  bool m_dissolved = false;
  bool m_hasTrail = false;
  bool m_hasVfx = false;
  std::string m_currentVisualEffectName;
  engine::TweenHandle m_rateTween, m_alphaTween, m_colorTween;
};
