// The onboarding manager: the registry of onboarding points (hints, introductions, tutorials) that
// each fire once per player, the saved list of those already shown, and the automatic offering of
// points per screen group in registration order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/state_save_container.h"
#include "engine/core/json_record.h"

namespace Qel {

// Points every build registers by itself.
struct StandardOnboardingTriggers {
  static constexpr const char* WHATS_NEW = "whatsNew";
};

// The saved record: the ids of the points shown so far, in the order they were acknowledged.
// Reached as OnboardingManager::SaveState.
struct OnboardingSaveState : StateSaveBase {
  std::vector<std::string> points;
  ENGINE_JSON_RECORD(OnboardingSaveState, points)
};

// Writes go through Save(); the record type's name SaveState hides the container's SaveState()
// here, as the saved record is written only when it has changed.
class OnboardingManager : public StateSaveContainer<OnboardingSaveState> {
 public:
  using SaveState = OnboardingSaveState;
  // Tells whether a point may be shown now; empty means always.
  using ConditionTest = std::function<bool()>;

  enum class AutoTriggerFlow : int32_t {
    NONE = 0,       // never offered automatically
    NORMAL = 1,     // offered automatically; the sequence goes on
    TERMINATE = 2,  // offered automatically; the sequence stops after it
  };

  struct OnboardingPoint {
    ConditionTest m_test;
    bool m_triggered = false;
    std::optional<std::string> m_autoTriggerGroup;
    AutoTriggerFlow m_autoTriggerFlow = AutoTriggerFlow::NONE;
  };

  // Registers "whatsNew"; the saved record is read by Init, once every point is registered.
  OnboardingManager(std::string saveKey, IGameSave* gameSave);

  void RegisterOnboardingPoint(const std::string& pointId, ConditionTest conditionsTest = {},
                               std::optional<std::string> autoTriggerGroup = std::nullopt,
                               AutoTriggerFlow autoTriggerFlow = AutoTriggerFlow::NONE);
  // Loads the saved record, marks the points it lists and drops ids this build no longer registers.
  void Init();

  bool HasPoint(const std::string& pointId) const;
  // Marks a registered, not yet triggered point as shown; `doPostChat` has no effect.
  void AcknowledgePoint(const std::string& pointId, bool saveNow = true, bool doPostChat = false);
  // Makes a triggered point available again and saves at once.
  void UnAcknowledgePoint(const std::string& pointId);
  // Writes the record when it has unsaved changes; nothing is flushed.
  void Save();

  bool HasTriggered(const std::string& pointId) const;
  // Not triggered yet and its condition holds.
  bool ShouldTrigger(const std::string& pointId) const;
  bool IsConditionMet(const std::string& pointId) const;

  void BeginAutoTriggerSequence() { m_autoTriggerSequenceTerminated = false; }
  // The first point of `autoTriggerGroup`, in registration order, that is offered automatically and
  // should trigger; none when the sequence is stopped or nothing fits. A TERMINATE point stops the
  // sequence. The caller acknowledges the point once it has been shown.
  std::optional<std::string> GetNextAutotriggeredPoint(const std::string& autoTriggerGroup);

 private:
  const OnboardingPoint* Find(const std::string& pointId) const;
  static bool ConditionHolds(const OnboardingPoint& point);

  std::map<std::string, OnboardingPoint> m_onboardingPoints;
  std::vector<std::string> m_onboardingPointOrder;  // registration order
  bool m_autoTriggerSequenceTerminated = true;
  bool m_needsSave = false;
};

}  // namespace Qel
