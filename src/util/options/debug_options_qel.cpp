// The debug options' one operation that reaches outside the record: wiping the saved game.
#include "util/options/debug_options_qel.h"

#include "app/game_save.h"
#include "engine/core/platform.h"
#include "engine/prefs/preference_store.h"
#include "app/logging.h"

namespace Qel {

bool DebugOptionsQel::Core::ClearSave(GameSave* save) {
  if (save) {
    save->ClearSave();
  } else if (engine::PreferenceStore* prefs = engine::Platform::Prefs()) {
    prefs->DeleteAll();
  } else {
    Logging::LogWarning("DebugOptions: no preference store to clear");
    return false;
  }
  m_clearingSave = true;
  return true;
}

}  // namespace Qel
