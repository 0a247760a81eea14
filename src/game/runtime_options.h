// What the runtime (the binary or a test harness) tells the game about this run before it starts:
// the sound device to open, and the demos asked for on the command line.
#pragma once

#include <string>

#include "engine/audio/audio.h"

struct RuntimeOptions {
  // Headless runs and tests use the null device, pumped with game time; the binary picks the
  // sound card or the offline recorder from its flags.
  engine::AudioSettings audio = NullAudio();
  // --demo audio: play the sound bank's showcase once loading is done.
  bool demoAudio = false;
  // --play ID: go straight into that level once loading is done ("tutorial": the tutorial asset).
  std::string playLevel;
  // A normal run: it starts at the home screen (not with --play, --prize, --demo or a level check).
  bool startAtHome = false;
  // --autoplay: the bot plays; with --play the run ends after the level's line.
  bool autoplay = false;
  // --prize: a paid turn of the prize machine once loading is done (through the economy's prize
  // flow), and the run ends when the turn does.
  bool prize = false;
  // The player's data folder (the save, the thumbnail cache); empty: nothing is kept on disk
  // beyond the save (tests).
  std::string dataDir;
  // Set when a requested play cannot go on (unknown level, broken asset): the binary's exit code.
  int exitCode = 0;

  // The default settings with only the device changed to the null one.
  static engine::AudioSettings NullAudio() {
    engine::AudioSettings settings;
    settings.device = engine::AudioSettings::Device::Null;
    return settings;
  }

  static RuntimeOptions& Get() {
    static RuntimeOptions options;
    return options;
  }
};
