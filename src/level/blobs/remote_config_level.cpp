/*
 * Signals an applied non-zero level size, provided a callback is set.
 */
#include "level/blobs/remote_config_level.h"

void RemoteConfigLevel::OnAfterNewDataApplied() {
  if (levelSize != 0 && onLevelSizeChanged) onLevelSizeChanged();
}
