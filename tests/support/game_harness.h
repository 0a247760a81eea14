// Boots the real Game headless: null devices, an in-memory preference store that outlives restarts,
// and a wall clock that advances 1/60 s per frame. Tests step frames, restart over the same store
// and look at what came back.
#pragma once

#include <memory>
#include <string>

#include "engine/core/date_time.h"
#include "engine/core/wall_clock.h"

class Game;
namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

class GameHarness {
 public:
  explicit GameHarness(engine::DateTime start = engine::DateTime::FromParts(2026, 6, 1, 9, 0, 0));
  // Over a real preference file in `dataDir` instead of memory.
  GameHarness(const std::string& dataDir, engine::DateTime start);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Starts the game and runs frames until its load sequence has finished (at most `maxFrames`).
  // False when loading did not finish.
  bool Boot(int maxFrames = 600);
  void RunFrames(int count);
  // The quit path (save), then the engine goes away. The store stays.
  void Quit();
  bool Restart(int maxFrames = 600) {
    Quit();
    return Boot(maxFrames);
  }

  Game* GetGame() const;
  engine::Engine* GetEngine() const { return m_engine.get(); }
  engine::PreferenceStore& Store() { return *m_store; }
  engine::ManualWallClock& Clock() { return m_clock; }

 private:
  std::unique_ptr<engine::PreferenceStore> m_store;
  engine::ManualWallClock m_clock;
  std::unique_ptr<engine::Engine> m_engine;
};
