// The player's notification permission state: kept in the player options ("options") and set only
// by the notification feature. Stored as its integer value.
#pragma once

#include <cstdint>

namespace Qel {

enum class NotificationState : int32_t {
  UNREQUESTED = 0,               // never asked; the first-start state
  ACCEPTED = 1,                  // the player allowed notifications
  DECLINED_NEVER_REQUESTED = 2,  // switched off before the system prompt was ever shown
  DECLINED_REQUESTED = 3,        // the player refused at the system prompt
};

}  // namespace Qel
