// Names of the easing kinds, for log messages.
#include "util/tweening/ease_kind.h"

#include <array>

namespace Qel {

namespace {
// Gives an easing kind a readable name for messages. EaseKindName uses the kind's number as the
// index into this table, so the entries must stay in the numeric order of EaseKind.
constexpr std::array<const char*, 32> NAMES = {
    "notUsed",        "linear",         "easeOutQuad",     "easeInQuad",       "easeInOutQuad",
    "easeInCubic",    "easeOutCubic",   "easeInOutCubic",  "easeInQuart",      "easeOutQuart",
    "easeInOutQuart", "easeInQuint",    "easeOutQuint",    "easeInOutQuint",   "easeInSine",
    "easeOutSine",    "easeInOutSine",  "easeInExpo",      "easeOutExpo",      "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",    "easeInOutCirc",   "easeInBounce",     "easeOutBounce",
    "easeInOutBounce", "easeInBack",    "easeOutBack",     "easeInOutBack",    "easeInElastic",
    "easeOutElastic", "easeInOutElastic"};
}  // namespace

std::string EaseKindName(EaseKind kind) {
  const int value = static_cast<int>(kind);
  // The enum can carry any int, so both ends are tested before indexing; −1 comes out as "-1".
  if (value >= 0 && value < static_cast<int>(NAMES.size())) return NAMES[value];
  return std::to_string(value);
}

}  // namespace Qel
