// A small authored inventory built in the tests (not the game's asset), an in-memory save store
// and a settable clock, shared by the inventory tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/extensions_time.h"
#include "app/game_save.h"
#include "economy/inventory.h"
#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/prefs/preference_store.h"
#include "support/temp_folder.h"

namespace inventory_test {

// Levels in two zones (one RARE, one MANUAL_SELECT, one in no known zone, one excluded), skins with
// one DEFAULT, a stackable power-up, bundles (good, with an unknown item, inside itself, with a
// missing amount) and items priced in one currency.
inline nlohmann::json FixtureJson() {
  return nlohmann::json::parse(R"({
    "m_catalog": {"Catalog": [
      {"Id": "bonsai", "ItemClass": "level", "CustomData": {"dist": 1, "set": "forest", "cardNumber": 1, "size": 0}},
      {"Id": "acorn", "ItemClass": "level",
       "CustomData": "{\"dist\": 2, \"set\": \"forest\", \"cardNumber\": 2, \"size\": 1}"},
      {"Id": "coral", "ItemClass": "level", "CustomData": {"dist": 1, "set": "ocean", "cardNumber": 1, "size": 2}},
      {"Id": "secret", "ItemClass": "level", "CustomData": {"dist": 0, "set": "forest", "cardNumber": 3}},
      {"Id": "lost", "ItemClass": "level", "CustomData": {"dist": 1, "set": "nowhere"}},
      {"Id": "old", "ItemClass": "level", "exclude": true, "CustomData": {"dist": 1, "set": "forest"}},
      {"Id": "skin.glow", "ItemClass": "skin", "CustomData": {"dist": 3, "set": "", "order": 0}},
      {"Id": "skin.tide", "ItemClass": "skin", "CustomData": {"dist": 1, "set": "", "order": 2}},
      {"Id": "skin.ember", "ItemClass": "skin", "CustomData": {"dist": 2, "set": "", "order": 1}},
      {"Id": "skin.prizeMachine", "ItemClass": "skin", "CustomData": {"dist": 0, "set": "", "order": 3}},
      {"Id": "gem.pack", "ItemClass": "purchase", "PricesSerialised": [{"code": "rm", "amount": 199}]},
      {"Id": "charm", "ItemClass": "powerup", "IsStackable": true, "PricesSerialised": [{"code": "st", "amount": 40}]},
      {"Id": "rechargeEnergy", "ItemClass": "bundle", "PricesSerialised": [{"code": "pr", "amount": 10}],
       "CatalogItemBundleInfo": {"BundledItems": [], "BundledItemAmounts": [],
                                 "BundledCurrencyAmounts": [{"code": "en", "amount": 5}]}},
      {"Id": "bundle.starter", "ItemClass": "bundle",
       "CatalogItemBundleInfo": {"BundledItems": ["skin.tide"], "BundledItemAmounts": [1],
                                 "BundledCurrencyAmounts": [{"code": "st", "amount": 100}, {"code": "pr", "amount": 5}]}},
      {"Id": "bundle.broken", "ItemClass": "bundle",
       "CatalogItemBundleInfo": {"BundledItems": ["skin.missing", "charm"], "BundledItemAmounts": [1, 2],
                                 "BundledCurrencyAmounts": [{"code": "en", "amount": 1}]}},
      {"Id": "bundle.loop", "ItemClass": "bundle",
       "CatalogItemBundleInfo": {"BundledItems": ["bundle.loop", "charm"], "BundledItemAmounts": [1, 1],
                                 "BundledCurrencyAmounts": [{"code": "st", "amount": 1}]}},
      {"Id": "bundle.short", "ItemClass": "bundle",
       "CatalogItemBundleInfo": {"BundledItems": ["charm"], "BundledItemAmounts": [], "BundledCurrencyAmounts": []}},
      {"Id": "playLevel", "ItemClass": "utility", "PricesSerialised": [{"code": "en", "amount": 1}]},
      {"Id": "gemOnly", "ItemClass": "utility", "PricesSerialised": [{"code": "pr", "amount": 3}]},
      {"Id": "free", "ItemClass": "utility", "PricesSerialised": [{"code": "st", "amount": 0}]}
    ]},
    "m_currencyIcons": [{"currencyCode": "pr", "sprite": "CurrencyIcons/gem"}],
    "m_sets": [
      {"id": "forest", "m_icon": "ZoneIcons/forest", "m_iconColor": [0.5, 1.0, 0.5, 0.8], "m_thread": "Threads/forest"},
      {"id": "ocean"},
      {"id": "empty"}
    ]
  })");
}

// One player's device: a save store that outlives the inventories started on it, and a clock.
struct Device {
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save{store.get()};
  engine::DateTime now = engine::DateTime::FromParts(2026, 3, 14, 9, 30, 0);

  // A game start: the inventory read from `authored` and initialised against this save.
  std::unique_ptr<Inventory> Start(const nlohmann::json& authored = FixtureJson()) {
    std::unique_ptr<Inventory> inventory = Inventory::Create(authored, &save);
    inventory->SetClock([this] { return now; });
    return inventory;
  }
  int64_t NowMillis() const { return Qel::ExtensionsTime::ToJsMillis(now); }
  std::string Stored(const std::string& key) { return save.GetStringValue(key); }
};

// Points the asset folder at an empty scratch folder while alive, then puts the old one back.
class ScratchAssets {
 public:
  ScratchAssets() : m_previousRoot(engine::Resources::AssetRoot()), m_root(m_folder.Path()) {
    engine::Resources::SetAssetRoot(m_root);
  }
  ~ScratchAssets() { engine::Resources::SetAssetRoot(m_previousRoot); }
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;

  // Writes the asset `name` ("Levels/bonsai" is Levels/bonsai.json under the scratch folder).
  void Write(const std::string& name, const std::string& text) {
    const std::filesystem::path file = m_root / (name + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string FileOf(const std::string& name) const { return (m_root / (name + ".json")).string(); }

 private:
  test_support::TempFolder m_folder{"inventory"};
  std::filesystem::path m_previousRoot;
  std::filesystem::path m_root;
};

inline int CountLines(const engine::LogCapture& capture, engine::LogLevel level, const std::string& text) {
  int n = 0;
  for (const engine::LogLine& line : capture.Lines())
    if (line.level == level && line.message.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace inventory_test
