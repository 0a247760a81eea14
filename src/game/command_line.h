// The game binary's command line: every flag with its help text, the checks between flags, and
// the version line. It only reads the line; main.cpp runs the game from the options it gives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/date_time.h"

class CommandLine {
 public:
  // Each field is one flag's value; the defaults are a plain `orbdream`.
  struct Options {
    bool headless = false;
    long long frames = -1;  // -1: until asked to stop
    std::string dataDir;    // empty: the platform's own folder
    std::string assets;     // empty: assets next to the binary
    std::optional<engine::DateTime> clock;
    std::optional<int> seed;
    std::string logFile;
    bool printSave = false;
    bool help = false;
    bool version = false;
    std::string recordAudio;
    int audioBuffer = 512;  // frames of the sound card's buffer, 64 to 16384
    std::string demo;       // "audio", "render", "ui" or empty
    int windowWidth = 540;  // screen points
    int windowHeight = 960;
    bool fullscreen = false;
    std::string screenshot;
    long long screenshotFrame = -1;  // -1: the last of --frames, else 0
    bool levelCheck = false;
    std::vector<std::string> only;
    std::string play;
    bool autoplay = false;
    int levels = 0;    // --levels N: the bot's run ends after N levels; 0: no limit
    std::string tour;  // --tour DIR
    bool prize = false;
    bool bench = false;
  };

  struct ParseResult {
    Options options;    // meaningful when Ok()
    std::string error;  // what is wrong, naming the flag; empty when the line is good
    int exitCode = 0;   // 2 when the line is refused
    bool Ok() const { return error.empty(); }
  };

  // `args` are the words after the program's name. --help and --version skip the checks between
  // flags. A --screenshot file's folder must exist and take a new file: a temporary file is made
  // there and removed.
  static ParseResult Parse(const std::vector<std::string>& args);
  // What --help prints, ending with a newline; the README's options block holds the same lines.
  static std::string HelpText();
  // "orbdream 0.1.0+94353bc" (the commit when built from a checkout), without a newline.
  static std::string VersionText();
};
