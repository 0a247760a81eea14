// One prize bubble of the machine: the catalog entry it holds, its icon and glowing bubble, the
// tick animation of the new-prize roll and the win effect when the orb touches it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class Transform;
struct Collision2D;
}  // namespace engine
namespace Qel {
class CatalogItemDefinition;
}
class BurstVFX;
class PrizeMachine;

class PrizeMachinePrize : public engine::Behaviour {
 public:
  static constexpr const char* PRIZE_EXPLODE = "prizeExplode";
  static constexpr const char* PRIZE_EXPLODE_FLASH = "prizeExplodeFlash";

  const Qel::CatalogItemDefinition* Item() const { return m_item; }  // the prize (catalog entry), or null
  engine::SceneObject* Offset() const { return m_offset; }

  // Wiring, done by the builder.
  void SetParts(engine::SceneObject* offset, engine::SpriteRenderer* prizeIcon, engine::SpriteRenderer* bubble,
                engine::Transform* base);
  void SetMachine(PrizeMachine* machine) { m_machine = machine; }
  engine::SpriteRenderer* Icon() const { return m_prizeIcon; }
  engine::SpriteRenderer* Bubble() const { return m_bubble; }
  engine::Transform* Base() const { return m_base; }
  // The bubble's own glow colour, which SetBubbleAlpha scales.
  void SetBubbleColor(engine::Rgba color);

  void Init(const Qel::CatalogItemDefinition* item);
  void InitMysteryItem(const Qel::CatalogItemDefinition* item, const std::string& image);
  void RevealMysteryIcon();
  // Shows the texture `image` ("ItemIcons/<id>") in the icon.
  void SetSprite(const std::string& image);
  const std::string& IconImage() const { return m_iconImage; }

  // Scales up by 5 % at once and back to 1 in `seconds`.
  void PrizeTickAnimation(float seconds);
  engine::Sequence PrizeTickAnimationFinish();
  engine::Sequence CoWinEffect();
  void SetBubbleAlpha(float a);
  float BubbleAlpha() const { return m_bubbleAlpha; }
  void DespawnEffects();

  // Keeps the icon upright on its spinning part.
  void LateUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(const engine::Collision2D& collision) override;

 private:
  void ReportHit();

  const Qel::CatalogItemDefinition* m_item = nullptr;
  engine::SceneObject* m_offset = nullptr;
  engine::SpriteRenderer* m_prizeIcon = nullptr;
  engine::SpriteRenderer* m_bubble = nullptr;
  engine::Transform* m_base = nullptr;
  BurstVFX* m_vfx = nullptr;  // a pooled burst: check IsSpawned before use
  PrizeMachine* m_machine = nullptr;
  std::string m_iconImage;
  engine::Rgba m_bubbleColor = engine::Rgba::White();
  float m_bubbleAlpha = 1.0f;
};
