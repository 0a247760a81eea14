// Writes the save-record fuzzer's seeds: for each kind, the record a new player's first start
// saves, and the record after a short session, each as one file "<kind>-new" and "<kind>-played"
// holding the kind's byte and the stored text. Usage: orbdream_fuzz_save_seeds <folder>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/game_save.h"
#include "engine/prefs/preference_store.h"
#include "fuzz_support.h"
#include "save_kinds.h"

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name, size_t index, const std::string& text) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(index));
  out << text;
  if (!out) fuzz::Fail("cannot write the seed " + (folder / name).string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  fuzz::InitCommon();
  fuzz::MakeSaveAssets();
  for (size_t i = 0; i < fuzz::SaveKinds().size(); ++i) {
    const fuzz::SaveKind& kind = fuzz::SaveKinds()[i];
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
    Qel::GameSave save(store.get());
    fuzz::BeginInput();
    fuzz::RunSaveKind(i, save, false);
    WriteSeed(folder, std::string(kind.name) + "-new", i, save.GetStringValue(kind.key));
    fuzz::RunSaveKind(i, save, true);
    WriteSeed(folder, std::string(kind.name) + "-played", i, save.GetStringValue(kind.key));
  }
  return 0;
}
