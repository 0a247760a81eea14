// What the runtime (the binary or a test harness) tells the game about this run before it starts:
// the sound device to open, and the demos asked for on the command line.
#pragma once

#include "engine/audio/audio.h"

struct RuntimeOptions {
  // Headless runs and tests use the null device, pumped with game time; the binary picks the
  // sound card or the offline recorder from its flags.
  engine::AudioSettings audio{engine::AudioSettings::Device::Null};
  // --demo audio: play the sound bank's showcase once loading is done.
  bool demoAudio = false;

  static RuntimeOptions& Get() {
    static RuntimeOptions options;
    return options;
  }
};
