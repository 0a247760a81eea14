// The game binary: command line, the device layer of this run (preference store, clock, assets),
// and the frame loop with its quit path.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/main_bootstrap.h"
#include "game/runtime_options.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/wall_clock.h"
#include "engine/demo/render_demo.h"
#include "engine/platform/app_runtime.h"
#include "engine/platform/sdl_window.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay_bot.h"
#include "game/level_check.h"
#include "game/screen_tour.h"
#include "ui/ui_demo.h"

namespace {

std::atomic<bool> g_stopRequested{false};

void OnSignal(int) { g_stopRequested = true; }

struct Options {
  bool headless = false;
  long long frames = -1;  // -1: until asked to stop
  std::string dataDir;
  std::string assets;
  std::optional<engine::DateTime> clock;
  std::optional<int> seed;
  std::string logFile;
  bool printSave = false;
  bool help = false;
  std::string recordAudio;
  int audioBuffer = 512;
  std::string demo;
  int windowWidth = 540;
  int windowHeight = 960;
  bool fullscreen = false;
  std::string screenshot;
  long long screenshotFrame = -1;
  bool levelCheck = false;
  std::vector<std::string> only;
  std::string play;
  bool autoplay = false;
  int levels = 0;  // --levels N: the bot's run ends after N levels
  std::string tour;  // --tour DIR
  bool prize = false;
  bool bench = false;
};

constexpr const char* USAGE =
    "usage: orbdream [options]\n"
    "  --headless          run without a window or sound device, 1/60 s per frame, as fast as it can\n"
    "                      (without it the game opens its window)\n"
    "  --frames N          stop after N frames (then save and quit as on closing)\n"
    "  --data-dir DIR      where the save lives (default: ~/.local/share/orbdream)\n"
    "  --assets DIR        the asset folder (default: assets next to the binary)\n"
    "  --clock ISO-TIME    start the wall clock at this local time (e.g. 2026-12-23T08:00:00); it then\n"
    "                      advances with the frames\n"
    "  --seed N            seed the random generator\n"
    "  --log FILE          also write the log to FILE\n"
    "  --print-save        print every key of the save and its value as JSON, then exit; changes nothing\n"
    "                      on disk (what cannot be read goes to stderr, and the exit code is 1)\n"
    "  --record-audio FILE write the game's sound to FILE as a 48 kHz stereo WAV\n"
    "  --audio-buffer N    the sound card's buffer in frames (default 512)\n"
    "  --window WxH        the window's size in screen points (default 540x960, portrait)\n"
    "  --fullscreen        full screen at the desktop's resolution\n"
    "  --screenshot FILE   write what the window shows at frame --at-frame N as a PNG, and go on\n"
    "  --at-frame N        the frame of --screenshot (default: the last of --frames, else 0)\n"
    "  --demo audio        play the sound bank's showcase once loading is done\n"
    "  --demo render       show the engine's picture test scene over the game\n"
    "  --demo ui           once loading is done, show a dialog again and again (tap a button to close it)\n"
    "  --level-check       (with --headless) build every level, show its groups on the beat, light\n"
    "                      every blob, print one line per level, exit 0 when all complete\n"
    "  --only ID,ID        with --level-check: just these levels\n"
    "  --play ID           go straight into level ID once loading is done (\"tutorial\": the tutorial)\n"
    "  --autoplay          the bot plays from the home screen: it taps start, says yes to a gem\n"
    "                      conversion while gems last, and prints one line per finished level (id,\n"
    "                      blobs, seconds, jumps, and the coin, energy and gem balances after);\n"
    "                      with --play and no --frames the run ends after that level\n"
    "  --levels N          with --autoplay: end the run after N levels, or earlier, with a line\n"
    "                      saying so, once no energy and no gems are left\n"
    "  --prize             once loading is done, a turn of the prize machine, paid with coins through\n"
    "                      the economy's prize flow, then home (with --autoplay the bot launches,\n"
    "                      prints the turn's line: prize, coins won, coins and gems, and the run ends)\n"
    "  --tour DIR          a scripted session through every screen (a new player's first dreams,\n"
    "                      pause, the home screen, the skin choice), pressing their buttons by touch\n"
    "                      while the bot flies; writes a PNG of each step to DIR and quits. It changes\n"
    "                      the save, so it needs a --data-dir of its own\n"
    "  --bench             (with --play) the bot plays the level; then the median and 99th-percentile\n"
    "                      frame times are printed\n"
    "  --help              this text\n";

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::cerr << "orbdream: " << a << " needs a value\n";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--print-save") o.printSave = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") {
      if (!next(v)) return false;
      char* end = nullptr;
      o.frames = std::strtoll(v.c_str(), &end, 10);
      if (*end || o.frames < 0) {
        std::cerr << "orbdream: --frames wants a whole number of frames, not \"" << v << "\"\n";
        return false;
      }
    } else if (a == "--data-dir") {
      if (!next(o.dataDir)) return false;
    } else if (a == "--assets") {
      if (!next(o.assets)) return false;
    } else if (a == "--record-audio") {
      if (!next(o.recordAudio)) return false;
    } else if (a == "--audio-buffer") {
      if (!next(v)) return false;
      char* end = nullptr;
      long frames = std::strtol(v.c_str(), &end, 10);
      if (*end || frames < 64 || frames > 16384) {
        std::cerr << "orbdream: --audio-buffer wants a number of frames from 64 to 16384, not \"" << v << "\"\n";
        return false;
      }
      o.audioBuffer = static_cast<int>(frames);
    } else if (a == "--demo") {
      if (!next(o.demo)) return false;
      if (o.demo != "audio" && o.demo != "render" && o.demo != "ui") {
        std::cerr << "orbdream: the demos are \"audio\", \"render\" and \"ui\", not \"" << o.demo << "\"\n";
        return false;
      }
    } else if (a == "--level-check") {
      o.levelCheck = true;
    } else if (a == "--only") {
      if (!next(v)) return false;
      for (size_t at = 0; at <= v.size();) {
        const size_t comma = std::min(v.find(',', at), v.size());
        if (comma > at) o.only.push_back(v.substr(at, comma - at));
        at = comma + 1;
      }
    } else if (a == "--play") {
      if (!next(o.play)) return false;
      if (o.play.empty()) {
        std::cerr << "orbdream: --play wants a level id\n";
        return false;
      }
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--levels") {
      if (!next(v)) return false;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (*end || n < 1) {
        std::cerr << "orbdream: --levels wants a number of levels, not \"" << v << "\"\n";
        return false;
      }
      o.levels = static_cast<int>(n);
    } else if (a == "--prize") {
      o.prize = true;
    } else if (a == "--tour") {
      if (!next(o.tour)) return false;
    } else if (a == "--bench") {
      o.bench = true;
      o.autoplay = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--window") {
      if (!next(v)) return false;
      auto size = engine::SdlWindow::ParseSize(v);
      if (!size) {
        std::cerr << "orbdream: --window wants a size like 540x960, not \"" << v << "\"\n";
        return false;
      }
      o.windowWidth = size->first;
      o.windowHeight = size->second;
    } else if (a == "--screenshot") {
      if (!next(o.screenshot)) return false;
    } else if (a == "--at-frame") {
      if (!next(v)) return false;
      char* end = nullptr;
      o.screenshotFrame = std::strtoll(v.c_str(), &end, 10);
      if (*end || v.empty() || o.screenshotFrame < 0) {
        std::cerr << "orbdream: --at-frame wants a frame number, not \"" << v << "\"\n";
        return false;
      }
    } else if (a == "--log") {
      if (!next(o.logFile)) return false;
    } else if (a == "--clock") {
      if (!next(v)) return false;
      o.clock = engine::DateTime::ParseIso(v);
      if (!o.clock) {
        std::cerr << "orbdream: --clock wants a local time like 2026-12-23T08:00:00, not \"" << v << "\"\n";
        return false;
      }
    } else if (a == "--seed") {
      if (!next(v)) return false;
      char* end = nullptr;
      long s = std::strtol(v.c_str(), &end, 10);
      if (*end) {
        std::cerr << "orbdream: --seed wants a number, not \"" << v << "\"\n";
        return false;
      }
      o.seed = static_cast<int>(s);
    } else {
      std::cerr << "orbdream: unknown option " << a << "\n" << USAGE;
      return false;
    }
  }
  return true;
}

std::string DefaultDataDir() {
  // The same folder SDL's pref path gives on Linux.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orbdream";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orbdream";
  return "orbdream-data";
}

// Prints what the save holds without changing anything on disk; what could not be read goes to
// stderr and makes the exit code 1. A missing save prints {}.
int PrintSave(const std::string& dataDir) {
  const engine::PreferenceStore::Snapshot snapshot = engine::PreferenceStore::ReadOnlySnapshot(dataDir);
  std::cout << snapshot.ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  for (const std::string& problem : snapshot.problems) std::cerr << "orbdream: --print-save: " << problem << "\n";
  return snapshot.problems.empty() ? 0 : 1;
}

// The median and 99th percentile of the frames after loading (the first two seconds are skipped).
void PrintFrameTimes(std::vector<double> times) {
  const size_t skip = std::min<size_t>(times.size(), 120);
  times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(skip));
  if (times.empty()) {
    std::cout << "bench: no frames measured\n";
    return;
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<size_t>(q * static_cast<double>(times.size())))] * 1000.0; };
  std::printf("bench: %zu frames, median %.3f ms, p99 %.3f ms, max %.3f ms\n", times.size(), at(0.5), at(0.99),
              times.back() * 1000.0);
}

int RunGame(const Options& o) {
  engine::RuntimeSettings settings;
  settings.headless = o.headless;
  settings.frames = o.frames;
  settings.windowWidth = o.windowWidth;
  settings.windowHeight = o.windowHeight;
  settings.fullscreen = o.fullscreen;
  settings.screenshotPath = o.screenshot;
  settings.screenshotFrame = o.screenshotFrame >= 0 ? o.screenshotFrame : (o.frames > 0 ? o.frames - 1 : 0);
  settings.stopRequested = &g_stopRequested;
  std::vector<double> frameTimes;
  if (o.bench) settings.onFrameTimed = [&frameTimes](double seconds) { frameTimes.push_back(seconds); };
  const int rc = engine::AppRuntime::Run(settings, [&](engine::Engine&) {
    RegisterGameBuilders();
    engine::SceneObject::Create("Main")->AddComponent<Main>();
    if (o.demo == "render") engine::RenderDemo::Build();
    if (o.demo == "ui") Qel::UiDemo::Build();
    if (o.levelCheck) {
      LevelCheck::SetOnly(o.only);
      engine::SceneObject::Create("LevelCheck")->AddComponent<LevelCheck>();
    }
    AutoplayBot* bot = nullptr;
    if (o.autoplay || !o.tour.empty()) {
      bot = engine::SceneObject::Create("AutoplayBot")->AddComponent<AutoplayBot>();
      bot->SetLevelLimit(o.levels > 0 ? o.levels : (!o.play.empty() && o.frames < 0 ? 1 : 0));
      bot->SetUseScreens(o.tour.empty());
      bot->SetPrizeLines(o.prize);
    }
    if (!o.tour.empty()) {
      auto* tour = engine::SceneObject::Create("ScreenTour")->AddComponent<ScreenTour>();
      tour->SetFolder(o.tour);
      tour->SetBot(bot);
    }
  });
  if (o.bench) PrintFrameTimes(frameTimes);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) return 2;
  if (o.help) {
    std::cout << USAGE;
    return 0;
  }
  if (o.bench && o.play.empty()) {
    std::cerr << "orbdream: --bench plays a level: give it --play ID\n";
    return 2;
  }
  if (!o.tour.empty() && o.dataDir.empty()) {
    std::cerr << "orbdream: --tour changes the save it plays on: give it a --data-dir of its own\n";
    return 2;
  }
  if (o.prize && !o.play.empty()) {
    std::cerr << "orbdream: --prize and --play each choose what the run starts with: give one of them\n";
    return 2;
  }
  if (o.levels > 0 && !o.autoplay) {
    std::cerr << "orbdream: --levels counts the bot's levels: give it --autoplay\n";
    return 2;
  }
  if (o.levelCheck && !o.headless) {
    std::cerr << "orbdream: --level-check runs with --headless\n";
    return 2;
  }
  if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
    std::cerr << "orbdream: cannot write the log file " << o.logFile << "\n";
    return 2;
  }
  const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  if (o.printSave) return PrintSave(dataDir);
  if (!o.assets.empty()) {
    if (!std::filesystem::is_directory(o.assets)) {
      std::cerr << "orbdream: the asset folder " << o.assets << " does not exist\n";
      return 2;
    }
    engine::Resources::SetAssetRoot(o.assets);
  }
  if (o.seed) engine::Random::InitState(*o.seed);
  RuntimeOptions& runtime = RuntimeOptions::Get();
  runtime.demoAudio = o.demo == "audio";
  runtime.playLevel = o.play;
  runtime.autoplay = o.autoplay;
  runtime.prize = o.prize;
  runtime.dataDir = dataDir;
  runtime.startAtHome = o.play.empty() && o.demo.empty() && !o.levelCheck && !o.prize;
  runtime.audio.bufferFrames = o.audioBuffer;
  // Headless: no sound card, the mix pumped with game time.
  runtime.audio.device = o.headless ? engine::AudioSettings::Device::Null : engine::AudioSettings::Device::Sdl;
  if (!o.recordAudio.empty()) {
    runtime.audio.device = engine::AudioSettings::Device::Offline;
    runtime.audio.recordPath = o.recordAudio;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  auto store = engine::PreferenceStore::OpenFile(dataDir);
  engine::Platform::SetPrefs(store.get());
  std::unique_ptr<engine::WallClock> clock;
  if (o.clock) {
    clock = std::make_unique<engine::FrameWallClock>(*o.clock);
    engine::Platform::SetClock(clock.get());
  }
  int rc = 0;
  try {
    rc = RunGame(o);
    if (rc == 0 && o.levelCheck && !LevelCheck::LastRunPassed()) rc = 1;
    if (rc == 0) rc = runtime.exitCode;
  } catch (const std::exception& e) {
    // A configuration error (an asset the game cannot start without) stops start-up.
    engine::Log::Error(std::string("orbdream could not start: ") + e.what());
    rc = 1;
  }
  if (!store->Flush()) rc = rc == 0 ? 1 : rc;
  engine::Platform::SetPrefs(nullptr);
  engine::Platform::SetClock(nullptr);
  return rc;
}
