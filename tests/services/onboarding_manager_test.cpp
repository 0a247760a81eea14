// Onboarding manager: registration, acknowledgement and its saved list, automatic offering per
// group, and the errors for unregistered points.
#include "services/onboarding_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_save.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "services/onboarding_triggers.h"

namespace {

using Qel::OnboardingManager;
using Flow = OnboardingManager::AutoTriggerFlow;

// Runs the onboarding manager over an in-memory store, so a restart is played by building a second
// manager on the same save. Points are registered before Init, which takes up the saved list;
// after that they are asked about, acknowledged or offered in a sequence. What was acknowledged is
// stored as one JSON text under this key, and the tests compare that text exactly, so both order
// and duplicates matter. Log captures are opened late, so that they hold just the messages of the
// calls under test.
constexpr const char* SAVE_KEY = "onboarding";

class OnboardingManagerTest : public ::testing::Test {
 protected:
  // Gives a manager that is not yet initialised, so a test can register its points first. All
  // managers of one test share m_save, and that is how a later one sees what an earlier one wrote.
  std::unique_ptr<OnboardingManager> MakeManager() { return std::make_unique<OnboardingManager>(SAVE_KEY, &m_save); }
  std::string Stored() { return m_save.GetStringValue(SAVE_KEY); }

  // Must stand before m_save, which is built from a raw pointer to it: members are constructed in
  // this order and destroyed in reverse.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
};

TEST_F(OnboardingManagerTest, AcknowledgingTwiceListsThePointOnce) {
  auto manager = MakeManager();
  manager->RegisterOnboardingPoint(OnboardingTriggers::DREAMSCAPE);
  manager->Init();
  EXPECT_TRUE(manager->ShouldTrigger(OnboardingTriggers::DREAMSCAPE));

  // The second argument asks for the save to be written at once, so Stored can be read without a
  // call to Save.
  manager->AcknowledgePoint(OnboardingTriggers::DREAMSCAPE, true, false);
  manager->AcknowledgePoint(OnboardingTriggers::DREAMSCAPE, true, false);
  EXPECT_TRUE(manager->HasTriggered(OnboardingTriggers::DREAMSCAPE));
  EXPECT_FALSE(manager->ShouldTrigger(OnboardingTriggers::DREAMSCAPE));
  EXPECT_EQ(Stored(), R"({"points":["dreamscape"]})");
}

TEST_F(OnboardingManagerTest, PointsSurviveARestart) {
  {
    // The block destroys the first manager before the second is made, so whatever the second one
    // knows came from the save.
    auto manager = MakeManager();
    manager->RegisterOnboardingPoint(OnboardingTriggers::DREAMSCAPE);
    manager->RegisterOnboardingPoint(OnboardingTriggers::PRIZES);
    manager->Init();
    manager->AcknowledgePoint(OnboardingTriggers::PRIZES, true, false);
    // This point was not registered by the test: the manager brings the standard ones itself.
    manager->AcknowledgePoint(Qel::StandardOnboardingTriggers::WHATS_NEW, true, false);
  }
  auto manager = MakeManager();
  manager->RegisterOnboardingPoint(OnboardingTriggers::DREAMSCAPE);
  manager->RegisterOnboardingPoint(OnboardingTriggers::PRIZES);
  manager->Init();
  EXPECT_TRUE(manager->HasTriggered(OnboardingTriggers::PRIZES));
  EXPECT_TRUE(manager->HasTriggered(Qel::StandardOnboardingTriggers::WHATS_NEW));
  EXPECT_FALSE(manager->HasTriggered(OnboardingTriggers::DREAMSCAPE));
  // The list keeps the order of acknowledgement.
  EXPECT_EQ(manager->State().points, (std::vector<std::string>{"prizes", "whatsNew"}));
}

TEST_F(OnboardingManagerTest, ASavedIdThatIsNoLongerRegisteredIsDroppedSilentlyAtInit) {
  // The known id stands between two unknown ones, so the clean-up has to keep the middle entry
  // while dropping its neighbours on both sides.
  m_save.SetStringValue(SAVE_KEY, R"({"points":["oldHint","skinPlay","retired"]})");
  auto manager = MakeManager();
  manager->RegisterOnboardingPoint(OnboardingTriggers::SKIN_PLAY);
  engine::LogCapture capture;
  manager->Init();
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning) + capture.Count(engine::LogLevel::Error), 0);
  EXPECT_TRUE(manager->HasTriggered(OnboardingTriggers::SKIN_PLAY));
  EXPECT_EQ(manager->State().points, std::vector<std::string>{"skinPlay"});

  // Dropping ids at Init counts as a change. Save writes the shortened list although nothing was
  // acknowledged; without a change it would write nothing.
  manager->Save();
  EXPECT_EQ(Stored(), R"({"points":["skinPlay"]})");
}

TEST_F(OnboardingManagerTest, NormalPointsKeepTheSequenceOpenAndATerminatePointEndsIt) {
  auto manager = MakeManager();
  manager->RegisterOnboardingPoint("first", {}, OnboardingTriggerGroups::HOME, Flow::NORMAL);
  manager->RegisterOnboardingPoint("elsewhere", {}, OnboardingTriggerGroups::COLLECTION, Flow::NORMAL);
  // Its condition is false, so it is passed over although it was registered before "second". As it
  // is never offered, its TERMINATE does not close the sequence either.
  manager->RegisterOnboardingPoint(
      "notYet", [] { return false; }, OnboardingTriggerGroups::HOME, Flow::TERMINATE);
  manager->RegisterOnboardingPoint("second", {}, OnboardingTriggerGroups::HOME, Flow::NORMAL);
  // With neither a group nor a flow, this one can only be triggered by hand and must not turn up
  // among the offers.
  manager->RegisterOnboardingPoint("manual", {}, std::nullopt, Flow::NONE);
  manager->RegisterOnboardingPoint(
      "last", [] { return true; }, OnboardingTriggerGroups::HOME, Flow::TERMINATE);
  manager->Init();
  EXPECT_EQ(manager->GetNextAutotriggeredPoint(OnboardingTriggerGroups::HOME), std::nullopt);  // not begun

  manager->BeginAutoTriggerSequence();
  std::vector<std::optional<std::string>> offered;
  // One ask more than there are points to offer: "first", "second" and "last" come in order of
  // registration, and the fourth ask comes back empty.
  for (int i = 0; i < 4; ++i) {
    offered.push_back(manager->GetNextAutotriggeredPoint(OnboardingTriggerGroups::HOME));
    // Acknowledging is what moves the sequence on, since an unacknowledged point would be offered
    // again. The check guards the fourth round, where there is no id to read.
    if (offered.back()) manager->AcknowledgePoint(*offered.back(), true, false);
  }
  EXPECT_EQ(offered, (std::vector<std::optional<std::string>>{"first", "second", "last", std::nullopt}));
  EXPECT_FALSE(manager->HasTriggered("elsewhere"));

  // A new sequence goes on with what is left.
  manager->BeginAutoTriggerSequence();
  // This point waited because its group was not asked for, not because it was used up.
  EXPECT_EQ(manager->GetNextAutotriggeredPoint(OnboardingTriggerGroups::COLLECTION), "elsewhere");
}

TEST_F(OnboardingManagerTest, AnOfferedPointIsNotAcknowledgedByOffering) {
  auto manager = MakeManager();
  manager->RegisterOnboardingPoint("hint", {}, OnboardingTriggerGroups::HOME, Flow::NORMAL);
  manager->Init();
  manager->BeginAutoTriggerSequence();
  EXPECT_EQ(manager->GetNextAutotriggeredPoint(OnboardingTriggerGroups::HOME), "hint");
  // Asking again gives the same point, as an offer changes nothing. The caller has to acknowledge
  // the point once it has been shown, or it will keep coming back.
  EXPECT_EQ(manager->GetNextAutotriggeredPoint(OnboardingTriggerGroups::HOME), "hint");
  EXPECT_FALSE(manager->HasTriggered("hint"));
  EXPECT_FALSE(m_save.HasKey(SAVE_KEY));
}

TEST_F(OnboardingManagerTest, AGroupWithFlowNoneWarnsAndIsNeverOffered) {
  auto manager = MakeManager();
  engine::LogCapture capture;
  // The group and the flow contradict each other; the flow wins, and the warning comes at
  // registration, before Init.
  manager->RegisterOnboardingPoint("quiet", {}, OnboardingTriggerGroups::HOME, Flow::NONE);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "RegisterOnboardingPoint: quiet has autotriggerFlow NONE but specifies autoTriggerGroup "
                               "home. Will not autoTrigger"));
  // Without this the earlier warning would be counted against the next registration.
  capture.Clear();
  // An empty group name counts as no group, so there is no contradiction to warn about.
  manager->RegisterOnboardingPoint("blank", {}, "", Flow::NONE);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);

  manager->Init();
  EXPECT_TRUE(manager->HasPoint("quiet"));
  // The point is still registered and can be triggered by hand; only the automatic offer is closed
  // to it.
  EXPECT_TRUE(manager->ShouldTrigger("quiet"));
  manager->BeginAutoTriggerSequence();
  EXPECT_EQ(manager->GetNextAutotriggeredPoint(OnboardingTriggerGroups::HOME), std::nullopt);
}

TEST_F(OnboardingManagerTest, RegisteringAnIdTwiceLogsAnErrorAndKeepsTheFirst) {
  auto manager = MakeManager();
  // The two registrations differ in condition, group and flow, so the checks at the end can tell
  // which one was kept: a true condition and no offer for the home group both belong to this first
  // one.
  manager->RegisterOnboardingPoint(OnboardingTriggers::SKIN_SELECT, [] { return true; });
  engine::LogCapture capture;
  manager->RegisterOnboardingPoint(
      OnboardingTriggers::SKIN_SELECT, [] { return false; }, OnboardingTriggerGroups::HOME, Flow::TERMINATE);
  // Even a first registration by the caller is a duplicate here, because the manager has
  // registered the standard points by the time it is constructed.
  manager->RegisterOnboardingPoint(Qel::StandardOnboardingTriggers::WHATS_NEW);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "RegisterOnboardingPoint Trying to register point skinSelect more than once!"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "RegisterOnboardingPoint Trying to register point whatsNew more than once!"));

  manager->Init();
  EXPECT_TRUE(manager->ShouldTrigger(OnboardingTriggers::SKIN_SELECT));
  manager->BeginAutoTriggerSequence();
  EXPECT_EQ(manager->GetNextAutotriggeredPoint(OnboardingTriggerGroups::HOME), std::nullopt);
}

// One question put to the manager about an id it does not know. Holding the question as a function
// lets a single test body serve all the cases.
struct UnregisteredCase {
  const char* name;
  std::function<bool(const OnboardingManager&, const std::string&)> ask;
  const char* expectedError;
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const UnregisteredCase& c, std::ostream* os) { *os << c.name; }

class OnboardingUnregisteredTest : public OnboardingManagerTest,
                                   public ::testing::WithParamInterface<UnregisteredCase> {};

TEST_P(OnboardingUnregisteredTest, LogsAnErrorAndAnswersFalse) {
  const UnregisteredCase& c = GetParam();
  auto manager = MakeManager();
  manager->Init();
  // Opened after Init, so the error found below can only come from the question itself.
  engine::LogCapture capture;
  EXPECT_FALSE(c.ask(*manager, "missing"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.expectedError));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnboardingUnregisteredTest,
    ::testing::Values(
        UnregisteredCase{"HasTriggered",
                         [](const OnboardingManager& m, const std::string& id) { return m.HasTriggered(id); },
                         "HasTriggered Testing unregistered point missing"},
        UnregisteredCase{"ShouldTrigger",
                         [](const OnboardingManager& m, const std::string& id) { return m.ShouldTrigger(id); },
                         "ShouldTrigger Testing unregistered point missing"},
        UnregisteredCase{"IsConditionMet",
                         [](const OnboardingManager& m, const std::string& id) { return m.IsConditionMet(id); },
                         "ShouldTrigger Testing unregistered point missing"}),
    [](const ::testing::TestParamInfo<UnregisteredCase>& info) { return std::string(info.param.name); });

TEST_F(OnboardingManagerTest, AcknowledgingAnUnregisteredIdIsIgnored) {
  auto manager = MakeManager();
  manager->Init();
  // Both calls are turned away before anything is stored: the list stays empty and the key is
  // never created, even though this one asks for an immediate save.
  manager->AcknowledgePoint("missing", true, false);
  manager->UnAcknowledgePoint("missing");
  EXPECT_TRUE(manager->State().points.empty());
  EXPECT_FALSE(m_save.HasKey(SAVE_KEY));
}

TEST_F(OnboardingManagerTest, ConditionsAreAskedEachTimeAndTriggeredPointsNoLongerTrigger) {
  bool ready = false;
  auto manager = MakeManager();
  // The condition holds a reference to the flag, so changing the flag later changes the answer. A
  // result remembered from Init or from the first question would fail the second check.
  manager->RegisterOnboardingPoint(OnboardingTriggers::NEW_ZONE, [&ready] { return ready; });
  manager->Init();
  EXPECT_FALSE(manager->ShouldTrigger(OnboardingTriggers::NEW_ZONE));
  ready = true;
  EXPECT_TRUE(manager->ShouldTrigger(OnboardingTriggers::NEW_ZONE));

  manager->AcknowledgePoint(OnboardingTriggers::NEW_ZONE, true, false);
  EXPECT_FALSE(manager->ShouldTrigger(OnboardingTriggers::NEW_ZONE));
  // IsConditionMet looks at the condition alone, while ShouldTrigger also requires that the point
  // has not been triggered yet.
  EXPECT_TRUE(manager->IsConditionMet(OnboardingTriggers::NEW_ZONE));
}

TEST_F(OnboardingManagerTest, AnAcknowledgementWithoutSaveNowWaitsForSave) {
  auto manager = MakeManager();
  manager->RegisterOnboardingPoint(OnboardingTriggers::SKIN_PLAY);
  manager->RegisterOnboardingPoint(OnboardingTriggers::SKIN_SELECT);
  manager->Init();
  // With false as the second argument the point is marked in memory only, and is lost unless Save
  // follows.
  manager->AcknowledgePoint(OnboardingTriggers::SKIN_PLAY, false, false);
  EXPECT_FALSE(m_save.HasKey(SAVE_KEY));

  manager->Save();
  EXPECT_EQ(Stored(), R"({"points":["skinPlay"]})");
  // Overwrites the stored text behind the manager's back. A needless second write of the same list
  // would otherwise leave no trace.
  m_save.SetStringValue(SAVE_KEY, "untouched");
  manager->Save();  // nothing new to write
  EXPECT_EQ(Stored(), "untouched");
}

TEST_F(OnboardingManagerTest, UnAcknowledgingMakesThePointAvailableAgainAcrossARestart) {
  // The saved list names one point twice. Removing a single copy would let the other bring the
  // point back at the next start, so every copy has to go.
  m_save.SetStringValue(SAVE_KEY, R"({"points":["levelsCompleted","prizes","levelsCompleted"]})");
  {
    auto manager = MakeManager();
    manager->RegisterOnboardingPoint(OnboardingTriggers::LEVELS_COMPLETED);
    manager->RegisterOnboardingPoint(OnboardingTriggers::PRIZES);
    manager->Init();
    manager->UnAcknowledgePoint(OnboardingTriggers::LEVELS_COMPLETED);
    EXPECT_TRUE(manager->ShouldTrigger(OnboardingTriggers::LEVELS_COMPLETED));
    // The shortened list is stored without a call to Save, and the other point stays in it.
    EXPECT_EQ(Stored(), R"({"points":["prizes"]})");
  }
  // The second manager starts from that stored text, which shows that the removal lasted and was
  // not just a change in memory.
  auto manager = MakeManager();
  manager->RegisterOnboardingPoint(OnboardingTriggers::LEVELS_COMPLETED);
  manager->RegisterOnboardingPoint(OnboardingTriggers::PRIZES);
  manager->Init();
  EXPECT_FALSE(manager->HasTriggered(OnboardingTriggers::LEVELS_COMPLETED));
  EXPECT_TRUE(manager->HasTriggered(OnboardingTriggers::PRIZES));
}

}  // namespace
