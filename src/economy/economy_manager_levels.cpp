// The level choice: unfinished and initial levels first, then new levels or repeats on the
// player's repeat schedule, zone by zone, avoiding the latest levels and preferring small levels
// early on. Also the tracking of plays, the new-day test and the per-player unlock order.
#include <algorithm>

#include "app/extensions_time.h"
#include "economy/game_defines.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "economy/level_repeat_schedule.h"
#include "app/logging.h"
#include "util/random/random_state_save.h"
#include "util/random/random_utils.h"

namespace {
using Entry = const Qel::CatalogItemDefinition*;
using LevelData = Qel::InventoryCatalogCustomData::Level;

constexpr float ADVANCED_FRACTION = 0.4f;           // a zone this far owned no longer holds the others back
constexpr float OPEN_ALL_MAX_PARTIAL_SHARE = 0.6f;  // of all zones, while every zone may be offered

// A level without custom level data counts as not small.
bool IsSmall(Entry entry) {
  const LevelData* data = Qel::InventoryCatalogCustomData::GetCustomData<LevelData>(entry);
  return data && data->size == Qel::SizeCategory::SMALL;
}

// Walking the list, each small level is swapped with the first place not yet taken by a small one.
void MoveSmallLevelsToFront(std::vector<Entry>& levels) {
  // `next` never passes `i`, so a swap only brings a small level forward. For example L1, S1, M1,
  // S2 becomes S1, L1, M1, S2 and then S1, S2, M1, L1: the small levels keep their order, the
  // others may not.
  size_t next = 0;
  for (size_t i = 0; i < levels.size(); ++i)
    if (IsSmall(levels[i])) std::swap(levels[i], levels[next++]);
}
}  // namespace

const EconomyManager::CatalogItem* EconomyManager::SelectLevelToPlayRandom() {
  const CatalogItem* last = m_inventory->GetCatalogItemById(m_state.lastLevelPlayed);
  if (last && !m_inventory->IsUnlocked(last->Id)) return last;  // started, never completed
  // The list order is the order of play. Ids that are owned or not in the catalog are passed over.
  for (const std::string& id : m_initialLevels) {
    const CatalogItem* entry = m_inventory->GetCatalogItemById(id);
    if (entry && !m_inventory->IsUnlocked(id)) return entry;
  }
  return SelectLevelToPlayRandomInternal(LevelsStarted(), m_state.numRepeatLevels);
}

const EconomyManager::CatalogItem* EconomyManager::SelectLevelToPlayRandomInternal(int numLevelsPlayed,
                                                                                   int numRepeats) {
  const SetSurvey survey = SurveySets();
  bool openAll = false;
  // While this holds and the first zone has too few owned levels, openAll stays false, so new
  // levels come from that zone alone. Once there are enough, the opener is returned ahead of the
  // repeat schedule; with no opener the normal choice goes on.
  if (survey.partial.size() == 1 && !survey.untouched.empty()) {
    // The first zone is under way: a second one opens once enough of the first is owned.
    if (OwnedWinnable(*survey.partial.front()) >= NUM_LEVELS_FOR_FIRST_UNLOCK)
      if (const CatalogItem* opener = RandomUnownedOutside(survey.partial.front())) return opener;
  } else {
    // With 4 zones the limit is 2.4: two partly owned zones pass, three do not. One partly owned
    // zone below ADVANCED_FRACTION is enough to keep this false.
    openAll = survey.allPartialsAdvanced &&
              static_cast<float>(survey.partial.size()) < OPEN_ALL_MAX_PARTIAL_SHARE * static_cast<float>(survey.total);
  }
  const LevelRepeatSchedule schedule(LEVELSELECT_INITIAL_INTERVAL, LEVELSELECT_EXPONENT, LEVELSELECT_RANDOM_RANGE,
                                     PlayerSeed());
  const bool wantNew = schedule.WantsNewLevel(numLevelsPlayed, numRepeats);
  std::vector<Entry> candidates = CollectCandidates(survey, openAll, wantNew);
  AvoidRecentLevels(candidates);
  // Happens, for example, when a new level is wanted but no partly owned zone has one and the
  // other zones are not open.
  if (candidates.empty()) return FallbackOwnedLevel(survey);
  // The shuffle has to come before the small levels are moved: they keep their shuffled order, so
  // the front is a random small level, or a random level if none is small.
  Qel::RandomUtils::Shuffle(candidates);
  if (numLevelsPlayed < LEVEL_SELECT_NUM_PLAYS_TO_PREFER_SMALL) MoveSmallLevelsToFront(candidates);
  return candidates.front();
}

// The survey holds pointers into the inventory's sets, and RandomUnownedOutside compares such
// addresses, so use it within one choice and do not store it.
EconomyManager::SetSurvey EconomyManager::SurveySets() const {
  SetSurvey survey;
  for (const ItemSet& set : m_inventory->Sets()) {
    const float f = set.GetFractionUnlocked(*m_inventory);
    if (f >= 1.0f) {
      survey.complete.push_back(&set);
    } else if (f > 0.0f) {
      survey.partial.push_back(&set);
      // A zone at 0.3 clears the flag for the whole survey; later zones cannot set it again.
      if (f < ADVANCED_FRACTION) survey.allPartialsAdvanced = false;
    } else {
      survey.untouched.push_back(&set);
    }
    ++survey.total;
  }
  return survey;
}

// A count of levels, not a share, since the caller compares it with a fixed number.
int EconomyManager::OwnedWinnable(const ItemSet& set) const {
  return static_cast<int>(std::count_if(set.WinnableItems().begin(), set.WinnableItems().end(),
                                        [this](Entry e) { return m_inventory->IsUnlocked(e->Id); }));
}

const EconomyManager::CatalogItem* EconomyManager::RandomUnownedOutside(const ItemSet* skip) const {
  std::vector<Entry> unowned;
  for (const ItemSet& set : m_inventory->Sets())
    if (&set != skip) AppendWinnable(unowned, set, false);
  return Qel::RandomUtils::PickRandom(unowned);
}

// `owned` chooses the side: true gathers levels for a repeat, false gathers new ones.
void EconomyManager::AppendWinnable(std::vector<Entry>& out, const ItemSet& set, bool owned) const {
  for (Entry e : set.WinnableItems())
    if (m_inventory->IsUnlocked(e->Id) == owned) out.push_back(e);
}

std::vector<Entry> EconomyManager::CollectCandidates(const SetSurvey& survey, bool openAll, bool wantNew) const {
  std::vector<Entry> candidates;
  // This is the only path that offers levels from untouched zones.
  if (openAll) {
    for (const ItemSet& set : m_inventory->Sets()) AppendWinnable(candidates, set, !wantNew);
    return candidates;
  }
  for (const ItemSet* set : survey.partial) AppendWinnable(candidates, *set, !wantNew);
  // Complete zones have nothing new to offer, so they join only for repeats, and their levels need
  // no ownership test.
  if (!wantNew)
    for (const ItemSet* set : survey.complete)
      candidates.insert(candidates.end(), set->WinnableItems().begin(), set->WinnableItems().end());
  return candidates;
}

// From the latest play back, while at least two candidates are left.
void EconomyManager::AvoidRecentLevels(std::vector<Entry>& candidates) const {
  // The newest play is at the back. With candidates A, B, C and latest plays B then C, C is
  // removed first, then B, and A stays.
  for (auto recent = m_state.lastLevels.rbegin(); recent != m_state.lastLevels.rend(); ++recent) {
    if (candidates.size() < 2) return;
    std::erase_if(candidates, [&](Entry e) { return e->Id == *recent; });
  }
}

// A random owned level, keeping clear of the latest plays as the candidates do.
const EconomyManager::CatalogItem* EconomyManager::FallbackOwnedLevel(const SetSurvey& survey) {
  if (survey.complete.size() != survey.total)
    Qel::Logging::LogError(
        "No valid items for selection! Should only happen if all items are unlocked. If not, should work this out.");
  Inventory::OwnedItemSpan owned;
  const int count = m_inventory->GetOwnedRandomSelectableLevels(owned);
  // Only the first `count` entries of the span are filled, and an owned item may have no catalog
  // entry, so the usable ones are copied out.
  std::vector<Entry> levels;
  for (int i = 0; i < count; ++i)
    if (owned[i]->GetCatalogItem()) levels.push_back(owned[i]->GetCatalogItem());
  AvoidRecentLevels(levels);
  return Qel::RandomUtils::PickRandom(levels);
}

// ---- Plays

void EconomyManager::RegisterLevelPlay(const CatalogItem* entry) {
  // Call this when a play starts, before the level is awarded: the ownership test below tells a
  // repeat from a new level.
  if (!entry) return;
  std::vector<std::string>& recent = m_state.lastLevels;
  while (recent.size() >= static_cast<size_t>(PrizeStateData::NUM_LEVELS_TO_TRACK)) recent.erase(recent.begin());
  recent.push_back(entry->Id);
  // Counts repeats in a row: plays of an owned, a new, an owned and an owned level, from 0, give
  // 1, 0, 1, 2.
  m_state.numRepeatLevels = m_inventory->IsUnlocked(entry->Id) ? m_state.numRepeatLevels + 1 : 0;
  // SelectLevelToPlayRandom offers this level again until it is owned.
  m_state.lastLevelPlayed = entry->Id;
}

void EconomyManager::OnLevelComplete() {
  m_state.lastLevelCompleteMillis = NowMillis();
  SaveState();
}

// Calendar dates are compared, not elapsed hours: a level completed at 23:50 makes 00:10 a new
// day.
bool EconomyManager::IsNewDay(std::optional<engine::DateTime> now) const {
  const engine::DateTime today = now.value_or(Now()).Date();
  return today != Qel::ExtensionsTime::JsMillisecondsToDateTime(m_state.lastLevelCompleteMillis).Date();
}

int EconomyManager::EstimatePercentageChanceOfNewLevel() const {
  return LevelRepeatSchedule::EstimatePercentageChanceOfNewLevel(LevelsStarted(), LEVELSELECT_INITIAL_INTERVAL,
                                                                 LEVELSELECT_EXPONENT);
}

// ---- Unlock order

void EconomyManager::InitUnlockOrder() { RefreshLevelOrder(); }

void EconomyManager::RefreshLevelOrder() {
  // Without a size test callback the value is 0, which CalcUnlockOrder takes as no test.
  m_levelUnlockOrder = CalcUnlockOrder(m_deps.levelSizeTest ? m_deps.levelSizeTest() : 0, PlayerSeed());
}

// Gives a place from 0, or -1 for a level left out of the order, such as a MANUAL_SELECT one.
int EconomyManager::GetLevelUnlockOrder(const CatalogItem* entry) const {
  auto it = std::find(m_levelUnlockOrder.begin(), m_levelUnlockOrder.end(), entry);
  return it == m_levelUnlockOrder.end() ? -1 : static_cast<int>(it - m_levelUnlockOrder.begin());
}

std::vector<Entry> EconomyManager::CalcUnlockOrder(int levelSizeTest, int32_t seed) const {
  // Seeding makes the order repeatable for the same player, catalog and test value. The previous
  // random state is put back before returning, so other draws are not tied to this seed.
  Qel::RandomStateSave saved(seed);
  std::vector<Entry> tested;
  std::vector<Entry> others;
  // Test value 2 selects size value 1. Outside 1 to 3 every level goes into `tested` and `others`
  // stays empty.
  const bool sizeTest = levelSizeTest >= 1 && levelSizeTest <= 3;  // SMALL, MEDIUM, LARGE
  if (const Qel::CatalogItemList* levels = m_inventory->GetCatalogItemsByClass(Inventory::ITEM_CLASS_LEVEL)) {
    for (Entry e : *levels) {
      const LevelData* data = Qel::InventoryCatalogCustomData::GetCustomData<LevelData>(e);
      // Skipping levels without data also lets the sort below read the size without a null test.
      if (!data || data->dist == Qel::ItemDistribution::MANUAL_SELECT) continue;
      const bool isTested = sizeTest && static_cast<int>(data->size) == levelSizeTest - 1;
      (isTested || !sizeTest ? tested : others).push_back(e);
    }
  }
  // The two other sizes are merged in size order, then shuffled together.
  std::stable_sort(others.begin(), others.end(), [](Entry a, Entry b) {
    return Qel::InventoryCatalogCustomData::GetCustomData<LevelData>(a)->size <
           Qel::InventoryCatalogCustomData::GetCustomData<LevelData>(b)->size;
  });
  // Both shuffles draw from the same seeded sequence, so swapping them would change players'
  // orders.
  Qel::RandomUtils::Shuffle(tested);
  Qel::RandomUtils::Shuffle(others);
  tested.insert(tested.end(), others.begin(), others.end());
  auto first = std::find_if(tested.begin(), tested.end(), [](Entry e) { return e->Id == GameDefines::FIRST_LEVEL; });
  // Done after the shuffles and the merge, so the first level leads even if its size is not the
  // tested one. The level it displaces takes its old place.
  if (first != tested.end()) std::iter_swap(tested.begin(), first);
  saved.RestorePrevious();
  return tested;
}
