/*
 * Shows a catalogue item inside a bubble, passes contacts on to the machine and plays the tick and
 * win animations. SetParts comes first, since Init and InitMysteryItem need the icon renderer to
 * show a picture. Ticks scale the offset object and the win effect scales the base, so the two
 * don't compete for one transform's scale. The bubble's colour and glow are stored apart and
 * combined in SetBubbleAlpha.
 */
#include "prize/prize_machine_prize.h"

#include <algorithm>

#include "engine/core/easing.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "level/effects/burst_vfx.h"
#include "prize/prize_machine.h"
#include "prize/prize_machine_builder.h"
#include "util/entities/entity_manager.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

namespace {

constexpr float BUILD_UP_SECONDS = 2.0f;
constexpr float BUILD_UP_GLOW = 30.0f;  // the bubble's glow just before it bursts
// This and the next are target scales for the base, not factors on its current scale.
constexpr float BUILD_UP_SCALE = 2.5f;
constexpr float EXPLODE_SCALE = 3.5f;
constexpr float EXPLODE_FADE_SECONDS = 0.2f;
constexpr float EXPLODE_SECONDS = 0.5f;
constexpr float TICK_SCALE = 1.05f;
constexpr float TICK_FINISH_SCALE = 1.12f;
constexpr float TICK_FINISH_UP_SECONDS = 0.2f;
constexpr float TICK_FINISH_DOWN_SECONDS = 1.0f;

}  // namespace

void PrizeMachinePrize::SetParts(engine::SceneObject* offset, engine::SpriteRenderer* prizeIcon,
                                 engine::SpriteRenderer* bubble, engine::Transform* base) {
  m_offset = offset;
  m_prizeIcon = prizeIcon;
  m_bubble = bubble;
  m_base = base;
  // The glow is always computed from this copy, so a colour set directly on the renderer is lost
  // at the next glow change; use SetBubbleColor.
  if (m_bubble) m_bubbleColor = m_bubble->Color();
}

// A null item hides the whole object and leaves the old picture in place; a later call with an
// item shows it again.
void PrizeMachinePrize::Init(const Qel::CatalogItemDefinition* item) {
  m_item = item;
  if (item && m_prizeIcon) SetSprite(PrizeMachineBuilder::ItemIcon(item));
  GetSceneObject()->SetActive(item != nullptr);
}

// Stores the real item but shows the given picture, which lets RevealMysteryIcon swap in the true
// icon without being told the item again.
void PrizeMachinePrize::InitMysteryItem(const Qel::CatalogItemDefinition* item, const std::string& image) {
  m_item = item;
  if (item && m_prizeIcon) SetSprite(image);
  GetSceneObject()->SetActive(item != nullptr);
}

void PrizeMachinePrize::RevealMysteryIcon() { Init(m_item); }

void PrizeMachinePrize::SetSprite(const std::string& image) {
  m_iconImage = image;
  if (m_prizeIcon) m_prizeIcon->SetTexture(engine::TextureLibrary::Get(image));
}

void PrizeMachinePrize::PrizeTickAnimation(float seconds) {
  if (!m_offset) return;
  // Ticks can come faster than `seconds`; the running shrink is dropped so that each tick starts
  // afresh from the enlarged scale.
  engine::Tweens().Kill(m_offset);
  m_offset->GetTransform().SetLocalScale({TICK_SCALE, TICK_SCALE, 1.0f});
  engine::Tweens().Scale(m_offset, engine::Vec3::One(), seconds);
}

// Ends when the shrink starts, not when it is done: a caller gets control back after 0.2 s, while
// the offset reaches scale 1 at about 1.2 s.
engine::Sequence PrizeMachinePrize::PrizeTickAnimationFinish() {
  if (!m_offset) co_return;
  engine::Tweens().Kill(m_offset);
  engine::Tweens()
      .Scale(m_offset, {TICK_FINISH_SCALE, TICK_FINISH_SCALE, 1.0f}, TICK_FINISH_UP_SECONDS)
      .SetEase(engine::Ease::OutExpo);
  co_await engine::WaitForSeconds(TICK_FINISH_UP_SECONDS);
  engine::Tweens().Scale(m_offset, engine::Vec3::One(), TICK_FINISH_DOWN_SECONDS).SetEase(engine::Ease::InExpo);
}

// Takes 2.5 s: a build-up of 2 s, then the burst of 0.5 s. The base is left at the explosion
// scale; nothing here shrinks it again.
engine::Sequence PrizeMachinePrize::CoWinEffect() {
  engine::SceneObject* self = GetSceneObject();
  engine::SceneObject* base = m_base ? m_base->Owner() : nullptr;
  engine::Tweens()
      .Value(self, 1.0f, BUILD_UP_GLOW, BUILD_UP_SECONDS, [this](float a) { SetBubbleAlpha(a); })
      .SetEase(engine::Ease::InQuint);
  if (base)
    engine::Tweens()
        .Scale(base, {BUILD_UP_SCALE, BUILD_UP_SCALE, 1.0f}, BUILD_UP_SECONDS)
        .SetEase(engine::Ease::OutQuad);
  Qel::Sound::Play(SoundDefines::BUILD_UP);
  co_await engine::WaitForSeconds(BUILD_UP_SECONDS);

  Qel::Sound::Play(SoundDefines::PRIZE_EXPLODE);
  const engine::Vec3 at = m_base ? m_base->Position() : GetTransform().Position();
  if (Qel::Entities::EntityManager* entities = m_machine ? m_machine->Context().entities : nullptr) {
    // Has to run before m_vfx is overwritten, or a burst still playing could no longer be stopped
    // from here.
    DespawnEffects();
    m_vfx = entities->Spawn<BurstVFX>(PRIZE_EXPLODE, "", at);
    entities->Spawn(PRIZE_EXPLODE_FLASH, "", at);
  }
  engine::Tweens().Value(self, BUILD_UP_GLOW, 1.0f, EXPLODE_FADE_SECONDS, [this](float a) { SetBubbleAlpha(a); });
  if (base)
    engine::Tweens()
        .Scale(base, {EXPLODE_SCALE, EXPLODE_SCALE, 1.0f}, EXPLODE_SECONDS)
        .SetEase(engine::Ease::OutElastic);
  co_await engine::WaitForSeconds(EXPLODE_SECONDS);
}

void PrizeMachinePrize::SetBubbleColor(engine::Rgba color) {
  m_bubbleColor = color;
  // Applies the current glow again, so a colour change in the middle of a build-up doesn't reset
  // the brightness.
  SetBubbleAlpha(m_bubbleAlpha);
}

// Despite the name, transparency stays as it is; `a` multiplies red, green and blue. At a = 2,
// (0.5, 0.8, 1.6) becomes (1.0, 1.6, 3.2).
void PrizeMachinePrize::SetBubbleAlpha(float a) {
  m_bubbleAlpha = a;
  // The glow: the bubble's own colour times a, which bloom turns into light above 1.
  if (m_bubble) m_bubble->SetColor({m_bubbleColor.r * a, m_bubbleColor.g * a, m_bubbleColor.b * a, m_bubbleColor.a});
}

void PrizeMachinePrize::DespawnEffects() {
  if (m_vfx && m_vfx->IsSpawned()) m_vfx->Stop();
  m_vfx = nullptr;
}

void PrizeMachinePrize::LateUpdate() {
  if (m_prizeIcon) m_prizeIcon->GetTransform().SetRotation(engine::Quat::Identity());
}

void PrizeMachinePrize::OnCollisionEnter2D(const engine::Collision2D& /*collision*/) { ReportHit(); }
void PrizeMachinePrize::OnTriggerEnter2D(const engine::Collision2D& /*collision*/) { ReportHit(); }

// Solid and trigger contacts both end here, and repeats are not filtered, so HitPrize can be
// called several times for one prize.
void PrizeMachinePrize::ReportHit() {
  if (m_machine) m_machine->HitPrize(this);
}
