// A three-way player switch as it is stored: never touched, on or off. Stored as its integer value.
#pragma once

#include <cstdint>

namespace Qel {

enum class SimpleOptionState : int32_t {
  UNSET = 0,  // never set by the player; readers decide what it means (sound treats it as on)
  ON = 1,
  OFF = 2,
};

}  // namespace Qel
