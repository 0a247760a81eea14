// The framework's own sound names: the panels' show and hide sounds.
#pragma once

#include "util/sound/sound_define.h"

namespace Qel {

class CommonSoundDefines {
 public:
  static inline const SoundDefine SHOW_PANEL{"event:/showPanel"};
  static inline const SoundDefine HIDE_PANEL{"event:/hidePanel"};
};

}  // namespace Qel
