// The waiting blocker has no behaviour beyond its element: see ui_waiting_blocker.h.
#include "ui/ui_waiting_blocker.h"
