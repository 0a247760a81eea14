// The map of one zone: its levels as glowing nodes laid out in rows, thumbnails for the levels the
// player owns and small locked marks for the rest. The player browses the open zones with the
// screen's arrows or by swiping, taps an owned level to see it enlarged with its name and may dream
// it again, and goes back home. Levels owned since the zone was last shown are revealed one by one,
// each giving one gem.
//
// Entering, changing zones, starting a level and leaving are timed sequences; while one runs the
// map and the screen's buttons take no taps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_state_machine.h"
#include "collection/energy_refill.h"
#include "collection/collection_context.h"
#include "economy/play_game_result.h"
#include "engine/core/event.h"
#include "engine/core/sequence.h"

namespace engine {
class SceneObject;
}
namespace Qel {
class CatalogItemDefinition;
class TimeManager;
class UiLevelCollection;
class UiStatus;
}  // namespace Qel
class LevelZone;

class GameStateCollection : public GameStateMachine::GameStateBase {
 public:
  static constexpr const char* ID = "collection";
  static constexpr float CAMERA_FROM_LEVEL_Z = -10.0f;
  static constexpr float CAMERA_FROM_HOME_Z = -50.0f;
  static constexpr float CAMERA_ENTER_SECONDS = 2.0f;
  static constexpr float ZONE_SHOW_SECONDS = 1.0f;
  static constexpr float ZONE_CHANGE_SECONDS = 0.2f;   // the camera's slide out, the fader's half time
  static constexpr float ZONE_ARRIVE_SECONDS = 0.5f;   // the slide in
  static constexpr float ZONE_SLIDE = 20.0f;           // world units sideways per zone
  static constexpr float SETTLE_SECONDS = 0.3f;
  static constexpr float LEAVE_ZOOM_SECONDS = 2.0f;
  static constexpr float LEAVE_ARRIVE_WAIT = 1.25f;
  static constexpr float LEAVE_FADE_HALF_TIME = 0.75f;
  static constexpr float MUSIC_FADE_SECONDS = 1.5f;

  using PlayGameResult = ::PlayGameResult;

  class EntryData : public EntryDataBase {
   public:
    EntryData() = default;
    EntryData(std::string set, bool labelAsContinue) : initialSet(std::move(set)), setLabelAsContinue(labelAsContinue) {}
    std::string initialSet;           // the zone shown first; required
    bool setLabelAsContinue = false;  // the back button reads "continue"
  };

  explicit GameStateCollection(CollectionContext context);
  ~GameStateCollection() override;

  std::string GetId() const override { return ID; }
  void Init(GameStateMachine* parent) override;
  void OnEnter(EntryDataBase* entryData) override;
  void OnExit() override;
  void UpdateState() override;
  void OnReturnToApp() override {}

  // The screen's arrows and swipes: -1 the previous open zone, +1 the next.
  void UiSelectNextZone(int direction);
  void UiTapBack();
  // The screen's "Remember" button while a level is shown enlarged: play it again.
  void UiTapRemember();
  // The open zone `direction` steps from `zoneId`, wrapping; none when no zone is open.
  std::optional<std::string> GetNextLevelSet(const std::string& zoneId, int direction) const;
  void SetLevelZone(const std::string& zoneId);
  void OnSecond();
  void RefreshDreamscape();
  void ShowDreamscape();

  // For tests and the bot.
  LevelZone* GetLevelZone() const { return m_levelZone.get(); }
  const std::string& CurrentLevelZoneId() const { return m_currentLevelZoneId; }
  const std::vector<std::string>& OpenSets() const { return m_openSets; }
  bool IsInteractive() const { return m_interactive; }
  bool IsIdle() const { return !m_currentSequence.IsRunning() && !m_zoneChange.IsRunning(); }

 private:
  engine::Sequence CoEnterState(EntryData entryData);
  engine::Sequence CoSelectNextZone(int direction);
  engine::Sequence CoToStateHome();
  engine::Sequence CoProcessOnboarding();
  engine::Sequence CoStartLevel(const Qel::CatalogItemDefinition* item);
  engine::Sequence CoTallyAndTryAgain(const Qel::CatalogItemDefinition* item);
  void DoPlayLevelFlow(const Qel::CatalogItemDefinition* item);
  void PlaceCamera();
  void CollectOpenSets();
  void SetPreview(bool previewing);
  void StartSequence(engine::Sequence sequence);
  bool IsCurrent() const;
  Qel::TimeManager* Clock() const;
  Qel::UiLevelCollection* Screen() const;
  Qel::UiStatus* StatusBar() const;

  CollectionContext m_context;
  engine::SequenceHandle m_currentSequence;
  std::unique_ptr<LevelZone> m_levelZone;
  std::vector<std::string> m_openSets;  // ids, in set order
  std::string m_currentLevelZoneId;
  bool m_interactive = false;

  engine::SequenceHandle m_zoneChange;     // runs on its own, beside the current sequence
  engine::SceneObject* m_owner = nullptr;  // runs the state's sequences; lives with the state
  EnergyRefill m_energyRefill;  // the second ticks while the state is current
};
