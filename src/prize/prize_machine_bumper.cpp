/*
 * Turns collisions into the two stages of a bumper: the first hit keeps the orb moving and flares
 * the colour, the second pushes the orb off and pops the bumper. Changes to the orb's motion
 * happen at once, while the notes, the flare and the payout are timed to the next beat the machine
 * reports. SetParts and SetReward have to come before Init, which reads the parts and the reward.
 * Until Init has stored a machine, collisions are ignored.
 */
#include "prize/prize_machine_bumper.h"

#include <algorithm>
#include <string>

#include "engine/core/easing.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/effects/burst_vfx.h"
#include "level/music/song_manager.h"
#include "prize/prize_machine.h"
#include "util/entities/entity_manager.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

namespace {

constexpr float PULSE_SECONDS = 0.5f;  // the glow's flare after a first hit
constexpr float PULSE_FLARE = 1.5f;    // extra brightness at the flare's start
constexpr float BOUNCE_SCALE = 1.2f;   // the sprite's kick on every hit
constexpr float BOUNCE_SECONDS = 0.5f;
constexpr float DEACTIVATE_AFTER = 0.05f;  // seconds after the pop's beat
constexpr float FIREWORKS_START = 0.4f;    // seconds after the pop's beat
// Effect parameter that Pop sets to the coin reward.
constexpr const char* SPAWN_COUNT = "spawnCount";

}  // namespace

void PrizeMachineBumper::SetParts(engine::Collider2D* collider, engine::SpriteRenderer* sprite,
                                  engine::TextRenderer* rewardText) {
  m_collider = collider;
  m_spriteRenderer = sprite;
  m_rewardText = rewardText;
}

void PrizeMachineBumper::Init(PrizeMachine* machine) {
  m_prizeMachine = machine;
  // Later bounces build both x and y from this one number, so the sprite is expected to be scaled
  // evenly.
  if (m_spriteRenderer) m_originalScale = m_spriteRenderer->GetTransform().LocalScale().x;
  if (m_rewardText) {
    m_rewardText->SetText(m_reward > 0 ? std::to_string(m_reward) : std::string());
    m_rewardText->GetSceneObject()->SetActive(m_reward > 0);
  }
  if (machine) ApplyColor(machine->GetColor(0));
}

void PrizeMachineBumper::Update() {
  // Without a reward the label is empty and hidden, so there is nothing to keep upright.
  if (m_reward <= 0 || !m_spriteRenderer) return;
  m_spriteRenderer->GetTransform().SetRotation(engine::Quat::Identity());
}

void PrizeMachineBumper::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!m_prizeMachine || !collision.rigidbody) return;
  ++m_numHits;
  const float delay = m_prizeMachine->GetTimeUntilNextBeat(4.0f);
  if (m_numHits >= 2) {
    // The push points from the bumper's centre to the orb.
    const engine::Vec2 away = (collision.rigidbody->Position() - GetTransform().Position().XY()).Normalized();
    collision.rigidbody->AddForce(away * (m_reward > 0 ? PUSH_WITH_REWARD : PUSH_WITHOUT_REWARD));
    Pop(delay);
  } else {
    const engine::Vec2 v = collision.rigidbody->Velocity();
    // Only the speed is raised, never the direction: a velocity of (3, 4) has length 5 and becomes
    // (7.8, 10.4), while one of length 15 is left alone.
    if (v.Length() < FIRST_HIT_SPEED) collision.rigidbody->SetVelocity(v.Normalized() * FIRST_HIT_SPEED);
    m_prizeMachine->PlayNote(SongManager::NoteType::APPEAR, delay);
    engine::DelayedCall(GetSceneObject(), delay, [this] {
      engine::Tweens().Value(GetSceneObject(), 0.0f, 1.0f, PULSE_SECONDS, [this](float p) { DoPulse(p); });
    });
  }
  Qel::Sound::Play(SoundDefines::BOUNCE);
  if (m_spriteRenderer) {
    engine::SceneObject* sprite = m_spriteRenderer->GetSceneObject();
    // A hit during an earlier bounce must drop that tween first, or both would write the scale.
    // The kick starts from the remembered scale, not the current one, so quick hits don't add up.
    engine::Tweens().Kill(sprite);
    sprite->GetTransform().SetLocalScale({BOUNCE_SCALE * m_originalScale, BOUNCE_SCALE * m_originalScale, 1.0f});
    engine::Tweens()
        .Scale(sprite, {m_originalScale, m_originalScale, 1.0f}, BOUNCE_SECONDS)
        .SetEase(engine::Ease::OutElastic);
  }
  m_prizeMachine->PlayerHitBumper();
}

// Splits the pop in two: the collider goes off at once, so the orb can't hit this bumper again and
// be paid twice, while the visible pop waits for the beat. The object is switched off slightly
// after that beat, once the payout has run.
void PrizeMachineBumper::Pop(float delay) {
  engine::DelayedCall(GetSceneObject(), delay, [this, delay] {
    const PrizeMachineContext& ctx = m_prizeMachine->Context();
    const engine::Vec3 at = GetTransform().Position();
    if (m_reward > 0) {
      if (ctx.entities) {
        if (auto* burst = ctx.entities->Spawn<BurstVFX>(BUMPER_REWARD, "", at); burst && burst->Vfx())
          burst->Vfx()->SetInt(SPAWN_COUNT, m_reward);
      }
      PlayFireworksSounds(m_reward, delay);
      // Outside the entities check, so the coins are reported even when no burst can be spawned.
      if (ctx.onBumperReward) ctx.onBumperReward(m_reward);
    }
    if (ctx.entities) ctx.entities->Spawn(BUMPER_DESTROY, "", at);
    Qel::Sound::Play(SoundDefines::POP);
  });
  engine::DelayedCall(GetSceneObject(), delay + DEACTIVATE_AFTER, [this] { GetSceneObject()->SetActive(false); });
  if (m_collider) m_collider->SetEnabled(false);
  m_prizeMachine->PlayNote(SongManager::NoteType::BUMPER_POP, delay);
}

// Scales the colour for the current hit count by 1 + k. After a first hit k falls from 1.5 to 0,
// so the factor runs from 2.5 through 1.75 at half time to 1, the plain colour.
void PrizeMachineBumper::DoPulse(float progress) {
  if (!m_prizeMachine) return;
  const float p = std::clamp(progress, 0.0f, 1.0f);
  const float end = m_numHits >= NUM_HITS ? -1.0f : 0.0f;
  const float k = PULSE_FLARE + (end - PULSE_FLARE) * p;
  const engine::Rgba c = m_prizeMachine->GetColor(m_numHits);
  ApplyColor({c.r * (1.0f + k), c.g * (1.0f + k), c.b * (1.0f + k), c.a});
}

void PrizeMachineBumper::PlayFireworksSounds(int count, float delay) {
  Qel::Sound::Play(SoundDefines::REWARD_POPS, 1.0f, 1.0f, delay + FIREWORKS_START);
  // Also guards the division by n below.
  if (count <= 0) return;
  const float n = static_cast<float>(count);
  // One pop for every two coins, rounded up, spread over a span that grows with the count. For 10
  // coins the span is 0.3 s, so the five pops start 0, 0.06, 0.12, 0.18 and 0.24 s after the
  // first.
  for (int i = 0; i < count; i += 2)
    Qel::Sound::Play(SoundDefines::FIREWORK_POP, 1.0f, std::nullopt,
                     delay + FIREWORKS_START + (static_cast<float>(i) / n) * (0.1f + 0.02f * n));
}

void PrizeMachineBumper::ApplyColor(engine::Rgba color) {
  if (m_spriteRenderer) m_spriteRenderer->SetColor(color);
}
