// What the game derives from a catalog entry: its set, its localisation terms, and the names of
// its resources (level, skin, thumbnail, icon), with the content errors of a wrong class or a
// missing asset.
#pragma once

#include <optional>
#include <string>

#include "economy/catalog_item_definition.h"
#include "economy/player_equippables.h"

class InventoryItemExtensions {
 public:
  // The `set` of a level's or skin's custom data, else "".
  static std::string GetSetId(const Qel::CatalogItemDefinition* entry);
  // "skin" for SKIN, "theme" for THEME; anything else throws std::invalid_argument
  // "Equippables.ToItemClass Invalid Conversion".
  static std::string ToItemClass(PlayerEquippables kind);
  // "LEVEL/" + the upper-case id for a level entry, else "".
  static std::string GetLevelNameTerm(const Qel::CatalogItemDefinition* entry);
  // "INTRO/" + the upper-case id for a level entry, else "".
  static std::string GetLevelIntroTerm(const Qel::CatalogItemDefinition* entry);
  // The level asset's name, "Levels/" + id. Throws std::runtime_error "LoadLevelResource: Item " +
  // id + " needs to be a level class item. Was " + class for another class, and "Level " + id +
  // " Not Found at Levels" when the asset does not exist.
  static std::string LoadLevelResource(const Qel::CatalogItemDefinition* entry);
  // The skin asset's name, "PlayerSkins/" + id. Throws std::runtime_error "LoadSkinResource: Item " +
  // id + " needs to be a skin class item. Was " + class, or "Level " + id + " Not Found at " + the
  // asset name when it does not exist.
  static std::string LoadSkinResource(const Qel::CatalogItemDefinition* entry);
  // For a level: "Thumbnails/" + the id in title case when that asset exists, else
  // "Thumbnails/default". None for other classes.
  static std::optional<std::string> LoadLevelThumbnail(const Qel::CatalogItemDefinition* entry);
  // For a skin or a bundle: "ItemIcons/" + id when that asset exists. None otherwise.
  static std::optional<std::string> LoadItemIcon(const Qel::CatalogItemDefinition* entry);
};
