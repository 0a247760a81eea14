// The player save's counter.
#include "game/player_save.h"

#include <limits>
#include <string>

#include "app/corrupt_record.h"

PlayerSave::PlayerSave(std::string key, Qel::IGameSave* save) : StateSaveContainer(std::move(key), save) {}

void PlayerSave::IncrementLevel() {
  // At the largest int the count stays put, since adding one would be undefined signed overflow;
  // the save below still happens.
  if (m_state.m_currentLevel < std::numeric_limits<int>::max()) m_state.m_currentLevel += 1;
  SaveState();
}

int PlayerSave::CurrentLevel() const { return m_state.m_currentLevel; }

// A loaded -3 is logged and becomes 0 in memory; this method does not save it.
void PlayerSave::OnStateLoaded() {
  if (m_state.m_currentLevel >= 0) return;
  Qel::CorruptRecord::LogUnsaneValue(m_key, "m_currentLevel", std::to_string(m_state.m_currentLevel),
                                     "is a negative count", "0");
  m_state.m_currentLevel = 0;
}
