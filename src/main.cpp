// The game binary: it runs the game from its command line (read by game/command_line.h) with the
// device layer of this run (preference store, clock, assets), and the frame loop with its quit path.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/command_line.h"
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
#include "engine/prefs/preference_store.h"
#include "game/autoplay_bot.h"
#include "game/level_check.h"
#include "game/screen_tour.h"
#include "ui/ui_demo.h"

namespace {

// Set by the signal handler and handed by address to the runtime settings in RunGame, so SIGINT
// and SIGTERM ask the frame loop to end instead of killing the process.
std::atomic<bool> g_stopRequested{false};

// Only stores the flag, because little else may be done inside a signal handler. The save is
// flushed later, on main's ordinary way out.
void OnSignal(int) { g_stopRequested = true; }

using Options = CommandLine::Options;

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/data gives /data/orbdream; with
// neither variable the result is a folder relative to the working directory.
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
  // The replace handler substitutes bytes that are not valid UTF-8; the default handler would
  // throw from dump, and nothing would be printed.
  std::cout << snapshot.ToJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  for (const std::string& problem : snapshot.problems) std::cerr << "orbdream: --print-save: " << problem << "\n";
  return snapshot.problems.empty() ? 0 : 1;
}

// The median and 99th percentile of the frames after loading (the first two seconds are skipped).
void PrintFrameTimes(std::vector<double> times) {
  // 120 frames make two seconds at 60 frames per second. A run of 120 frames or fewer is skipped
  // whole and ends in the empty branch below.
  const size_t skip = std::min<size_t>(times.size(), 120);
  times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(skip));
  if (times.empty()) {
    std::cout << "bench: no frames measured\n";
    return;
  }
  std::sort(times.begin(), times.end());
  // Picks a measured frame by rank, without interpolating, and turns seconds into milliseconds.
  // With 200 sorted frames, at(0.5) reads index 100 and at(0.99) index 198; the min keeps the
  // index within the list.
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
  // An explicit frame wins, frame 0 included. Otherwise a run limited to 300 frames takes its last
  // one, index 299, and a run without a limit uses 0.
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
      // The filter is static and is set before the component exists, so it is in place whenever
      // the check starts.
      LevelCheck::SetOnly(o.only);
      engine::SceneObject::Create("LevelCheck")->AddComponent<LevelCheck>();
    }
    AutoplayBot* bot = nullptr;
    // A screen tour needs the bot even without autoplay: it is passed to the tour below, which
    // therefore gets a non-null pointer.
    if (o.autoplay || !o.tour.empty()) {
      bot = engine::SceneObject::Create("AutoplayBot")->AddComponent<AutoplayBot>();
      // A positive level count wins. Without one, a run that names a level and has no frame limit
      // (frames below 0) gets 1; the same run with 600 frames gets 0.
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
  // The min keeps the range valid when argc is 0, where argv + 1 would lie past argv + argc.
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const CommandLine::ParseResult parsed = CommandLine::Parse(args);
  if (!parsed.Ok()) {
    std::cerr << "orbdream: " << parsed.error << "\n";
    return parsed.exitCode;
  }
  const Options& o = parsed.options;
  if (o.help) {
    std::cout << CommandLine::HelpText();
    return 0;
  }
  if (o.version) {
    std::cout << CommandLine::VersionText() << "\n";
    return 0;
  }
  if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) {
    std::cerr << "orbdream: cannot write the log file " << o.logFile << "\n";
    return 2;
  }
  const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  // Returns before the preference store is opened for the run, which keeps this path read-only.
  if (o.printSave) return PrintSave(dataDir);
  if (!o.assets.empty()) {
    if (!std::filesystem::is_directory(o.assets)) {
      std::cerr << "orbdream: the asset folder " << o.assets << " does not exist\n";
      return 2;
    }
    engine::Resources::SetAssetRoot(o.assets);
  }
  // Tests whether a seed was given, not its value, so a seed of 0 counts. It is applied before the
  // scene is built, so draws made while building follow it too.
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
  // Recording overrides both choices above, so a headless run that records uses the offline device
  // and not the null one.
  if (!o.recordAudio.empty()) {
    runtime.audio.device = engine::AudioSettings::Device::Offline;
    runtime.audio.recordPath = o.recordAudio;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // The platform layer gets plain pointers to the store and the clock while main owns both, so
  // they must outlive RunGame.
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
    // The first failure decides the exit code: the run's own code, then a failed level check, then
    // the code the game left in the runtime options.
    if (rc == 0 && o.levelCheck && !LevelCheck::LastRunPassed()) rc = 1;
    if (rc == 0) rc = runtime.exitCode;
  } catch (const std::exception& e) {
    // A configuration error (an asset the game cannot start without) stops start-up.
    engine::Log::Error(std::string("orbdream could not start: ") + e.what());
    rc = 1;
  }
  // Reached after an exception as well, so what was stored before the failure is still written. A
  // failed write turns 0 into 1 but leaves an earlier non-zero code alone.
  if (!store->Flush()) rc = rc == 0 ? 1 : rc;
  // Clears the platform's pointers before the store and the clock are destroyed on return.
  engine::Platform::SetPrefs(nullptr);
  engine::Platform::SetClock(nullptr);
  return rc;
}
