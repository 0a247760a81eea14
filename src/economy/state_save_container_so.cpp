// Where state-keeping settings records find the save store, and how they report a bad saved text.
#include "economy/state_save_container_so.h"

#include "lifecycle/game_qel.h"
#include "app/logging.h"

namespace Qel {

IGameSave* StateSaveContainerSOBase::ApplicationSave() { return GameQel::Save(); }

void StateSaveContainerSOBase::LogUnreadableState(const std::string& key, const std::string& reason) {
  Logging::LogError("Saved state \"" + key + "\" could not be read (" + reason + "); starting from defaults");
}

void StateSaveContainerSOBase::LogNoStore(const std::string& key, const char* what) {
  Logging::LogError("No save store for \"" + key + "\"; its state is not " + what);
}

}  // namespace Qel
