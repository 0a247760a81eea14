// Millisecond timestamps from and to points in time.
#include "app/extensions_time.h"

namespace Qel {

int64_t ExtensionsTime::ToJsMillis(engine::DateTime time) {
  return (time.ticks - EPOCH_START.ticks) / engine::DateTime::TICKS_PER_MILLISECOND;  // truncates toward zero
}

engine::DateTime ExtensionsTime::JsMillisecondsToDateTime(int64_t ms) {
  return engine::DateTime(EPOCH_START.ticks + ms * engine::DateTime::TICKS_PER_MILLISECOND);
}

}  // namespace Qel
