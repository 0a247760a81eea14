// What framework code needs of the game's clock, without depending on the time manager itself:
// the current time that resists changes to the device clock, and the device clock as it stands.
#pragma once

#include "engine/core/date_time.h"

namespace Qel {

class ITimeManager {
 public:
  virtual ~ITimeManager() = default;
  // The current local wall-clock time, never behind the latest time this player's save has seen;
  // all economy timing reads this one.
  virtual engine::DateTime NowAntiTamper() const = 0;
  // The device's local wall-clock time, whatever the player set it to.
  virtual engine::DateTime NowSystem() const = 0;
};

}  // namespace Qel
