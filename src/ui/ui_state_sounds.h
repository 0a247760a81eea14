// Plays a sound when a state starts and another when it completes.
#pragma once

#include "ui/ui_state_transition.h"
#include "util/sound/play_sound_config.h"
#include "util/sound/sound.h"

namespace Qel {

struct UISoundEntry : UITransitionEntry {
  PlaySoundConfig soundOnStart;
  PlaySoundConfig soundOnComplete;
  bool UsesTween() const override { return false; }
};

// Nothing is animated: the entry's transitionTime only sets how long after the first sound the
// second one plays.
class UIStateSounds : public UIStateTransitionOf<UISoundEntry> {
 public:
  void StartTransition() override { Play(Current().soundOnStart); }
  void ApplyTransition(float) override {}
  void TransitionComplete() override {
    // Held before the base call, whose completion callback may change the state and with it what
    // Current() returns.
    const UISoundEntry& entry = Current();
    UIStateTransition::TransitionComplete();
    Play(entry.soundOnComplete);
  }

 private:
  static void Play(const PlaySoundConfig& config) {
    // A config without a name means silence.
    if (!config.soundName.IsNullOrEmpty()) Sound::Play(config);
  }
};

}  // namespace Qel
