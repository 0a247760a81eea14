// Registration, acknowledgement and automatic offering of onboarding points, and their saved list.
#include "services/onboarding_manager.h"

#include <algorithm>

#include "app/logging.h"

namespace Qel {

// This point is the first in registration order. It has no group and its flow is NONE, so
// GetNextAutotriggeredPoint passes over it and it has to be shown by an explicit check.
OnboardingManager::OnboardingManager(std::string saveKey, IGameSave* gameSave)
    : StateSaveContainer(std::move(saveKey), gameSave) {
  RegisterOnboardingPoint(StandardOnboardingTriggers::WHATS_NEW);
}

void OnboardingManager::RegisterOnboardingPoint(const std::string& pointId, ConditionTest conditionsTest,
                                                std::optional<std::string> autoTriggerGroup,
                                                AutoTriggerFlow autoTriggerFlow) {
  // This only warns: the point is still registered, and its group has no effect because the
  // automatic offering skips NONE before it compares groups.
  if (autoTriggerFlow == AutoTriggerFlow::NONE && autoTriggerGroup && !autoTriggerGroup->empty())
    Logging::LogWarning("RegisterOnboardingPoint: " + pointId +
                        " has autotriggerFlow NONE but specifies autoTriggerGroup " + *autoTriggerGroup +
                        ". Will not autoTrigger");
  // The first registration wins. The check has to come before both containers are touched: emplace
  // would ignore a repeated id, but the order list would take it a second time.
  if (HasPoint(pointId)) {
    Logging::LogError("RegisterOnboardingPoint Trying to register point " + pointId + " more than once!");
    return;
  }
  m_onboardingPoints.emplace(
      pointId, OnboardingPoint{std::move(conditionsTest), false, std::move(autoTriggerGroup), autoTriggerFlow});
  m_onboardingPointOrder.push_back(pointId);
}

// Points have to be registered before this runs. The id of a point registered later is dropped
// from the list here, so that point would start as not yet shown.
void OnboardingManager::Init() {
  LoadState();
  std::vector<std::string>& saved = m_state.points;
  // Walks from the end so that an erase moves only entries already visited. With a, x, b and x
  // unknown: b is marked, x is erased, b slides to index 1, and the walk goes on with a at index
  // 0.
  for (size_t i = saved.size(); i-- > 0;) {
    auto it = m_onboardingPoints.find(saved[i]);
    if (it != m_onboardingPoints.end()) {
      it->second.m_triggered = true;
    } else {
      saved.erase(saved.begin() + static_cast<std::ptrdiff_t>(i));
      m_needsSave = true;  // the shorter list goes out with the next save
    }
  }
}

bool OnboardingManager::HasPoint(const std::string& pointId) const { return Find(pointId) != nullptr; }

void OnboardingManager::AcknowledgePoint(const std::string& pointId, bool saveNow, bool /*doPostChat*/) {
  auto it = m_onboardingPoints.find(pointId);
  // Returning early for a point already triggered keeps its id from entering the saved list twice.
  if (it == m_onboardingPoints.end() || it->second.m_triggered) return;
  it->second.m_triggered = true;
  m_state.points.push_back(pointId);
  m_needsSave = true;
  // Without saveNow the change stays in memory, flagged by m_needsSave, until some later call
  // reaches Save.
  if (saveNow) Save();
}

void OnboardingManager::UnAcknowledgePoint(const std::string& pointId) {
  auto it = m_onboardingPoints.find(pointId);
  if (it == m_onboardingPoints.end() || !it->second.m_triggered) return;
  it->second.m_triggered = false;
  // Every copy goes: one left behind would mark the point shown again at the next start.
  std::erase(m_state.points, pointId);
  // Save returns at once unless this flag is set, so it must come first.
  m_needsSave = true;
  Save();
}

void OnboardingManager::Save() {
  if (!m_needsSave) return;
  m_needsSave = false;
  StateSaveContainer::SaveState();
}

bool OnboardingManager::HasTriggered(const std::string& pointId) const {
  const OnboardingPoint* point = Find(pointId);
  if (!point) {
    Logging::LogError("HasTriggered Testing unregistered point " + pointId);
    return false;
  }
  return point->m_triggered;
}

bool OnboardingManager::ShouldTrigger(const std::string& pointId) const {
  const OnboardingPoint* point = Find(pointId);
  if (!point) {
    Logging::LogError("ShouldTrigger Testing unregistered point " + pointId);
    return false;
  }
  // The triggered flag is tested first, so the condition of a point already shown is not run.
  return !point->m_triggered && ConditionHolds(*point);
}

// Looks at the condition alone: a point that was already shown can still answer true here.
bool OnboardingManager::IsConditionMet(const std::string& pointId) const {
  const OnboardingPoint* point = Find(pointId);
  if (!point) {
    Logging::LogError("ShouldTrigger Testing unregistered point " + pointId);
    return false;
  }
  return ConditionHolds(*point);
}

std::optional<std::string> OnboardingManager::GetNextAutotriggeredPoint(const std::string& autoTriggerGroup) {
  // The flag starts out true, so nothing is offered until BeginAutoTriggerSequence has been
  // called.
  if (m_autoTriggerSequenceTerminated) return std::nullopt;
  for (const std::string& id : m_onboardingPointOrder) {
    // The lookup cannot miss, since registration adds each id to the map and the order list
    // together and neither is ever trimmed.
    const OnboardingPoint& point = m_onboardingPoints.at(id);
    // A point registered without a group holds an empty optional, which equals no string, not even
    // an empty one.
    if (point.m_autoTriggerFlow == AutoTriggerFlow::NONE || point.m_autoTriggerGroup != autoTriggerGroup) continue;
    if (!ShouldTrigger(id)) continue;
    // The sequence stops when the point is offered, not when it is acknowledged. A TERMINATE point
    // whose condition fails was skipped above and stops nothing.
    if (point.m_autoTriggerFlow == AutoTriggerFlow::TERMINATE) m_autoTriggerSequenceTerminated = true;
    return id;
  }
  return std::nullopt;
}

const OnboardingManager::OnboardingPoint* OnboardingManager::Find(const std::string& pointId) const {
  auto it = m_onboardingPoints.find(pointId);
  // The pointer stays good while other points are added, because a std::map does not move its
  // elements.
  return it == m_onboardingPoints.end() ? nullptr : &it->second;
}

// The emptiness test must come first, as calling an empty std::function throws.
bool OnboardingManager::ConditionHolds(const OnboardingPoint& point) { return !point.m_test || point.m_test(); }

}  // namespace Qel
