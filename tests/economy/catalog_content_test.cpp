// The shipped catalog (assets/inventory.json) read as plain JSON: ids, classes, the six zones of
// the dream map with their levels, the skins, and the bundles the economy's rules name. It does
// not go through the inventory classes, so a content fault shows here whatever their state.
//
// Each check is a function from the asset to a list of problems. The shipped asset must give no
// problem for any check, and every check is also run on a copy of the asset with one fault put
// in, so that a check that could never fail would show up as a failing test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using Problems = std::vector<std::string>;

// Values the game's rules rely on.
const std::vector<std::string> kZoneOrder = {"forest", "ocean", "dreams", "ember", "space", "visions"};
const std::set<std::string> kItemClasses = {"level", "skin", "theme", "powerup", "utility", "purchase", "bundle"};
// The checks and faults below treat "pr" as gems, "en" as energy and "st" as coins.
const std::set<std::string> kCurrencyCodes = {"pr", "en", "st"};
// CheckEconomyFirstLevels wants these in the forest and not large. SomeLevelOf passes over them,
// so a fault put on an arbitrary level does not land on one.
const std::vector<std::string> kFirstLevels = {"acorn", "fern", "moss", "willow"};
const std::vector<std::string> kInitialPrizeSkins = {"skin.ember", "skin.tide", "skin.petal", "skin.comet"};
constexpr const char* kSkinPrefix = "skin.";
constexpr int kLevelsPerZone = 10;
constexpr int kMinSmallLevelsPerZone = 2;
// Together with the one default skin these take the orders 0 to 11, twelve values in all.
constexpr int kWinnableSkins = 11;

// Item distributions and level sizes as the catalog stores them.
constexpr int kManualSelect = 0;
constexpr int kNormal = 1;
constexpr int kRare = 2;
constexpr int kDefault = 3;
// Size 1, between the two named sizes, is medium; it has no constant of its own.
constexpr int kSmall = 0;
constexpr int kLarge = 2;

// A file that cannot be opened gives a null value, and text that does not parse gives a discarded
// one. Neither is an object, so the is_object tests further down handle both without exceptions.
json LoadInventoryAsset() {
  std::ifstream in(std::string(ORBDREAM_ASSET_DIR) + "/inventory.json");
  if (!in) return json();
  return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// The asset is read once, on first use, and shared as const by the tests. Faults are applied to
// copies.
const json& ShippedInventory() {
  static const json inventory = LoadInventoryAsset();
  return inventory;
}

// Catalog and Sets return references, so their fallback must be an object that outlives the call;
// a temporary array would dangle.
const json& EmptyArray() {
  static const json empty = json::array();
  return empty;
}

// The catalog entries, or an empty array when the asset lacks them.
const json& Catalog(const json& inv) {
  // The contains test must come before each lookup: operator[] on a const json has undefined
  // behaviour when the key is missing.
  if (!inv.is_object() || !inv.contains("m_catalog") || !inv["m_catalog"].is_object()) return EmptyArray();
  const json& catalog = inv["m_catalog"];
  if (!catalog.contains("Catalog") || !catalog["Catalog"].is_array()) return EmptyArray();
  return catalog["Catalog"];
}

const json& Sets(const json& inv) {
  if (!inv.is_object() || !inv.contains("m_sets") || !inv["m_sets"].is_array()) return EmptyArray();
  return inv["m_sets"];
}

// A missing member and one of the wrong type both read as an empty string. The checks then report
// an unknown class or code instead of being stopped by a type exception.
std::string StringOf(const json& obj, const char* key) {
  if (!obj.is_object() || !obj.contains(key) || !obj[key].is_string()) return "";
  return obj[key].get<std::string>();
}

// -1 stands for "missing or not an integer", which no check accepts.
int IntOf(const json& obj, const char* key) {
  // A number written as 1.0 is not an integer to the JSON library and also reads as -1.
  if (!obj.is_object() || !obj.contains(key) || !obj[key].is_number_integer()) return -1;
  return obj[key].get<int>();
}

// Custom data may be authored as an object or as the JSON text of one; missing is empty.
json CustomDataOf(const json& item) {
  if (!item.is_object() || !item.contains("CustomData")) return json::object();
  const json& data = item["CustomData"];
  if (data.is_object()) return data;
  if (data.is_string()) {
    if (data.get<std::string>().empty()) return json::object();
    // Text that does not parse, or parses to something other than an object, counts as no custom
    // data. For a level or a skin CheckCustomDataMembers then reports the absent members.
    json parsed = json::parse(data.get<std::string>(), nullptr, false);
    return parsed.is_object() ? parsed : json::object();
  }
  return json::object();
}

// An "exclude" that is not a boolean counts as not excluded here; CheckAssetShape reports the
// wrong type.
bool IsExcluded(const json& item) { return item.contains("exclude") && item["exclude"].is_boolean() && item["exclude"].get<bool>(); }

// Returns copies in catalog order. Changing them does not change the asset, so the fault helpers
// use the id found here to fetch the real entry through ItemById.
std::vector<json> ItemsOfClass(const json& inv, const std::string& itemClass) {
  std::vector<json> result;
  for (const json& item : Catalog(inv))
    if (!IsExcluded(item) && StringOf(item, "ItemClass") == itemClass) result.push_back(item);
  return result;
}

// Takes the catalog array, not the whole asset. The pointer leads into that array and lasts as
// long as the array is unchanged. With duplicate ids the first entry wins, and excluded items are
// found as well.
const json* FindItem(const json& catalog, const std::string& id) {
  for (const json& item : catalog)
    if (StringOf(item, "Id") == id) return &item;
  return nullptr;
}

// Compares against the ASCII range directly, so digits, dots, dashes, capitals and bytes of
// accented letters all fail, as does an empty string.
bool IsLowerWord(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The ids the game's rules name in code, with their classes; they keep the spelling the rules
// use. Every other id is lower-case letters, with "skin." in front for a skin.
const std::map<std::string, std::string> kRuleIds = {
    {"rechargeEnergy", "bundle"}, {"bundle.energy1", "bundle"}, {"playLevel", "utility"}, {"skin.prizeMachine", "skin"}};
constexpr size_t kMaxLevelIdLength = 10;  // letters; level names and intros are keyed by the id

bool IsWellFormedId(const std::string& id, const std::string& itemClass) {
  // Rule ids are settled first because their spelling breaks the general rule: "bundle.energy1"
  // has a dot and a digit. Their class must match instead, so "playLevel" as a bundle is
  // ill-formed.
  if (auto rule = kRuleIds.find(id); rule != kRuleIds.end()) return rule->second == itemClass;
  // The search from position 0 tests for a prefix. What follows it must be a plain word, so
  // "skin." alone fails, and so does "skin.tide-blue". An item of another class cannot use the
  // prefix, since the dot is not a letter.
  if (itemClass == "skin")
    return id.rfind(kSkinPrefix, 0) == 0 && IsLowerWord(id.substr(std::string(kSkinPrefix).size()));
  if (itemClass == "level" && id.size() > kMaxLevelIdLength) return false;
  return IsLowerWord(id);
}

// ---- The checks ----

Problems CheckAssetShape(const json& inv) {
  Problems p;
  // Returns at once, because the later steps would just add messages that follow from this one.
  if (!inv.is_object()) return {"the asset is not a JSON object"};
  if (Catalog(inv).empty()) p.push_back("m_catalog.Catalog is missing or empty");
  if (Sets(inv).empty()) p.push_back("m_sets is missing or empty");
  for (const json& item : Catalog(inv)) {
    const std::string id = StringOf(item, "Id");
    // An entry that is not an object has no members to look at, so it is reported once and passed
    // over.
    if (!item.is_object()) { p.push_back("a catalog entry is not an object"); continue; }
    if (!item.contains("PricesSerialised") || !item["PricesSerialised"].is_array())
      p.push_back(id + ": PricesSerialised is not an array");
    // Bundle info is optional, but where it is present all three arrays are required, even if some
    // are empty.
    if (item.contains("CatalogItemBundleInfo")) {
      const json& b = item["CatalogItemBundleInfo"];
      for (const char* key : {"BundledItems", "BundledItemAmounts", "BundledCurrencyAmounts"})
        if (!b.is_object() || !b.contains(key) || !b[key].is_array()) p.push_back(id + ": bundle info lacks " + key);
    }
    for (const char* key : {"IsStackable", "IsConsumable", "exclude"})
      if (item.contains(key) && !item[key].is_boolean()) p.push_back(id + ": " + key + " is not a boolean");
  }
  return p;
}

Problems CheckIdsWellFormed(const json& inv) {
  Problems p;
  for (const json& item : Catalog(inv)) {
    const std::string id = StringOf(item, "Id");
    const std::string itemClass = StringOf(item, "ItemClass");
    if (!IsWellFormedId(id, itemClass)) p.push_back("ill-formed id '" + id + "' of class '" + itemClass + "'");
  }
  return p;
}

// The first item with an id passes and each later one is reported, so three equal ids give two
// problems.
Problems CheckIdsUnique(const json& inv) {
  Problems p;
  std::set<std::string> seen;
  for (const json& item : Catalog(inv)) {
    const std::string id = StringOf(item, "Id");
    if (!seen.insert(id).second) p.push_back("duplicate id '" + id + "'");
  }
  return p;
}

Problems CheckItemClassesKnown(const json& inv) {
  Problems p;
  for (const json& item : Catalog(inv)) {
    const std::string itemClass = StringOf(item, "ItemClass");
    if (!kItemClasses.count(itemClass)) p.push_back(StringOf(item, "Id") + ": unknown item class '" + itemClass + "'");
  }
  return p;
}

// ItemsOfClass leaves excluded items out, so a single excluded level would also upset the counts
// per zone.
Problems CheckNothingExcluded(const json& inv) {
  Problems p;
  for (const json& item : Catalog(inv))
    if (IsExcluded(item)) p.push_back(StringOf(item, "Id") + " is excluded");
  return p;
}

Problems CheckPricesUseKnownCurrencies(const json& inv) {
  Problems p;
  for (const json& item : Catalog(inv)) {
    // A wrong shape here is reported by CheckAssetShape; this check skips it to avoid a second
    // message for the same fault.
    if (!item.contains("PricesSerialised") || !item["PricesSerialised"].is_array()) continue;
    for (const json& price : item["PricesSerialised"]) {
      if (!kCurrencyCodes.count(StringOf(price, "code"))) p.push_back(StringOf(item, "Id") + ": price in '" + StringOf(price, "code") + "'");
      // Zero is accepted as a price. A missing amount reads as -1 and is caught by the same
      // comparison.
      if (IntOf(price, "amount") < 0) p.push_back(StringOf(item, "Id") + ": negative or missing price amount");
    }
  }
  return p;
}

Problems CheckZonesInMapOrder(const json& inv) {
  Problems p;
  std::vector<std::string> ids;
  for (const json& set : Sets(inv)) ids.push_back(StringOf(set, "id"));
  // Comparing whole lists catches a swapped, missing, extra or repeated zone in one step. The
  // message then shows the order that was found.
  if (ids != kZoneOrder) {
    std::string got;
    for (const std::string& id : ids) got += (got.empty() ? "" : ", ") + id;
    p.push_back("zones are [" + got + "]");
  }
  return p;
}

Problems CheckZoneLooks(const json& inv) {
  Problems p;
  for (const json& set : Sets(inv)) {
    const std::string id = StringOf(set, "id");
    if (StringOf(set, "m_icon").empty()) p.push_back(id + ": no icon");
    if (StringOf(set, "m_thread").empty()) p.push_back(id + ": no thread texture");
    // A copy is made because the fallback is a temporary null value. Null is not an array, so a
    // missing colour fails the next test.
    const json colour = set.is_object() && set.contains("m_iconColor") ? set["m_iconColor"] : json();
    // Four parts are needed, alpha included. Each part is tested as a number before it is read as
    // one, since reading a string as a double would throw.
    bool ok = colour.is_array() && colour.size() == 4;
    if (ok)
      for (const json& c : colour) ok = ok && c.is_number() && c.get<double>() >= 0.0 && c.get<double>() <= 1.0;
    if (!ok) p.push_back(id + ": icon colour is not [r, g, b, a] in 0..1");
  }
  return p;
}

// Every level is NORMAL, in a known zone; each zone holds exactly ten, carded 1..10.
Problems CheckLevelsPerZone(const json& inv) {
  Problems p;
  std::set<std::string> zones(kZoneOrder.begin(), kZoneOrder.end());
  std::map<std::string, std::vector<int>> cards;
  for (const json& level : ItemsOfClass(inv, "level")) {
    const std::string id = StringOf(level, "Id");
    const json data = CustomDataOf(level);
    const std::string set = StringOf(data, "set");
    if (!zones.count(set)) p.push_back(id + ": set '" + set + "' is not a zone");
    if (IntOf(data, "dist") != kNormal) p.push_back(id + ": dist is not NORMAL");
    const int size = IntOf(data, "size");
    if (size < kSmall || size > kLarge) p.push_back(id + ": size out of range");
    // The card is filed under whatever set the level names. An unknown set has been reported
    // above, and its list is not looked at again because the last loop goes through the known
    // zones.
    cards[set].push_back(IntOf(data, "cardNumber"));
  }
  // Sorted cards are compared with the full list 1 to 10, so a gap, a repeat, an extra level and a
  // missing level all show up. Ten levels with cards 1, 1, 3 ... 10 fail just as eleven levels do.
  std::vector<int> expected;
  for (int i = 1; i <= kLevelsPerZone; ++i) expected.push_back(i);
  for (const std::string& zone : kZoneOrder) {
    // Looking up a zone without levels creates an empty list, which differs from the expected one
    // and is reported.
    std::vector<int> got = cards[zone];
    std::sort(got.begin(), got.end());
    if (got != expected) p.push_back(zone + ": cards are not 1.." + std::to_string(kLevelsPerZone));
  }
  return p;
}

// The zone's winnable levels as the inventory builds them at start-up: the levels whose set is
// the zone and whose dist is NORMAL or RARE, in catalog order.
std::vector<std::string> WinnableLevels(const json& inv, const std::string& zone) {
  std::vector<std::string> result;
  for (const json& level : ItemsOfClass(inv, "level")) {
    const json data = CustomDataOf(level);
    // A missing dist reads as -1, so such a level is not winnable. Default and manually selected
    // ones stay out as well.
    const int dist = IntOf(data, "dist");
    if (StringOf(data, "set") == zone && (dist == kNormal || dist == kRare)) result.push_back(StringOf(level, "Id"));
  }
  return result;
}

// Looks from both sides: each level must be in the list of the zone it names, and each list must
// hold ten. An ocean level moved to the forest passes the first test in its new zone, but the
// counts of 11 and 9 give it away.
Problems CheckLevelsWinnableInTheirZone(const json& inv) {
  Problems p;
  std::map<std::string, std::vector<std::string>> winnable;
  // The zones come from the asset's own sets here, not from kZoneOrder, so a level whose zone has
  // no set finds no list at all.
  for (const json& set : Sets(inv)) {
    const std::string zone = StringOf(set, "id");
    winnable[zone] = WinnableLevels(inv, zone);
    // The inventory ignores an authored list, so one here would only mislead a reader.
    if (set.is_object() && set.contains("m_winnableItems")) p.push_back(zone + ": authors m_winnableItems, which is ignored");
  }
  for (const json& level : ItemsOfClass(inv, "level")) {
    const std::string id = StringOf(level, "Id");
    const auto list = winnable.find(StringOf(CustomDataOf(level), "set"));
    // The test for a missing zone must come first, since list->second may not be read at the end
    // of the map.
    if (list == winnable.end() || std::find(list->second.begin(), list->second.end(), id) == list->second.end())
      p.push_back(id + ": not among its zone's winnable levels");
  }
  for (const auto& [zone, list] : winnable)
    if (static_cast<int>(list.size()) != kLevelsPerZone) p.push_back(zone + ": " + std::to_string(list.size()) + " winnable levels");
  return p;
}

Problems CheckSmallLevelsInEveryZone(const json& inv) {
  Problems p;
  std::map<std::string, int> small;
  for (const json& level : ItemsOfClass(inv, "level")) {
    const json data = CustomDataOf(level);
    if (IntOf(data, "size") == kSmall) ++small[StringOf(data, "set")];
  }
  // Going through the known zones, rather than the counted ones, also reports a zone with no small
  // level: its count starts at 0.
  for (const std::string& zone : kZoneOrder)
    if (small[zone] < kMinSmallLevelsPerZone) p.push_back(zone + ": " + std::to_string(small[zone]) + " small levels");
  return p;
}

Problems CheckFirstLevel(const json& inv) {
  Problems p;
  const json* bonsai = FindItem(Catalog(inv), "bonsai");
  // Without the level there is nothing to read, so this returns before the pointer is used.
  if (bonsai == nullptr || StringOf(*bonsai, "ItemClass") != "level") return {"no level 'bonsai'"};
  const json data = CustomDataOf(*bonsai);
  if (StringOf(data, "set") != "forest") p.push_back("bonsai is not in forest");
  if (IntOf(data, "size") != kSmall) p.push_back("bonsai is not small");
  if (IntOf(data, "cardNumber") != 1) p.push_back("bonsai is not card 1");
  return p;
}

Problems CheckEconomyFirstLevels(const json& inv) {
  Problems p;
  for (const std::string& id : kFirstLevels) {
    const json* level = FindItem(Catalog(inv), id);
    if (level == nullptr || StringOf(*level, "ItemClass") != "level") { p.push_back("no level '" + id + "'"); continue; }
    const json data = CustomDataOf(*level);
    if (StringOf(data, "set") != "forest") p.push_back(id + " is not in forest");
    // Medium passes. A missing size reads as -1, below kSmall, and is reported like a large one.
    if (IntOf(data, "size") == kLarge || IntOf(data, "size") < kSmall) p.push_back(id + " is not small or medium");
  }
  return p;
}

// The search covers items of every class, so a skin or a bundle with this id would be reported
// too.
Problems CheckTutorialIsNotInCatalog(const json& inv) {
  if (FindItem(Catalog(inv), "tutorial") != nullptr) return {"'tutorial' is a catalog item"};
  return {};
}

Problems CheckSkins(const json& inv) {
  Problems p;
  int defaults = 0;
  std::vector<std::string> winnable;
  std::set<int> orders;
  for (const json& skin : ItemsOfClass(inv, "skin")) {
    const std::string id = StringOf(skin, "Id");
    const json data = CustomDataOf(skin);
    const int dist = IntOf(data, "dist");
    if (dist < kManualSelect || dist > kDefault) p.push_back(id + ": dist out of range");
    if (dist == kDefault) ++defaults;
    if (dist == kNormal || dist == kRare) winnable.push_back(id);
    // Manually selected skins are left out of the ordering, so skin.prizeMachine may repeat
    // another skin's order or lie outside the range.
    if (dist == kDefault || dist == kNormal || dist == kRare) {
      const int order = IntOf(data, "order");
      // A missing order goes in as -1. Even if it is the only one, it makes the set differ from 0
      // to 11 in the comparison at the end.
      if (!orders.insert(order).second) p.push_back(id + ": order " + std::to_string(order) + " used twice");
    }
    if (data.contains("set") && !data["set"].is_string()) p.push_back(id + ": set is not a string");
  }
  if (defaults != 1) p.push_back(std::to_string(defaults) + " DEFAULT skins");
  if (static_cast<int>(winnable.size()) != kWinnableSkins) p.push_back(std::to_string(winnable.size()) + " winnable skins");
  // With one default and eleven winnable skins, the twelve orders must fill 0 to 11 without a gap.
  // Uniqueness alone would let 0 to 10 and 15 pass.
  std::set<int> expectedOrders;
  for (int i = 0; i <= kWinnableSkins; ++i) expectedOrders.insert(i);
  if (orders != expectedOrders) p.push_back("default and winnable skins are not ordered 0.." + std::to_string(kWinnableSkins));
  return p;
}

Problems CheckInitialPrizeSkins(const json& inv) {
  Problems p;
  for (const std::string& id : kInitialPrizeSkins) {
    const json* skin = FindItem(Catalog(inv), id);
    if (skin == nullptr || StringOf(*skin, "ItemClass") != "skin") { p.push_back("no skin '" + id + "'"); continue; }
    // RARE fails here although CheckSkins would count the skin as winnable.
    if (IntOf(CustomDataOf(*skin), "dist") != kNormal) p.push_back(id + " is not NORMAL");
  }
  return p;
}

Problems CheckPrizeMachineSkin(const json& inv) {
  const json* skin = FindItem(Catalog(inv), "skin.prizeMachine");
  if (skin == nullptr || StringOf(*skin, "ItemClass") != "skin") return {"no skin 'skin.prizeMachine'"};
  // Any other value is wrong here: NORMAL or RARE would put it among the winnable skins, and
  // DEFAULT would make a second default.
  if (IntOf(CustomDataOf(*skin), "dist") != kManualSelect) return {"skin.prizeMachine is not MANUAL_SELECT"};
  return {};
}

// What a bundle gives: item ids with their amounts, and currency amounts by code.
struct BundleContents {
  // Entry i of this list goes with entry i of itemAmounts. The two are read separately and may
  // differ in length, which CheckBundleReferences reports.
  std::vector<std::string> items;
  std::vector<int> itemAmounts;
  std::map<std::string, int> currencies;
};

// Gathers what the bundle checks need in one place. An item without bundle info gives empty
// contents, and an entry of the wrong type is kept as an empty id or an amount of -1 instead of
// being dropped, so positions still line up and the fault can be reported.
BundleContents ContentsOf(const json& item) {
  BundleContents c;
  if (!item.contains("CatalogItemBundleInfo") || !item["CatalogItemBundleInfo"].is_object()) return c;
  const json& b = item["CatalogItemBundleInfo"];
  if (b.contains("BundledItems") && b["BundledItems"].is_array())
    for (const json& id : b["BundledItems"]) c.items.push_back(id.is_string() ? id.get<std::string>() : "");
  if (b.contains("BundledItemAmounts") && b["BundledItemAmounts"].is_array())
    for (const json& n : b["BundledItemAmounts"]) c.itemAmounts.push_back(n.is_number_integer() ? n.get<int>() : -1);
  // Amounts of the same currency are added up: two entries of 1 "en" become 2.
  if (b.contains("BundledCurrencyAmounts") && b["BundledCurrencyAmounts"].is_array())
    for (const json& a : b["BundledCurrencyAmounts"]) c.currencies[StringOf(a, "code")] += IntOf(a, "amount");
  return c;
}

Problems CheckBundleReferences(const json& inv) {
  Problems p;
  // All ids are collected before any bundle is looked at, because a bundle may name an item that
  // comes later in the catalog. Excluded items are not valid contents.
  std::set<std::string> ids;
  for (const json& item : Catalog(inv))
    if (!IsExcluded(item)) ids.insert(StringOf(item, "Id"));
  for (const json& item : Catalog(inv)) {
    const std::string id = StringOf(item, "Id");
    const BundleContents c = ContentsOf(item);
    // The rest of the loop looks at ids and amounts one list at a time, so a difference in length
    // would go unseen without this test.
    if (c.items.size() != c.itemAmounts.size()) p.push_back(id + ": bundled items and amounts differ in length");
    for (const std::string& ref : c.items)
      if (!ids.count(ref) || ref == id) p.push_back(id + ": bundles unknown item '" + ref + "'");
    for (int n : c.itemAmounts)
      if (n < 1) p.push_back(id + ": bundled item amount below 1");
    for (const auto& [code, amount] : c.currencies)
      if (!kCurrencyCodes.count(code)) p.push_back(id + ": bundles unknown currency '" + code + "'");
    // Only items of class "bundle" must give something; the other tests in this loop apply to an
    // item of any class with bundle info.
    const bool gives = !c.items.empty() || !c.currencies.empty();
    if (StringOf(item, "ItemClass") == "bundle" && !gives) p.push_back(id + ": a bundle that gives nothing");
  }
  return p;
}

// Looks at the first price alone. A missing price and a first price in another currency both give
// -1, so a caller's test for "below 1" covers those cases along with a price of 0.
int MainPriceIn(const json& item, const std::string& code) {
  if (!item.contains("PricesSerialised") || !item["PricesSerialised"].is_array() || item["PricesSerialised"].empty()) return -1;
  const json& main = item["PricesSerialised"][0];
  return StringOf(main, "code") == code ? IntOf(main, "amount") : -1;
}

Problems CheckRechargeEnergy(const json& inv) {
  const json* item = FindItem(Catalog(inv), "rechargeEnergy");
  if (item == nullptr || StringOf(*item, "ItemClass") != "bundle") return {"no bundle 'rechargeEnergy'"};
  Problems p;
  if (MainPriceIn(*item, "pr") < 1) p.push_back("rechargeEnergy's main price is not in gems");
  const BundleContents c = ContentsOf(*item);
  // The count must be tested first, since at() throws for an absent code.
  if (!c.currencies.count("en") || c.currencies.at("en") < 1) p.push_back("rechargeEnergy does not give energy");
  return p;
}

Problems CheckEnergyPrizeBundle(const json& inv) {
  const json* item = FindItem(Catalog(inv), "bundle.energy1");
  if (item == nullptr || StringOf(*item, "ItemClass") != "bundle") return {"no bundle 'bundle.energy1'"};
  const BundleContents c = ContentsOf(*item);
  // Equality with the whole map also rules out a second currency, and the items must be empty, so
  // one energy and nothing else passes.
  if (c.currencies != std::map<std::string, int>{{"en", 1}} || !c.items.empty()) return {"bundle.energy1 does not give exactly 1 energy"};
  return {};
}

Problems CheckPlayLevel(const json& inv) {
  const json* item = FindItem(Catalog(inv), "playLevel");
  if (item == nullptr) return {"no item 'playLevel'"};
  Problems p;
  if (StringOf(*item, "ItemClass") != "utility") p.push_back("playLevel is not a utility");
  // Energy may stand anywhere in the price list, unlike the main price of rechargeEnergy. The
  // first "en" entry with a usable amount is kept, as energy is no longer negative after it.
  int energy = -1;
  if (item->contains("PricesSerialised") && (*item)["PricesSerialised"].is_array())
    for (const json& price : (*item)["PricesSerialised"])
      if (StringOf(price, "code") == "en" && energy < 0) energy = IntOf(price, "amount");
  if (energy != 1) p.push_back("playLevel's energy price is not 1");
  return p;
}

// Custom data only where a record type exists, and the right members there.
Problems CheckCustomDataMembers(const json& inv) {
  Problems p;
  for (const json& item : Catalog(inv)) {
    const std::string id = StringOf(item, "Id");
    const std::string itemClass = StringOf(item, "ItemClass");
    const json data = CustomDataOf(item);
    // Stays empty for other classes, so any custom data on a bundle or a utility is a problem,
    // while having none is right.
    std::set<std::string> expected;
    if (itemClass == "level") expected = {"dist", "set", "cardNumber", "size"};
    if (itemClass == "skin") expected = {"dist", "set", "order"};
    std::set<std::string> got;
    for (auto it = data.begin(); it != data.end(); ++it) got.insert(it.key());
    // Comparing the key sets finds members that are missing and members that do not belong. The
    // values are left to the other checks.
    if (got != expected) p.push_back(id + ": custom data members do not fit its class");
  }
  return p;
}

// The name links a Fault to its check and also becomes part of a test name, so it must be unique
// and made of letters, digits or underscores.
struct NamedCheck {
  const char* name;
  std::function<Problems(const json&)> check;
};
// GoogleTest finds this function through the argument's namespace and prints the name for a
// parameter; otherwise it would fall back to dumping the object's bytes.
void PrintTo(const NamedCheck& c, std::ostream* os) { *os << c.name; }

// The list is built on the first call and shared by the parametrised suite, RunCheck and the
// coverage test. A new check runs only once it is entered here, and it then needs an entry in
// Faults too.
const std::vector<NamedCheck>& AllChecks() {
  static const std::vector<NamedCheck> checks = {
      {"AssetShape", CheckAssetShape},
      {"IdsWellFormed", CheckIdsWellFormed},
      {"IdsUnique", CheckIdsUnique},
      {"ItemClassesKnown", CheckItemClassesKnown},
      {"NothingExcluded", CheckNothingExcluded},
      {"PricesUseKnownCurrencies", CheckPricesUseKnownCurrencies},
      {"ZonesInMapOrder", CheckZonesInMapOrder},
      {"ZoneLooks", CheckZoneLooks},
      {"LevelsPerZone", CheckLevelsPerZone},
      {"LevelsWinnableInTheirZone", CheckLevelsWinnableInTheirZone},
      {"SmallLevelsInEveryZone", CheckSmallLevelsInEveryZone},
      {"FirstLevel", CheckFirstLevel},
      {"EconomyFirstLevels", CheckEconomyFirstLevels},
      {"TutorialIsNotInCatalog", CheckTutorialIsNotInCatalog},
      {"Skins", CheckSkins},
      {"InitialPrizeSkins", CheckInitialPrizeSkins},
      {"PrizeMachineSkin", CheckPrizeMachineSkin},
      {"BundleReferences", CheckBundleReferences},
      {"RechargeEnergy", CheckRechargeEnergy},
      {"EnergyPrizeBundle", CheckEnergyPrizeBundle},
      {"PlayLevel", CheckPlayLevel},
      {"CustomDataMembers", CheckCustomDataMembers},
  };
  return checks;
}

Problems RunCheck(const std::string& name, const json& inv) {
  for (const NamedCheck& c : AllChecks())
    if (name == c.name) return c.check(inv);
  // An unknown name counts as a problem, so a misspelt check in Faults fails the test's first
  // step, where the shipped asset must give none.
  return {"no check named " + name};
}

std::string Joined(const Problems& problems) {
  std::ostringstream out;
  for (const std::string& s : problems) out << "\n  " << s;
  return out.str();
}

// ---- Helpers that put one fault into a copy of the asset ----

json& ItemById(json& inv, const std::string& id) {
  // Hands out a reference into the asset so that the caller's change lands there. Adding to or
  // removing from the catalog can invalidate it. An unknown id throws, which fails the test
  // instead of letting a fault go unapplied.
  for (json& item : inv["m_catalog"]["Catalog"])
    if (StringOf(item, "Id") == id) return item;
  throw std::runtime_error("no catalog item " + id);
}

// Writes a custom-data member in whichever form the asset authors custom data.
void SetCustom(json& item, const std::string& key, const json& value) {
  // Custom data is read into an object, changed and written back whole, since the stored form may
  // be text that cannot be edited by key.
  json data = CustomDataOf(item);
  data[key] = value;
  item["CustomData"] = item.contains("CustomData") && item["CustomData"].is_string() ? json(data.dump()) : data;
}

json& SetById(json& inv, const std::string& id) {
  for (json& set : inv["m_sets"])
    if (StringOf(set, "id") == id) return set;
  throw std::runtime_error("no set " + id);
}

// Everything but the id is kept. A copy of a level therefore repeats its card number and adds one
// to its zone.
json CopyOf(const json& item, const std::string& newId) {
  json copy = item;
  copy["Id"] = newId;
  return copy;
}

void RemoveItem(json& inv, const std::string& id) {
  json& catalog = inv["m_catalog"]["Catalog"];
  // The function returns straight after the erase because the loop's iterator is no longer valid
  // then.
  for (auto it = catalog.begin(); it != catalog.end(); ++it)
    if (StringOf(*it, "Id") == id) { catalog.erase(it); return; }
  throw std::runtime_error("no catalog item " + id);
}

// The first level of a zone other than bonsai and the economy's first levels.
std::string SomeLevelOf(const json& inv, const std::string& zone, int size) {
  // Picks the level by its properties, so the faults need not know which names a zone holds. It
  // returns the id because the items in this loop are copies.
  for (const json& level : ItemsOfClass(inv, "level")) {
    const std::string id = StringOf(level, "Id");
    const json data = CustomDataOf(level);
    if (StringOf(data, "set") == zone && IntOf(data, "size") == size && id != "bonsai" &&
        std::find(kFirstLevels.begin(), kFirstLevels.end(), id) == kFirstLevels.end())
      return id;
  }
  throw std::runtime_error("no level of that size in " + zone);
}

// The initial prize skins are passed over, so a fault aimed at the general skin rules leaves the
// ones with rules of their own alone.
std::string SomeWinnableSkin(const json& inv) {
  for (const json& skin : ItemsOfClass(inv, "skin")) {
    const std::string id = StringOf(skin, "Id");
    const int dist = IntOf(CustomDataOf(skin), "dist");
    if ((dist == kNormal || dist == kRare) &&
        std::find(kInitialPrizeSkins.begin(), kInitialPrizeSkins.end(), id) == kInitialPrizeSkins.end())
      return id;
  }
  throw std::runtime_error("no winnable skin");
}

std::string DefaultSkin(const json& inv) {
  for (const json& skin : ItemsOfClass(inv, "skin"))
    if (IntOf(CustomDataOf(skin), "dist") == kDefault) return StringOf(skin, "Id");
  throw std::runtime_error("no default skin");
}

// One deliberate defect with the check that has to see it. The text in "what" also goes into the
// test name, so two faults of the same check need different texts.
struct Fault {
  const char* what;
  const char* check;  // the check that must report it
  std::function<void(json&)> apply;
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.check << ": " << f.what; }

// The lookups inside the functions run when a fault is applied, not when this list is built. A
// fault may upset other checks as well: renaming "acorn" also breaks CheckEconomyFirstLevels. The
// test asks just the named check.
std::vector<Fault> Faults() {
  return {
      {"the asset is an array", "AssetShape", [](json& inv) { inv = json::array(); }},
      {"prices are an object", "AssetShape", [](json& inv) { ItemById(inv, "bonsai")["PricesSerialised"] = json::object(); }},
      {"an id with a capital", "IdsWellFormed", [](json& inv) { ItemById(inv, "acorn")["Id"] = "Acorn"; }},
      {"an id with a digit", "IdsWellFormed", [](json& inv) { ItemById(inv, "fern")["Id"] = "fern2"; }},
      {"a skin without its prefix", "IdsWellFormed", [](json& inv) { ItemById(inv, "skin.tide")["Id"] = "tide"; }},
      {"a skin id with a dash", "IdsWellFormed", [](json& inv) { ItemById(inv, "skin.tide")["Id"] = "skin.tide-blue"; }},
      {"a level with the skin prefix", "IdsWellFormed", [](json& inv) { ItemById(inv, "moss")["Id"] = "skin.moss"; }},
      {"an empty id", "IdsWellFormed", [](json& inv) { ItemById(inv, "moss")["Id"] = ""; }},
      {"a long level id", "IdsWellFormed", [](json& inv) { ItemById(inv, "moss")["Id"] = "mossymeadows"; }},
      {"a rule id in the wrong class", "IdsWellFormed", [](json& inv) { ItemById(inv, "playLevel")["ItemClass"] = "bundle"; }},
      {"a duplicate id", "IdsUnique",
       [](json& inv) { inv["m_catalog"]["Catalog"].push_back(CopyOf(ItemById(inv, "willow"), "willow")); }},
      {"an unknown class", "ItemClassesKnown", [](json& inv) { ItemById(inv, "playLevel")["ItemClass"] = "gadget"; }},
      {"an excluded item", "NothingExcluded", [](json& inv) { ItemById(inv, "willow")["exclude"] = true; }},
      {"a price in real money", "PricesUseKnownCurrencies",
       [](json& inv) { ItemById(inv, "rechargeEnergy")["PricesSerialised"][0]["code"] = "rm"; }},
      {"zones out of order", "ZonesInMapOrder", [](json& inv) { std::swap(inv["m_sets"][0], inv["m_sets"][1]); }},
      {"a zone missing", "ZonesInMapOrder", [](json& inv) { inv["m_sets"].erase(inv["m_sets"].size() - 1); }},
      {"a zone without thread", "ZoneLooks", [](json& inv) { SetById(inv, "ember")["m_thread"] = ""; }},
      {"a three-part colour", "ZoneLooks", [](json& inv) { SetById(inv, "space")["m_iconColor"] = {1.0, 1.0, 1.0}; }},
      {"a level in no zone", "LevelsPerZone", [](json& inv) { SetCustom(ItemById(inv, "willow"), "set", "meadow"); }},
      {"a rare level", "LevelsPerZone", [](json& inv) { SetCustom(ItemById(inv, "willow"), "dist", kRare); }},
      {"a repeated card number", "LevelsPerZone", [](json& inv) { SetCustom(ItemById(inv, "willow"), "cardNumber", 1); }},
      {"an eleventh forest level", "LevelsPerZone",
       [](json& inv) { inv["m_catalog"]["Catalog"].push_back(CopyOf(ItemById(inv, "willow"), "rowan")); }},
      {"a size out of range", "LevelsPerZone", [](json& inv) { SetCustom(ItemById(inv, "willow"), "size", 3); }},
      {"a level moved to another zone", "LevelsWinnableInTheirZone",
       [](json& inv) { SetCustom(ItemById(inv, SomeLevelOf(inv, "ocean", kLarge)), "set", "forest"); }},
      {"a level that cannot be won", "LevelsWinnableInTheirZone",
       [](json& inv) { SetCustom(ItemById(inv, SomeLevelOf(inv, "dreams", kLarge)), "dist", kManualSelect); }},
      {"a level in a zone that is not a set", "LevelsWinnableInTheirZone",
       [](json& inv) { SetCustom(ItemById(inv, SomeLevelOf(inv, "space", kLarge)), "set", "meadow"); }},
      {"an authored winnable list", "LevelsWinnableInTheirZone",
       [](json& inv) { SetById(inv, "ember")["m_winnableItems"] = WinnableLevels(inv, "ember"); }},
      {"a zone with one small level", "SmallLevelsInEveryZone",
       [](json& inv) {
         // First turns every small level of "visions" into a medium one; the second loop then
         // makes a single level small. That leaves exactly one, below the minimum of two, however
         // many the asset started with.
         for (json& level : inv["m_catalog"]["Catalog"]) {
           const json data = CustomDataOf(level);
           if (StringOf(level, "ItemClass") == "level" && StringOf(data, "set") == "visions" && IntOf(data, "size") == kSmall)
             SetCustom(level, "size", 1);
         }
         for (json& level : inv["m_catalog"]["Catalog"])
           if (StringOf(CustomDataOf(level), "set") == "visions" && StringOf(level, "ItemClass") == "level") {
             SetCustom(level, "size", kSmall);
             // Without this break every level of the zone would become small and the check would
             // find nothing wrong.
             break;
           }
       }},
      {"bonsai is large", "FirstLevel", [](json& inv) { SetCustom(ItemById(inv, "bonsai"), "size", kLarge); }},
      {"bonsai is in ocean", "FirstLevel", [](json& inv) { SetCustom(ItemById(inv, "bonsai"), "set", "ocean"); }},
      {"bonsai is missing", "FirstLevel", [](json& inv) { RemoveItem(inv, "bonsai"); }},
      {"acorn is large", "EconomyFirstLevels", [](json& inv) { SetCustom(ItemById(inv, "acorn"), "size", kLarge); }},
      {"moss is missing", "EconomyFirstLevels", [](json& inv) { RemoveItem(inv, "moss"); }},
      {"a tutorial item", "TutorialIsNotInCatalog",
       [](json& inv) { inv["m_catalog"]["Catalog"].push_back(CopyOf(ItemById(inv, "bonsai"), "tutorial")); }},
      {"a second default skin", "Skins", [](json& inv) { SetCustom(ItemById(inv, SomeWinnableSkin(inv)), "dist", kDefault); }},
      {"no default skin", "Skins", [](json& inv) { SetCustom(ItemById(inv, DefaultSkin(inv)), "dist", kManualSelect); }},
      {"a winnable skin too few", "Skins", [](json& inv) { RemoveItem(inv, SomeWinnableSkin(inv)); }},
      {"two skins share an order", "Skins",
       [](json& inv) { SetCustom(ItemById(inv, "skin.tide"), "order", IntOf(CustomDataOf(ItemById(inv, "skin.ember")), "order")); }},
      {"an initial prize skin is rare", "InitialPrizeSkins", [](json& inv) { SetCustom(ItemById(inv, "skin.comet"), "dist", kRare); }},
      {"an initial prize skin is missing", "InitialPrizeSkins", [](json& inv) { RemoveItem(inv, "skin.petal"); }},
      {"the prize machine skin is winnable", "PrizeMachineSkin",
       [](json& inv) { SetCustom(ItemById(inv, "skin.prizeMachine"), "dist", kNormal); }},
      {"a bundle gives an unknown item", "BundleReferences",
       [](json& inv) {
         // The amount is added along with the id to keep both lists equally long, so the unknown
         // id is the one thing left to report.
         json& b = ItemById(inv, "bundle.energy1")["CatalogItemBundleInfo"];
         b["BundledItems"].push_back("skin.unknown");
         b["BundledItemAmounts"].push_back(1);
       }},
      {"a bundle gives an unknown currency", "BundleReferences",
       [](json& inv) {
         // The JSON library reads the nested braces as an object with the members "code" and
         // "amount", because each inner pair starts with a string.
         ItemById(inv, "rechargeEnergy")["CatalogItemBundleInfo"]["BundledCurrencyAmounts"].push_back({{"code", "xp"}, {"amount", 3}});
       }},
      {"a bundle's amounts are short", "BundleReferences",
       [](json& inv) { ItemById(inv, "bundle.energy1")["CatalogItemBundleInfo"]["BundledItems"].push_back("bonsai"); }},
      {"rechargeEnergy priced in coins", "RechargeEnergy",
       [](json& inv) { ItemById(inv, "rechargeEnergy")["PricesSerialised"][0]["code"] = "st"; }},
      {"rechargeEnergy gives coins", "RechargeEnergy",
       [](json& inv) { ItemById(inv, "rechargeEnergy")["CatalogItemBundleInfo"]["BundledCurrencyAmounts"][0]["code"] = "st"; }},
      {"bundle.energy1 gives 2", "EnergyPrizeBundle",
       [](json& inv) { ItemById(inv, "bundle.energy1")["CatalogItemBundleInfo"]["BundledCurrencyAmounts"][0]["amount"] = 2; }},
      {"playLevel costs 2", "PlayLevel", [](json& inv) { ItemById(inv, "playLevel")["PricesSerialised"][0]["amount"] = 2; }},
      {"playLevel is a bundle", "PlayLevel", [](json& inv) { ItemById(inv, "playLevel")["ItemClass"] = "bundle"; }},
      {"a level without a size", "CustomDataMembers",
       [](json& inv) {
         // SetCustom can add or change a member but not remove one, so the data is edited here and
         // stored as an object, a form CustomDataOf accepts.
         json data = CustomDataOf(ItemById(inv, "pine"));
         data.erase("size");
         ItemById(inv, "pine")["CustomData"] = data;
       }},
      {"a bundle with level data", "CustomDataMembers",
       [](json& inv) { ItemById(inv, "rechargeEnergy")["CustomData"] = CustomDataOf(ItemById(inv, "bonsai")); }},
  };
}

// ---- Tests ----

TEST(CatalogContent, TheAssetLoadsAsJson) {
  const json& inv = ShippedInventory();
  // Stops here on a missing asset; the empty-array fallbacks would otherwise turn it into several
  // less telling failures.
  ASSERT_TRUE(inv.is_object()) << "assets/inventory.json is missing or does not parse";
  EXPECT_FALSE(Catalog(inv).empty());
  EXPECT_EQ(Sets(inv).size(), kZoneOrder.size());
  // Six zones of ten levels make 60.
  EXPECT_EQ(ItemsOfClass(inv, "level").size(), kZoneOrder.size() * kLevelsPerZone);
}

// Runs each entry of AllChecks on the shipped asset as a test of its own, so one failing check
// does not hide another.
class CatalogContentCheck : public ::testing::TestWithParam<NamedCheck> {};

TEST_P(CatalogContentCheck, TheShippedCatalogPasses) {
  const json& inv = ShippedInventory();
  ASSERT_TRUE(inv.is_object()) << "assets/inventory.json is missing or does not parse";
  const Problems problems = GetParam().check(inv);
  EXPECT_TRUE(problems.empty()) << GetParam().name << ":" << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(CatalogContent, CatalogContentCheck, ::testing::ValuesIn(AllChecks()),
                         [](const ::testing::TestParamInfo<NamedCheck>& info) { return std::string(info.param.name); });

class CatalogContentFault : public ::testing::TestWithParam<Fault> {};

TEST_P(CatalogContentFault, IsReportedByItsCheck) {
  const json& shipped = ShippedInventory();
  ASSERT_TRUE(shipped.is_object()) << "assets/inventory.json is missing or does not parse";
  // The check must accept the untouched asset first. If it already failed, a failure on the broken
  // copy would prove nothing about the fault.
  ASSERT_TRUE(RunCheck(GetParam().check, shipped).empty()) << "the shipped catalog already fails " << GetParam().check;
  // This is a deep copy, so the shared asset stays unchanged for the tests that follow.
  json broken = shipped;
  GetParam().apply(broken);
  EXPECT_FALSE(RunCheck(GetParam().check, broken).empty()) << GetParam().check << " misses: " << GetParam().what;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name. Other characters
// are dropped and the next letter is made a capital: "bundle.energy1 gives 2" for
// EnergyPrizeBundle becomes "EnergyPrizeBundle_BundleEnergy1Gives2".
std::string FaultTestName(const ::testing::TestParamInfo<Fault>& info) {
  std::string name = info.param.check;
  name += "_";
  bool upper = true;
  for (char c : std::string(info.param.what)) {
    if (c >= 'a' && c <= 'z') { name += upper ? static_cast<char>(c - 'a' + 'A') : c; upper = false; }
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) { name += c; upper = false; }
    else upper = true;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(CatalogContent, CatalogContentFault, ::testing::ValuesIn(Faults()), FaultTestName);

// Every check has at least one fault that it must report.
TEST(CatalogContent, EveryCheckHasAFault) {
  // Holds the names as strings, so the lookup below compares text and not the addresses of the two
  // literals.
  std::set<std::string> covered;
  for (const Fault& f : Faults()) covered.insert(f.check);
  for (const NamedCheck& c : AllChecks()) EXPECT_TRUE(covered.count(c.name)) << c.name << " has no fault to catch";
}

}  // namespace
