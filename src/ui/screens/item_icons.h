// The pictures of the skins in the texture library: "ItemIcons/<skin id>". Here each is first a
// glowing orb in the skin's own colour, painted on the CPU on first use; where a GL device exists
// the game puts a render of the orb itself in its place at start-up (SkinIconRenderer), so the CPU
// picture is what headless runs and tests show, and every name always resolves.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/render/image.h"

class Inventory;

namespace Qel {

class CatalogItemDefinition;

class ItemIcons {
 public:
  static constexpr int ICON_PIXELS = 128;

  // The texture name of a skin's icon: "ItemIcons/<skin id>".
  static std::string IconName(const std::string& skinId);
  // Registers the icon of every skin of the catalog that has none yet.
  static void RegisterSkinIcons(const ::Inventory& inventory);
  // The same for one skin entry; the texture name it registered (or found).
  static std::string RegisterSkinIcon(const CatalogItemDefinition& skin);
  // The sprite to show for a skin entry, "ItemIcons/<id>", registered now if need be; "" for an
  // entry that is no skin.
  static std::string IconSpriteOf(const CatalogItemDefinition* entry);
  // Makes `picture` the skin's icon from now on, in place of whatever was registered; images
  // already holding the old texture keep it until their sprite is set again. An empty picture is
  // refused with an error and changes nothing.
  static void ReplaceSkinIcon(const std::string& skinId, engine::Image picture);
  // The skin's orb colour from its asset "PlayerSkins/<id>", brought into 0..1 by its brightest
  // channel (skins glow above 1); white when the asset or its colour is missing.
  static engine::Rgba SkinColor(const std::string& skinId);
};

}  // namespace Qel
