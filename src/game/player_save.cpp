// The player save's counter.
#include "game/player_save.h"

PlayerSave::PlayerSave(std::string key, Qel::IGameSave* save) : StateSaveContainer(std::move(key), save) {}

void PlayerSave::IncrementLevel() {
  m_state.m_currentLevel += 1;
  SaveState();
}

int PlayerSave::CurrentLevel() const { return m_state.m_currentLevel; }
