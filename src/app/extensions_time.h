// Conversions between points in time and the millisecond timestamps (ms since 1970, as JavaScript
// counts them) that the economy and the inventory keep in their saved records.
#pragma once

#include <cstdint>

#include "engine/core/date_time.h"

namespace Qel {

class ExtensionsTime {
 public:
  // 1970-01-01 00:00:00, the zero of the timestamps (621 355 968 000 000 000 ticks).
  static constexpr engine::DateTime EPOCH_START{621'355'968'000'000'000};

  // Whole milliseconds from EPOCH_START to `time`, truncated toward zero (so 0.5 ms before 1970
  // gives 0). The time's zone is ignored: a local wall-clock time counts as if it were UTC.
  static int64_t ToJsMillis(engine::DateTime time);
  // EPOCH_START plus `ms` milliseconds; the exact inverse of ToJsMillis to the millisecond, for
  // every `ms` inside the dates a DateTime holds (years 1 to 9999).
  static engine::DateTime JsMillisecondsToDateTime(int64_t ms);
};

}  // namespace Qel
