/*
 * Plays levels one after another without a player and reports which of them reach completion.
 * Awake starts CoRun, which waits until the game is initialised and then awaits CoCheck for one id
 * at a time. CoCheck gives the level a CheckHost, whose completed flag ends the play loop, and
 * hands the outcome to Report. The results collected there decide the verdict, which CoRun stores
 * before it asks the engine to quit.
 */
#include "game/level_check.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "game/game.h"
#include "economy/catalog_definition.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/blobs/level_builder.h"
#include "economy/resource_defines.h"
#include "level/music/song_manager.h"

namespace {

// Stands in for the playing state: no orb, no camera textures, no currency displays.
class CheckHost : public ILevelHost {
 public:
  std::optional<engine::Vec2> ActiveOrbPosition() const override { return std::nullopt; }
  void OnBlobCompleted(float) override {}
  void CompleteLevel() override { completed = true; }
  SongManager* LevelSongManager() const override { return Game::SongManager(); }
  const Inventory* LevelInventory() const override { return Game::Inventory(); }
  std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const override { return nullptr; }
  std::shared_ptr<engine::Texture> GetBackgroundTexture() const override { return nullptr; }
  void ShowInGameSoftCurrency() override {}
  void SetInGameSoftCurrency(int) override {}
  void SetStatusSoftCurrency(int) override {}
  bool completed = false;
};

// Counts runs of neighbouring blobs with an equal group, so the order matters: groups 0, 0, 1, 0
// give 3, not 2. An empty list gives 0.
int CountGroups(const std::vector<Blob*>& blobs) {
  int groups = 0;
  for (size_t i = 0; i < blobs.size(); ++i)
    if (i == 0 || blobs[i]->Group() != blobs[i - 1]->Group()) ++groups;
  return groups;
}

}  // namespace

void LevelCheck::Awake() { engine::StartSequence(GetSceneObject(), CoRun()); }

std::vector<std::string> LevelCheck::LevelIds() {
  // A list given to SetOnly replaces the whole selection, the tutorial included.
  if (!s_only.empty()) return s_only;
  std::vector<std::string> ids = {ResourceDefines::TUTORIAL_LEVEL};
  if (::Inventory* inventory = Game::Inventory())
    if (const auto* levels = inventory->GetCatalogItemsByClass(::Inventory::ITEM_CLASS_LEVEL))
      for (const auto* item : *levels) ids.push_back(item->Id);
  return ids;
}

bool LevelCheck::AllCompleted() const {
  // No results counts as failure, so a run that checked nothing cannot pass.
  if (m_results.empty()) return false;
  for (const Result& r : m_results)
    if (!r.completed) return false;
  return true;
}

std::string LevelCheck::Describe(const Result& r) {
  char line[160];
  // snprintf cuts a line that would exceed the buffer, so a very long id loses the end of its
  // line, where the NOT COMPLETED mark stands.
  std::snprintf(line, sizeof line, "%-10s blobs %2d  groups %2d  load %6.2f ms  lit in %6.1f s%s", r.id.c_str(), r.blobs,
                r.groups, r.loadMs, r.seconds, r.completed ? "" : "  NOT COMPLETED");
  return line;
}

engine::Sequence LevelCheck::CoRun() {
  while (!Game::Instance() || !Game::Instance()->IsInited()) co_await engine::NextFrame();
  for (const std::string& id : LevelIds()) co_await CoCheck(id);
  if (SongManager* songs = Game::SongManager()) songs->StopMusic();
  std::cout << (AllCompleted() ? "level check: every level completes\n" : "level check: some levels did not complete\n")
            << std::flush;
  m_finished = true;
  // Kept in a static so that the verdict can still be read once this component is gone.
  s_lastRunPassed = AllCompleted();
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

// The id is held by reference across suspensions, so the caller's string must outlive the
// coroutine; CoRun's loop keeps its list alive while it awaits.
engine::Sequence LevelCheck::CoCheck(const std::string& id) {
  Result result;
  result.id = id;
  const Qel::CatalogItemDefinition* item =
      id == ResourceDefines::TUTORIAL_LEVEL || !Game::Inventory() ? nullptr : Game::Inventory()->GetCatalogItemById(id);
  CheckHost host;
  const auto start = std::chrono::steady_clock::now();
  Level* level = nullptr;
  try {
    level = LevelBuilder::Instantiate(std::string(ResourceDefines::PATH_LEVELS) + "/" + id, nullptr, &result.faults);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("level check: ") + e.what());
  }
  // An exception leaves the level null and may add no fault, so both conditions are tested. The
  // result keeps completed false, which makes the whole run fail.
  if (!level || !result.faults.empty()) {  // missing, unreadable or broken: nothing to play
    if (level) engine::Destroy(level->GetSceneObject());
    Report(result);
    co_return;
  }
  level->Init(&host, item);
  // The time covers building and Init, but not starting the song.
  result.loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  result.blobs = static_cast<int>(level->Tracks().size());
  result.groups = CountGroups(level->Tracks());

  if (SongManager* songs = Game::SongManager()) {
    if (item) songs->PlaySong(SongManager::SongType::NORMAL, InventoryItemExtensions::GetSetId(item));
    else songs->PlaySong(SongManager::SongType::TUTORIAL, std::nullopt);
    songs->SetIsMusicLoopAllowed(true);
  }
  level->InitSession();
  // Each blob is lit as soon as it has appeared, as if the orb landed on it at once.
  while (!host.completed && result.seconds < MAX_SECONDS_PER_LEVEL) {
    for (Blob* blob : level->Tracks())
      if (blob->IsAppeared() && !blob->IsCompleted()) blob->SetTouched(false, false);
    co_await engine::NextFrame();
    // Adds game time after each frame, so the total can pass the limit by up to one frame's step.
    result.seconds += engine::Time::DeltaTime();
  }
  // The completion call alone is not enough: with 12 blobs, 11 completed still fails.
  result.completed = host.completed && level->GetNumCompletedBlobs() == result.blobs;
  // The level was given a pointer to the local host, so it is destroyed while that host still
  // exists, and the host lasts through the following frame too.
  engine::Destroy(level->GetSceneObject());
  co_await engine::NextFrame();
  Report(result);
}

void LevelCheck::Report(const Result& result) {
  std::cout << Describe(result) << "\n";
  for (const std::string& fault : result.faults) std::cout << "  " << fault << "\n";
  std::cout << std::flush;
  m_results.push_back(result);
}
