// What the bubbles show, from the economy's prize slots: each bubble its slot's prize, an empty
// secondary slot its dud bumper instead, and a primary prize the player has not seen yet the
// mystery icon until the roll reveals it (the roll ticks through the winnable skins and ends on
// the real prize, its spinner back at its own speed).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "economy/economy_test_fixture.h"
#include "engine/core/sequence.h"
#include "engine/render/texture_library.h"
#include "prize/rotate.h"
#include "prize_machine_rig.h"

namespace prize_test {
namespace {

class PrizeMachinePrizesTest : public economy_test::EconomyTest {
 protected:
  // The slots: a primary skin and the secondaries ("" = already won).
  void SetSlots(const std::string& primary, const std::vector<std::string>& secondaries, bool primarySeen) {
    PrizeStateData& state = State();
    state.prizes.assign(static_cast<size_t>(PrizeSlot::TOTAL), {});
    state.prizes[0].SetPrize(primary);
    if (primarySeen) state.prizes[0].AckPrize();
    for (size_t i = 0; i < secondaries.size(); ++i) {
      if (!secondaries[i].empty()) state.prizes[i + 1].SetPrize(secondaries[i]);
      state.prizes[i + 1].AckPrize();
    }
  }
  PrizeMachine* Build() {
    PrizeMachineContext context;
    context.inventory = m_inventory.get();
    context.economy = m_economy.get();
    PrizeMachine* m = rig.Build(std::move(context));
    if (m) m->Init();
    return m;
  }
  PrizeMachineRig rig;
};

TEST_F(PrizeMachinePrizesTest, EmptySecondarySlotsShowTheirDudBumpers) {
  SetSlots("skin.tide", {"bundle.energy1", "", "bundle.energy1", "", "bundle.energy1"}, true);
  PrizeMachine* m = Build();
  ASSERT_NE(m, nullptr);
  const auto& parts = m->GetParts();
  ASSERT_EQ(parts.prizes.size(), 6u);
  EXPECT_EQ(parts.prizes[0]->Item(), Item("skin.tide"));
  EXPECT_EQ(parts.prizes[0]->IconImage(), "ItemIcons/skin.tide");
  for (int slot = 1; slot < 6; ++slot) {
    const bool empty = slot == 2 || slot == 4;
    PrizeMachinePrize* bubble = parts.prizes[static_cast<size_t>(slot)];
    EXPECT_EQ(bubble->GetSceneObject()->ActiveSelf(), !empty) << "slot " << slot;
    EXPECT_EQ(bubble->Item(), empty ? nullptr : Item("bundle.energy1")) << "slot " << slot;
    EXPECT_EQ(parts.dudPrizes[static_cast<size_t>(slot - 1)]->GetSceneObject()->ActiveSelf(), empty) << "slot " << slot;
  }
  EXPECT_EQ(parts.prizes[1]->IconImage(), "ItemIcons/bundle.energy1");
  EXPECT_TRUE(engine::TextureLibrary::Has("ItemIcons/bundle.energy1")) << "the bundle's icon is drawn for it";
}

TEST_F(PrizeMachinePrizesTest, ANewPrimaryPrizeShowsTheMysteryIconUntilTheRollRevealsIt) {
  SetSlots("skin.petal", {"bundle.energy1", "bundle.energy1", "bundle.energy1", "bundle.energy1", "bundle.energy1"},
           false);
  ASSERT_TRUE(m_economy->IsPrimaryPrizeNeedingAcknowledge());
  PrizeMachine* m = Build();
  ASSERT_NE(m, nullptr);
  PrizeMachinePrize* primary = m->GetParts().prizes[0];
  EXPECT_EQ(primary->Item(), Item("skin.petal"));
  EXPECT_EQ(primary->IconImage(), PrizeMachine::LoadMysteryIcon());
  Rotate* spinner = m->GetParts().rotators[2];
  const float speed = spinner->Speed();

  auto roll = engine::StartSequence(m->GetSceneObject(), m->CoRollNewPrize());
  std::set<std::string> shown;
  float fastest = 0.0f;
  for (int i = 0; i < 60 * 10 && roll.IsRunning(); ++i) {
    rig.Frame();
    if (roll.IsRunning() && primary->IconImage() != "ItemIcons/skin.petal") shown.insert(primary->IconImage());
    fastest = std::max(fastest, spinner->Speed());
    if (i == 30) {
      EXPECT_EQ(primary->IconImage(), PrizeMachine::LoadMysteryIcon()) << "the spin-up shows no prize yet";
    }
  }
  ASSERT_FALSE(roll.IsRunning());
  EXPECT_EQ(primary->IconImage(), "ItemIcons/skin.petal");
  EXPECT_GE(shown.size(), 3u) << "the ticks go through the winnable skins";
  EXPECT_EQ(shown.count(PrizeMachine::LoadMysteryIcon()), 1u);
  EXPECT_NEAR(fastest, 400.0f, 1.0f);
  EXPECT_NEAR(spinner->Speed(), speed, 1e-3f) << "the spinner is back at its own speed";
}

}  // namespace
}  // namespace prize_test
