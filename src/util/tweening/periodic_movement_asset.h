// An asset holding one periodic movement under "m_movement", so that several objects can share an
// authored motion by resource name.
#pragma once

#include "engine/core/json_record.h"
#include "util/tweening/periodic_movement.h"

namespace Qel {

class PeriodicMovementAsset {
 public:
  PeriodicMovement::MovementOffset GetMovement(float time, float periodOffset) const {
    return m_movement.GetOffset(time, periodOffset);
  }

  PeriodicMovement m_movement;

  ENGINE_JSON_RECORD(PeriodicMovementAsset, m_movement)
};

}  // namespace Qel
