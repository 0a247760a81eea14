// The answer of a modal dialog: which of its three buttons was pressed (the back key answers NO).
// The economy's flows take it from the dialogs they open; the UI root's dialogs give it.
#pragma once

#include <cstdint>

namespace Qel {

enum class DialogResult : int32_t {
  YES = 0,
  NO = 1,
  OTHER = 2,
  BUTTON_0 = YES,
  BUTTON_1 = NO,
  BUTTON_2 = OTHER,
};

}  // namespace Qel
