// A bumper of the prize machine: glows by its number of hits, kicks the orb on its first hit, and
// pops on the second, paying its coin reward when it has one. Dud bumpers stand in empty slots.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
class TextRenderer;
struct Collision2D;
}  // namespace engine
class PrizeMachine;

class PrizeMachineBumper : public engine::Behaviour {
 public:
  static constexpr int NUM_HITS = 3;
  static constexpr const char* BUMPER_DESTROY = "bumperDestroy";
  static constexpr const char* BUMPER_REWARD = "bumperReward";
  static constexpr float PUSH_WITH_REWARD = 800.0f;  // force on the orb when a paying bumper pops
  static constexpr float PUSH_WITHOUT_REWARD = 300.0f;
  static constexpr float FIRST_HIT_SPEED = 13.0f;  // world units per second, at least, after a first hit

  // Wiring, done by the builder.
  void SetParts(engine::Collider2D* collider, engine::SpriteRenderer* sprite, engine::TextRenderer* rewardText);
  void SetReward(int coins) { m_reward = coins; }
  int Reward() const { return m_reward; }
  int NumHits() const { return m_numHits; }

  void Init(PrizeMachine* machine);
  float OriginalScale() const { return m_originalScale; }
  engine::Collider2D* Collider() const { return m_collider; }
  engine::SpriteRenderer* Sprite() const { return m_spriteRenderer; }
  void DoPulse(float progress);
  void PlayFireworksSounds(int count, float delay);

  // Keeps a paying bumper's number upright on its spinning part.
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  void Pop(float delay);
  void FirstHit(float delay);
  void ApplyColor(engine::Rgba color);

  engine::Collider2D* m_collider = nullptr;
  engine::SpriteRenderer* m_spriteRenderer = nullptr;
  int m_numHits = 0;
  int m_reward = 0;
  engine::TextRenderer* m_rewardText = nullptr;
  float m_originalScale = 1.0f;
  PrizeMachine* m_prizeMachine = nullptr;
};
