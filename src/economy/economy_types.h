// The small enumerations of the economy's rules: which way a level is being paid for, the six prize
// slots of the prize machine, and whether a prize has been shown to the player yet.
#pragma once

#include <cstdint>

// Which play a level flow pays for.
enum class PlayLevelFlow : int32_t {
  HOME_NORMAL = 0,       // the home screen's start button
  HOME_REMEMBERING = 1,  // a home-screen replay of an owned level, priced at rememberCost
  INGAME = 2,            // play on from the level-complete screen (no shop button offered)
};

// Prize slots; the value is the index into the saved prize list.
enum class PrizeSlot : int32_t {
  PRIMARY = 0,  // a skin
  SECONDARY_0 = 1,
  SECONDARY_1 = 2,
  SECONDARY_2 = 3,
  SECONDARY_3 = 4,
  SECONDARY_4 = 5,
  TOTAL = 6,  // the number of slots
};

// Stored as its integer value in each prize record.
enum class AckState : int32_t {
  NEEDS_ACK = 0,  // new, not shown to the player yet
  NORMAL = 1,
};
