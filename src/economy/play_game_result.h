// The answer of the play-level flow to the home screen and the level-complete screen.
#pragma once

#include <cstdint>

enum class PlayGameResult : int32_t {
  SUCCESS = 0,     // the energy was paid; start the level
  NEED_TALLY = 1,  // energy was just bought with gems: show the new balances, then try again
  FAIL = 2,        // nothing was paid; the level does not start
};
