// The kinds of item the player's orb can have equipped; indexes the inventory's default items.
#pragma once

#include <cstdint>

enum class PlayerEquippables : int32_t {
  SKIN = 0,
  THEME = 1,
  FIRST = 0,  // alias of SKIN
  TOTAL = 2,  // the number of kinds
};
