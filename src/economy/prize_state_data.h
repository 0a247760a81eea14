// The economy's saved state (key "Economy"): the refill clock of the energy, the last completion, the
// run of repeated levels, the last level started, the prize rollover state and the six prize slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/state_save_container.h"
#include "economy/economy_types.h"
#include "economy/prize_rollover.h"
#include "engine/core/json_record.h"

struct PrizeStateData : Qel::StateSaveBase {
  // How many of the latest plays the level choice remembers (in memory only).
  static constexpr int NUM_LEVELS_TO_TRACK = 5;

  // One prize slot: an item id (empty: no prize) and whether the player has seen it yet.
  struct PrizeRecord {
    std::string itemId;
    int32_t state = static_cast<int32_t>(AckState::NEEDS_ACK);  // an AckState

    bool HasPrize() const { return !itemId.empty(); }
    bool NeedsAck() const { return state == static_cast<int32_t>(AckState::NEEDS_ACK); }
    void SetPrize(const std::string& id) {
      itemId = id;
      state = static_cast<int32_t>(AckState::NEEDS_ACK);
    }
    void WinPrize() { itemId.clear(); }
    void AckPrize() { state = static_cast<int32_t>(AckState::NORMAL); }

    ENGINE_JSON_RECORD(PrizeRecord, itemId, state)
  };

  int64_t lastLevelCompleteMillis = 0;  // ms since 1970 of the last completed level; 0 = never
  int64_t lastEnergyAwardedMillis = 0;  // ms since 1970: the time base of the energy refill
  int32_t numRepeatLevels = 0;          // owned levels played in a row
  // Ids of the latest levels started, oldest first, at most NUM_LEVELS_TO_TRACK. This run only.
  std::vector<std::string> lastLevels;
  std::string lastLevelPlayed;  // id of the last level started; empty before the first
  PrizeRollover::State prizeRolloverState;
  std::vector<PrizeRecord> prizes;  // index = PrizeSlot; PrizeSlot::TOTAL records once refreshed

  ENGINE_JSON_RECORD(PrizeStateData, lastLevelCompleteMillis, lastEnergyAwardedMillis, numRepeatLevels, lastLevelPlayed,
                     prizeRolloverState, prizes)
};
