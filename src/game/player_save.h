// The player's progress counter ("playerSave"): how many levels have been completed in order.
#pragma once

#include "app/state_save_container.h"

struct PlayerSaveData {
  int m_currentLevel = 0;  // 0: no level was ever completed
  ENGINE_JSON_RECORD(PlayerSaveData, m_currentLevel)
};

class PlayerSave : public Qel::StateSaveContainer<PlayerSaveData> {
 public:
  using Data = PlayerSaveData;
  PlayerSave(std::string key, Qel::IGameSave* save);

  // Adds one (stopping at the largest int) and saves at once.
  void IncrementLevel();
  int CurrentLevel() const;

 protected:
  // A negative count of completed levels is refused (taken as 0, with a warning).
  void OnStateLoaded() override;
};
