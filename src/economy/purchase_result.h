// How a purchase with a game currency ended.
#pragma once

#include <cstdint>

enum class PurchaseResult : int32_t {
  SUCCESS = 0,
  INSUFFICIENT_CURRENCY = 1,  // nothing was spent or given
  ERROR = 2,                  // the item cannot be bought this way; nothing changed
};
