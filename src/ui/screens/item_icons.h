// The pictures of the skins in the texture library: "ItemIcons/<skin id>", a glowing orb in the
// skin's own colour, drawn on first use. They stand in until the icons are renders of the real orb.
#pragma once

#include <string>

#include "engine/core/math.h"

class Inventory;

namespace Qel {

class CatalogItemDefinition;

class ItemIcons {
 public:
  static constexpr int ICON_PIXELS = 128;

  // Registers the icon of every skin of the catalog that has none yet.
  static void RegisterSkinIcons(const ::Inventory& inventory);
  // The same for one skin entry; the texture name it registered (or found).
  static std::string RegisterSkinIcon(const CatalogItemDefinition& skin);
  // The sprite to show for a skin entry, "ItemIcons/<id>", registered now if need be; "" for an
  // entry that is no skin.
  static std::string IconSpriteOf(const CatalogItemDefinition* entry);
  // The skin's orb colour from its asset "PlayerSkins/<id>", brought into 0..1 by its brightest
  // channel (skins glow above 1); white when the asset or its colour is missing.
  static engine::Rgba SkinColor(const std::string& skinId);
};

}  // namespace Qel
