// The authored catalog ("inventory": the catalog, the currency icons and the level sets), read as
// the game reads it at start-up (Inventory::Load), with the shipped economy record over an empty
// save: the first start of a new player, then a short session and a save.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/game_save.h"
#include "economy_run.h"
#include "engine/prefs/preference_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitCommon();
  fuzz::AssetRoot::Make({"economyManager.json"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::AssetRoot::Write("inventory.json", data, size);
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save(store.get());
  fuzz::EconomyRun run(save);
  if (!run.Start()) return 0;
  run.Play();
  run.Save();
  return 0;
}
