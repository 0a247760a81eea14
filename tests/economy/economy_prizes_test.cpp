// The prize machine's prizes: the first primaries follow this player's order of the initial skins,
// a won primary brings a new one (and the secondaries once "prizes" has triggered), a won
// secondary only empties its slot, and with no skin left to win the primary slot stays empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "economy_test_fixture.h"
#include "engine/core/random.h"

namespace economy_test {
namespace {

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Adds helpers that play through prize wins and hides the base State() with a read-only one, so
// these tests change the prizes through the economy's own methods alone.
class EconomyPrizesTest : public EconomyTest {
 protected:
  std::string Primary() const {
    const Qel::CatalogItemDefinition* entry = m_economy->GetPrizeBySlot(PrizeSlot::PRIMARY);
    // An empty slot has no catalog item and reads as an empty string.
    return entry ? entry->Id : "";
  }
  // Wins the primary as the prize state does: the slot first, then the award.
  std::string WinPrimary() {
    // The id is read first because WinPrize puts a new skin in the slot. The award comes after it,
    // so the replacement is chosen while the won skin is not yet owned.
    const std::string id = Primary();
    m_economy->WinPrize(Item(id));
    Own(id);
    return id;
  }
  std::vector<std::string> WinPrimaries(int count) {
    std::vector<std::string> won;
    for (int i = 0; i < count; ++i) won.push_back(WinPrimary());
    return won;
  }
  std::vector<std::string> Secondaries() const {
    std::vector<std::string> ids;
    // Slot 0 is the primary, so the secondaries start at 1.
    for (size_t slot = 1; slot < State().prizes.size(); ++slot) ids.push_back(State().prizes[slot].itemId);
    return ids;
  }
  const PrizeStateData& State() const { return m_economy->State(); }
};

TEST_F(EconomyPrizesTest, TheFirstFourPrimariesFollowThePlayersOrderOfTheInitialSkins) {
  // Four wins use up the initial skins, so the fifth has to come from the others.
  const std::vector<std::string> won = WinPrimaries(5);
  const std::vector<std::string> firstFour(won.begin(), won.begin() + 4);
  EXPECT_TRUE(std::is_permutation(firstFour.begin(), firstFour.end(), InitialSkins().begin(), InitialSkins().end()));
  EXPECT_TRUE(Contains(OtherSkins(), won[4])) << won[4];

  m_save.ClearSave();  // a fresh install of the same player
  Start();
  // The store was cleared and only the user id is the same, so the order has to follow from the id
  // and not from saved state or chance.
  EXPECT_EQ(WinPrimaries(4), firstFour);

  std::set<std::vector<std::string>> orders;
  for (const char* user : {"player-a", "player-b", "player-c", "player-d", "player-e", "player-f"}) {
    // The id has to change before Start, since the first primary is already picked when Start
    // returns.
    m_userId = user;
    m_save.ClearSave();
    Start();
    const std::vector<std::string> order = WinPrimaries(4);
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), InitialSkins().begin(), InitialSkins().end())) << user;
    orders.insert(order);
  }
  // Four skins have just 24 orders, so some players may share one; the test asks only that not all
  // six do.
  EXPECT_GT(orders.size(), 1u) << "players get orders of their own";
}

TEST_F(EconomyPrizesTest, AWonPrimaryRefreshesTheSecondariesOnceThePrizesPointHasTriggered) {
  int refreshes = 0;
  const engine::EventHandlerId listener = m_economy->RegisterListenerOnPrizeRefresh([&] { ++refreshes; });
  ASSERT_EQ(State().prizes.size(), 6u);
  EXPECT_EQ(Secondaries(), std::vector<std::string>(5, "")) << "no secondaries before the point";
  EXPECT_TRUE(m_economy->IsPrimaryPrizeNeedingAcknowledge());

  const std::string first = WinPrimary();
  EXPECT_NE(Primary(), first);
  // Before the point has triggered, a won primary replaces itself alone, yet the listener is still
  // told.
  EXPECT_EQ(Secondaries(), std::vector<std::string>(5, ""));
  EXPECT_EQ(refreshes, 1);

  // Acknowledging the point does not fill the slots by itself here; the next primary win does.
  m_onboarding.AcknowledgePoint(OnboardingTriggers::PRIZES);
  const std::string second = WinPrimary();
  EXPECT_NE(Primary(), second);
  EXPECT_EQ(Secondaries(), std::vector<std::string>(5, "bundle.energy1"));
  for (const auto& record : State().prizes) EXPECT_TRUE(record.NeedsAck());
  EXPECT_EQ(refreshes, 2);

  const std::string primary = Primary();
  // All five secondaries hold the same bundle, and the win empties just the first slot that
  // matches.
  m_economy->WinPrize(Item("bundle.energy1"));
  EXPECT_EQ(Secondaries(),
            (std::vector<std::string>{"", "bundle.energy1", "bundle.energy1", "bundle.energy1", "bundle.energy1"}));
  EXPECT_EQ(Primary(), primary);
  EXPECT_EQ(refreshes, 2) << "a secondary brings no new prizes";
  EXPECT_EQ(m_economy->GetPrizeBySlot(PrizeSlot::SECONDARY_0), nullptr);
  EXPECT_EQ(m_economy->GetPrizeBySlot(PrizeSlot::SECONDARY_1)->Id, "bundle.energy1");

  EXPECT_TRUE(m_economy->UnregisterListenerOnPrizeRefresh(listener));
  WinPrimary();
  EXPECT_EQ(refreshes, 2);
}

TEST_F(EconomyPrizesTest, WithNoSkinLeftToWinThePrimarySlotStaysEmpty) {
  // Four initial skins and two of the three others leave one skin to win. The fixture's remaining
  // skins, skin.glow and skin.prizeMachine, must not turn up as prizes.
  const std::vector<std::string> won = WinPrimaries(4 + 2);
  const std::string last = Primary();
  EXPECT_TRUE(Contains(OtherSkins(), last) && !Contains(won, last)) << "the one skin left: " << last;
  // At this win the last skin is not owned yet, so the choice has to leave out the skin being won
  // as well as the owned ones.
  EXPECT_EQ(WinPrimary(), last);
  EXPECT_EQ(Primary(), "") << "the skin just won is not offered again";
  EXPECT_EQ(m_economy->GetPrizeBySlot(PrizeSlot::PRIMARY), nullptr);
  EXPECT_FALSE(m_economy->IsPrimaryPrizeNeedingAcknowledge());
}

TEST_F(EconomyPrizesTest, ARandomPrimaryAvoidsTheExcludedSkinsWhenItCan) {
  // This gets past the player's fixed order, so that the picks below are random.
  WinPrimaries(4);
  // Two skins are left to win, and the exclusion of one leaves a single possible pick.
  Own(OtherSkins()[0]);
  std::vector<std::string> exclusions = {OtherSkins()[1]};
  for (int run = 0; run < 20; ++run) {
    // Twenty different seeds show that the result does not depend on a lucky draw.
    engine::Random::InitState(run);
    // SelectPrize appends its pick to the list it is given, so each run needs a fresh copy.
    std::vector<std::string> excluded = exclusions;
    EXPECT_EQ(m_economy->SelectPrize(excluded), OtherSkins()[2]);
    EXPECT_EQ(excluded, (std::vector<std::string>{OtherSkins()[1], OtherSkins()[2]}));
  }
  std::vector<std::string> all = {OtherSkins()[1], OtherSkins()[2]};
  const auto pick = m_economy->SelectPrize(all);
  ASSERT_TRUE(pick);
  EXPECT_TRUE(*pick == OtherSkins()[1] || *pick == OtherSkins()[2]) << "every skin excluded: one is offered anyway";
}

TEST_F(EconomyPrizesTest, AcknowledgingTheNewPrimaryIsSaved) {
  EXPECT_TRUE(m_economy->IsPrimaryPrizeNeedingAcknowledge());
  m_economy->AcknowledgePrimaryPrize();
  EXPECT_FALSE(m_economy->IsPrimaryPrizeNeedingAcknowledge());
  const auto stored = nlohmann::json::parse(m_save.GetStringValue("Economy"));
  // State 1 is the acknowledged one, and index 0 is the primary slot.
  EXPECT_EQ(stored["prizes"][0]["state"], 1);
  EXPECT_EQ(stored["prizes"][0]["itemId"], Primary());
  Restart();
  EXPECT_FALSE(m_economy->IsPrimaryPrizeNeedingAcknowledge());
  // TOTAL and -1 lie outside the slots and must give null instead of reading past the prizes.
  EXPECT_EQ(m_economy->GetPrizeBySlot(PrizeSlot::TOTAL), nullptr);
  EXPECT_EQ(m_economy->GetPrizeBySlot(static_cast<PrizeSlot>(-1)), nullptr);
}

}  // namespace
}  // namespace economy_test
