// One stored record of the save store, of the kind the input's first byte picks (see
// save_kinds.h), the rest of the input being the record's stored text. The record is read by the
// code the game loads it with at start-up, a short session changes it and it is saved. Then the
// game starts twice more over what it saved, without play, and two rules must hold: the game reads
// back every record it wrote itself (no record is set aside as unreadable: a "corrupt." key), and
// a start that changes nothing saves the same text as the start before it (a record may be put in
// order once, but never drifts from start to start).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_save.h"
#include "engine/prefs/preference_store.h"
#include "fuzz_support.h"
#include "save_kinds.h"

namespace {

// The unreadable texts set aside so far, by their keys.
std::map<std::string, std::string> SetAside(const engine::PreferenceStore& store) {
  const nlohmann::json values = store.ToJson();
  std::map<std::string, std::string> kept;
  for (auto it = values.begin(); it != values.end(); ++it)
    if (it.key().rfind("corrupt.", 0) == 0)
      kept[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitCommon();
  fuzz::MakeSaveAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  if (size == 0) return 0;
  const size_t index = data[0] % fuzz::SaveKinds().size();
  const fuzz::SaveKind& kind = fuzz::SaveKinds()[index];
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save(store.get());
  save.SetStringValue(kind.key, std::string(fuzz::AsText(data + 1, size - 1)));

  fuzz::RunSaveKind(index, save, true);
  const std::map<std::string, std::string> setAside = SetAside(*store);
  const std::string played = save.GetStringValue(kind.key);
  fuzz::BeginInput();
  fuzz::RunSaveKind(index, save, false);
  fuzz::Check(SetAside(*store) == setAside,
              std::string("the game could not read back the \"") + kind.key + "\" it saved itself: " + played);
  const std::string second = save.GetStringValue(kind.key);
  fuzz::BeginInput();
  fuzz::RunSaveKind(index, save, false);
  const std::string third = save.GetStringValue(kind.key);
  fuzz::Check(second == third, std::string("the record \"") + kind.key +
                                   "\" changed between two starts without play: " + second + " became " + third);
  return 0;
}
