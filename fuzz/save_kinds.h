// The saved records of the game, each read through the code the game loads it with at start-up
// over a save store: the progress counter, who the player is, the stats, the options, the three
// currencies, the owned items, the economy, the time manager's mark and the onboarding points.
// Shared by the save-record fuzzer and the seed writer, so both start the same readers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Qel {
class GameSave;
}

namespace fuzz {

struct SaveKind {
  const char* name;  // the corpus file name of its seed
  const char* key;   // the save store's key of the record
};

// Every kind, in the order the fuzz input's first byte picks them (byte % count).
const std::vector<SaveKind>& SaveKinds();

// The assets the readers need (the catalog, the economy and the stats settings), copied into the
// fuzz asset folder; once per process.
void MakeSaveAssets();

// Starts the readers of kind `index` over `save`, as the game does when it loads; with `play`, a
// short session changes the record; then the record is saved (written to the store, not flushed).
void RunSaveKind(size_t index, Qel::GameSave& save, bool play);

}  // namespace fuzz
