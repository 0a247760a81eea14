// The orb's look and sound as one asset per skin item ("PlayerSkins/<item id>"): its colour, an
// optional sprite, the particle and trail effects with per-skin property overrides, the way the
// particles behave in flight, and the landing and jumping sounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class PlayerSkin {
 public:
  enum class LandingSound { DEFAULT = 0, FIRE = 1, ELECTRIC = 2, TOTAL = 3 };
  enum class JumpingSound { DEFAULT = 0, WIND = 1, ELECTRIC = 2, TOTAL = 3 };
  // How the particle effect emits while the orb flies.
  enum class JumpingStyle { CONSTANT = 0, FADE_OUT = 1, REDUCE_RATE = 2, FAST_STOP = 3 };

  struct VfxModifierBase {
    virtual ~VfxModifierBase() = default;
    std::string propertyName;
  };
  struct VfxModifierColour : VfxModifierBase {
    engine::Rgba value = engine::Rgba::White();
  };
  struct VfxModifierFloat : VfxModifierBase {
    float value = 0.0f;
  };
  struct VfxModifierVec3 : VfxModifierBase {
    engine::Vec3 value;
  };

  LandingSound m_landingSound = LandingSound::DEFAULT;
  JumpingSound m_jumpingSound = JumpingSound::DEFAULT;
  engine::Rgba m_playerColor = engine::Rgba::White();  // may exceed 1 to glow
  std::string m_customSprite;                           // a texture name; empty keeps the orb's own
  JumpingStyle m_jumpingStyle = JumpingStyle::CONSTANT;
  bool m_disableEmissionInSkinSelect = false;
  engine::Vec2 m_normalInSkinSelect{0.0f, 1.0f};
  std::string m_visualEffect;       // effect asset name; empty: none
  std::string m_trailVisualEffect;  // effect asset name; empty: no trail
  engine::Rgba m_trailColor = engine::Rgba::White();
  std::vector<std::shared_ptr<VfxModifierBase>> m_vfxMods;

  // The asset's name ("skin.glow"), for messages.
  std::string m_name;

  // Reads "PlayerSkins/<id>": none when the asset does not exist; a malformed one logs its error
  // and gives none too.
  static std::shared_ptr<const PlayerSkin> LoadResource(const std::string& itemId);
  // The same for the asset `resourceName` (as the inventory names an item's skin), named `itemId`.
  static std::shared_ptr<const PlayerSkin> Load(const std::string& resourceName, const std::string& itemId);

  const char* LandingSoundName() const;
  const char* JumpingSoundName() const;
};
