// The harness's boot and frame stepping.
#include "support/game_harness.h"

#include "game/game.h"
#include "game/main_bootstrap.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/uikit/pointer_events.h"

GameHarness::GameHarness(engine::DateTime start) : m_store(engine::PreferenceStore::InMemory()), m_clock(start) {}

GameHarness::GameHarness(const std::string& dataDir, engine::DateTime start)
    : m_store(engine::PreferenceStore::OpenFile(dataDir)), m_clock(start) {}

// Quit comes first because its save needs the store and the clock. The platform's pointers are
// then cleared, since both objects are destroyed with this harness.
GameHarness::~GameHarness() {
  Quit();
  engine::Platform::SetPrefs(nullptr);
  engine::Platform::SetClock(nullptr);
}

bool GameHarness::Boot(int maxFrames) {
  // Set before the engine and Main exist, so that loading already sees this harness's store and
  // clock.
  engine::Platform::SetPrefs(m_store.get());
  engine::Platform::SetClock(&m_clock);
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  m_engine = std::make_unique<engine::Engine>(engine::ClockMode::Fixed);
  // Touches as the runtime delivers them: the frame's input first, then what the UI takes.
  engine::Input::Reset();
  engine::UiEventSystem::Reset();
  m_engine->inputHook = [] {
    engine::Input::BeginFrame();
    engine::UiEventSystem::Update();
  };
  RegisterGameBuilders();
  engine::SceneObject::Create("Main")->AddComponent<Main>();
  for (int i = 0; i < maxFrames; ++i) {
    if (GetGame() && GetGame()->IsInited()) return true;
    RunFrames(1);
  }
  // The loop checks before each frame, so the result of the last frame is checked here.
  return GetGame() && GetGame()->IsInited();
}

void GameHarness::RunFrames(int count) {
  // Does nothing before Boot or after Quit, when there is no engine.
  for (int i = 0; i < count && m_engine; ++i) {
    // The clock moves first, so the frame runs at the new time.
    m_clock.AdvanceSeconds(engine::Time::BASE_FIXED_DELTA_TIME);
    m_engine->Frame();
  }
}

// May be called repeatedly: without an engine it returns at once.
void GameHarness::Quit() {
  if (!m_engine) return;
  m_engine->NotifyQuit();
  m_engine.reset();
}

Game* GameHarness::GetGame() const { return m_engine ? Game::Instance() : nullptr; }
