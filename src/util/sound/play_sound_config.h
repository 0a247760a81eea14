// An authored request to play one sound: which sound, how loud, at what pitch and after what delay.
#pragma once

#include "engine/core/json_record.h"
#include "util/sound/sound_define.h"

namespace Qel {

struct PlaySoundConfig {
  SoundDefine soundName;
  float volumePercentage = 1.0f;  // 0..1 of full volume
  float pitch = 1.0f;             // playback-rate factor; 1 plays as recorded
  float delayTime = 0.0f;         // seconds before it starts
  ENGINE_JSON_RECORD(PlaySoundConfig, soundName, volumePercentage, pitch, delayTime)
};

}  // namespace Qel
