// The prize machine: a pachinko-like table seen from above. The orb circles the launch pad, is
// launched into spinning rings of bumpers and prize bubbles, is pulled toward the centre so it
// always stays in play, and wins the first bubble it touches. The table lives in a physics world
// of its own (no gravity), made by the "prizeMachine" builder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "level/music/song_manager.h"
#include "prize/prize_machine_context.h"

namespace engine {
class PhysicsWorld;
class RigidBody2D;
class SceneObject;
class SpriteRenderer;
class Transform;
class VisualEffect;
}  // namespace engine
class PlayerEffectManager;
class PlayerSkin;
class PrizeMachineBumper;
class PrizeMachinePrize;
class Rotate;

class PrizeMachine : public engine::Behaviour {
 public:
  enum class PrizeState : int32_t { WAITING_FOR_LAUNCH = 0, RUNNING = 1, SLOW_DOWN = 2, COMPLETED = 3 };

  static constexpr const char* RESOURCE = "prizeMachine";
  static constexpr float SLOW_DOWN_FACTOR = 0.2f;  // time scale while the orb is near the centre
  static constexpr float LAUNCH_OFFSET = 0.45f;    // world units: radius of the orb's circle round the pad
  static constexpr const char* TIME_CONTEXT_PRIZE_MACHINE = "prizeMachine";
  static constexpr const char* PRIZE_HIT_EFFECT = "prizeHit";
  static constexpr const char* PLAYER_SKIN = "PlayerSkins/skin.prizeMachine";
  static constexpr const char* MYSTERY_ICON = "ItemIcons/mysteryItem";
  static constexpr float MAX_SPEED = 11.0f;          // world units per second
  static constexpr float LAUNCH_SPEED = 20.0f;       // world units per second added along pad → orb
  static constexpr float SLOW_DOWN_DISTANCE = 3.6f;  // world units from the centre
  static constexpr int NUM_PRIZES = 6;               // PrizeSlot::TOTAL bubbles

  // The machine's authored parts, wired by the builder.
  struct Parts {
    engine::RigidBody2D* player = nullptr;
    engine::SpriteRenderer* playerSprite = nullptr;
    engine::Transform* playerTrailHolder = nullptr;
    PlayerEffectManager* playerEffectManager = nullptr;
    engine::VisualEffect* playerVFX = nullptr;
    engine::VisualEffect* playerTrailVFX = nullptr;
    engine::VisualEffect* machineEffect = nullptr;
    engine::Transform* startPos = nullptr;
    engine::Transform* center = nullptr;
    engine::Transform* majorPrize = nullptr;
    std::vector<Rotate*> rotators;
    std::vector<PrizeMachineBumper*> bumpers;
    std::vector<PrizeMachinePrize*> prizes;      // by slot: the primary first
    std::vector<PrizeMachineBumper*> dudPrizes;  // index = secondary slot − 1
    std::vector<engine::Rgba> colors;            // bumper colour by number of hits
  };

  PrizeMachine();
  ~PrizeMachine() override;

  void SetParts(Parts parts);
  const Parts& GetParts() const { return m_parts; }
  // The table's own world; the builder makes it before any body joins it.
  void SetWorld(std::unique_ptr<engine::PhysicsWorld> world);
  engine::PhysicsWorld* World() const { return m_world.get(); }

  void SetContext(PrizeMachineContext context);
  void Init();
  void Launch(std::function<void(PrizeMachinePrize*)> onComplete);
  void SetUpPrizes();
  engine::Sequence CoRollNewPrize();
  void HitPrize(PrizeMachinePrize* prize);
  engine::Sequence CoPrizeSequence(PrizeMachinePrize* winner);
  engine::Rgba GetColor(int n) const;
  engine::Vec3 GetCenter() const;
  float GetDistanceToPlayer() const;
  engine::Vec2 GetPlayerPos() const;
  bool HasLaunched() const { return m_state != PrizeState::WAITING_FOR_LAUNCH; }
  PrizeState State() const { return m_state; }
  PrizeMachinePrize* PendingPrize() const { return m_prizeWon; }
  // The bubble being won, once the win sequence has started; null before.
  PrizeMachinePrize* Winner() const { return m_winner; }
  int RotateDirection() const { return m_rotateDirection; }
  void SetupPlayerVisuals(const PlayerSkin& skin);
  void PlayerHitBumper();
  // A note of the song that is playing; none once the music has stopped (the slow finish).
  void PlayNote(SongManager::NoteType type, float delay, float progress = 0.0f) const;
  // Seconds to the next 1/fraction beat of the song; 0 with none.
  float GetTimeUntilNextBeat(float fraction) const;
  // An alternative start: the orb on a circle of radius 15 at a random angle, heading across.
  void SetUpPlayer();
  float PhysicsStep() const;
  void SetPhysicsStep(float seconds);
  const PrizeMachineContext& Context() const { return m_context; }

  static std::string LoadMysteryIcon();  // "ItemIcons/mysteryItem"
  static void RegisterBuilder();         // the "prizeMachine" resource

  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void StepWaiting();
  void StepRunning();
  void EnterSlowDown();
  void StopSpinning();
  void ReleaseSlowMo();
  Qel::SlowMoControl* SlowMo() const;

  Parts m_parts;
  PrizeMachineContext m_context;
  std::unique_ptr<engine::PhysicsWorld> m_world;
  std::function<void(PrizeMachinePrize*)> m_onComplete;
  int32_t m_rotateDirection = 1;
  PrizeState m_state = PrizeState::WAITING_FOR_LAUNCH;
  bool initializedEffect = false;
  PrizeMachinePrize* m_prizeWon = nullptr;
  PrizeMachinePrize* m_winner = nullptr;
  float m_grabbityConst = 10.0f;
  bool m_slowMoSet = false;
};
