// Where state-keeping settings records find the save store, and how they report a missing one.
#include "economy/state_save_container_so.h"

#include "lifecycle/game_qel.h"
#include "app/logging.h"

namespace Qel {

IGameSave* StateSaveContainerSOBase::ApplicationSave() { return GameQel::Save(); }

void StateSaveContainerSOBase::LogNoStore(const std::string& key, const char* what) {
  Logging::LogError("No save store for \"" + key + "\"; its state is not " + what);
}

}  // namespace Qel
