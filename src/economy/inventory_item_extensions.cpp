// Sets, terms and resource names of catalog entries.
#include "economy/inventory_item_extensions.h"

#include <stdexcept>

#include "economy/inventory.h"
#include "economy/inventory_custom_data.h"
#include "economy/resource_defines.h"
#include "engine/core/resources.h"
#include "engine/render/texture_library.h"
#include "util/extensions/extensions_string.h"

namespace {

// Derives set ids, text terms and asset names from a catalog entry, using its class, id and
// decoded custom data. The level and skin loaders return a checked name, not the asset itself, and
// throw on a wrong class or a missing asset. The thumbnail, icon, term and set queries do not
// throw for these: they answer with a default name, no value or an empty string.
constexpr const char* DEFAULT_THUMBNAIL = "Thumbnails/default";

// False for a null entry too, so code after a passed check may dereference the entry.
bool IsClass(const Qel::CatalogItemDefinition* entry, const char* itemClass) { return entry && entry->ItemClass == itemClass; }

std::string LevelTerm(const Qel::CatalogItemDefinition* entry, const char* format) {
  if (!IsClass(entry, Inventory::ITEM_CLASS_LEVEL)) return "";
  // Only the id is upper-cased: "cave" with "INTRO/{0}" gives "INTRO/CAVE".
  return Qel::ExtensionsString::SafeFormat(format, Qel::ExtensionsString::ToUpper(entry->Id));
}

// Must run before the class check in the loaders: IsClass is false for null as well, and the
// wrong-class message then reads entry->Id.
void RequireEntry(const Qel::CatalogItemDefinition* entry, const char* where) {
  if (!entry) throw std::invalid_argument(std::string(where) + ": no item given");
}

}  // namespace

std::string InventoryItemExtensions::GetSetId(const Qel::CatalogItemDefinition* entry) {
  // Level and Equippable both derive from PrizeItem, so this one cast serves both classes. A null
  // entry or one without a decoded record gives null here.
  const auto* data = Qel::InventoryCatalogCustomData::GetCustomData<Qel::InventoryCatalogCustomData::PrizeItem>(entry);
  return data ? data->set : std::string();
}

std::string InventoryItemExtensions::ToItemClass(PlayerEquippables kind) {
  switch (kind) {
    case PlayerEquippables::SKIN: return Inventory::ITEM_CLASS_PLAYER_SKIN;
    case PlayerEquippables::THEME: return Inventory::ITEM_CLASS_THEME;
    // A kind without a case is refused here, so a new equippable needs its own case above.
    default: throw std::invalid_argument("Equippables.ToItemClass Invalid Conversion");
  }
}

std::string InventoryItemExtensions::GetLevelNameTerm(const Qel::CatalogItemDefinition* entry) { return LevelTerm(entry, "LEVEL/{0}"); }

std::string InventoryItemExtensions::GetLevelIntroTerm(const Qel::CatalogItemDefinition* entry) { return LevelTerm(entry, "INTRO/{0}"); }

std::string InventoryItemExtensions::LoadLevelResource(const Qel::CatalogItemDefinition* entry) {
  RequireEntry(entry, "LoadLevelResource");
  if (!IsClass(entry, Inventory::ITEM_CLASS_LEVEL))
    throw std::runtime_error("LoadLevelResource: Item " + entry->Id + " needs to be a level class item. Was " + entry->ItemClass);
  const std::string name = std::string(ResourceDefines::PATH_LEVELS) + "/" + entry->Id;
  if (!engine::Resources::Exists(name)) throw std::runtime_error("Level " + entry->Id + " Not Found at " + ResourceDefines::PATH_LEVELS);
  return name;
}

std::string InventoryItemExtensions::LoadSkinResource(const Qel::CatalogItemDefinition* entry) {
  RequireEntry(entry, "LoadSkinResource");
  if (!IsClass(entry, Inventory::ITEM_CLASS_PLAYER_SKIN))
    throw std::runtime_error("LoadSkinResource: Item " + entry->Id + " needs to be a skin class item. Was " + entry->ItemClass);
  const std::string name = std::string(ResourceDefines::RESOURCE_PATH_PLAYER_SKINS) + "/" + entry->Id;
  if (!engine::Resources::Exists(name)) throw std::runtime_error("Level " + entry->Id + " Not Found at " + name);
  return name;
}

std::optional<std::string> InventoryItemExtensions::LoadLevelThumbnail(const Qel::CatalogItemDefinition* entry) {
  if (!IsClass(entry, Inventory::ITEM_CLASS_LEVEL)) return std::nullopt;
  // Thumbnail names use the id in title case, while level, skin and icon names use it unchanged,
  // so assets must be named to match.
  const std::string name = std::string(ResourceDefines::PATH_THUMBNAILS) + "/" + Qel::ExtensionsString::ToTitleCase(entry->Id);
  // A picture file, or one the game draws from the level itself (registered with the texture library).
  return engine::Resources::Exists(name) || engine::TextureLibrary::Has(name) ? name : std::string(DEFAULT_THUMBNAIL);
}

std::optional<std::string> InventoryItemExtensions::LoadItemIcon(const Qel::CatalogItemDefinition* entry) {
  // Null entries fail both class checks and leave here, before the id is read.
  if (!IsClass(entry, Inventory::ITEM_CLASS_PLAYER_SKIN) && !IsClass(entry, Qel::InventoryBase::ITEM_CLASS_BUNDLE)) return std::nullopt;
  const std::string name = std::string(ResourceDefines::PATH_ITEM_ICONS) + "/" + entry->Id;
  // An icon is a picture file or one the game draws itself (registered with the texture library).
  if (!engine::Resources::Exists(name) && !engine::TextureLibrary::Has(name)) return std::nullopt;
  // Unlike thumbnails, icons have no default picture; a caller must handle the empty result.
  return name;
}
