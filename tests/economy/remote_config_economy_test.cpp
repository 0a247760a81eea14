// The economy's remote-configured numbers: built-in values, what a remote text may change, and the
// info string of the options screen.
#include "economy/remote_config_economy.h"

#include <gtest/gtest.h>

#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"

namespace {

using Events = Qel::GameFeatureEventTypes::Cloud;

// Follows one configuration record from its built-in numbers through a remote update. The feature
// manager broadcasts an event named after the record's key, and the record holds the text as fresh
// data. The public numbers change when ApplyNewData is called, because AutoApply is false.
TEST(RemoteConfigEconomyTest, BuiltInNumbersAndTheirInfoString) {
  RemoteConfigEconomy record;
  EXPECT_EQ(record.RemoteConfigKey(), "economy_testing");
  EXPECT_FALSE(record.AutoApply());
  EXPECT_EQ(record.maxEnergy, 5);
  EXPECT_EQ(record.energyTime, 30);
  EXPECT_EQ(record.prizeCost, 30);
  EXPECT_EQ(record.GetInfoString(), "e:5.30.1.1.1");
}

TEST(RemoteConfigEconomyTest, StoredFormHasTheSixNumbersOnly) {
  RemoteConfigEconomy record;
  // Set to a non-zero value so that its absence from the JSON shows it is left out by design, not
  // because it is zero.
  record.m_extraEnergy = 7;
  EXPECT_EQ(record.ToJson().dump(),
            R"({"maxEnergy":5,"energyTime":30,"energyPerAd":1,"dreamCost":1,"rememberCost":1,"prizeCost":30})");
}

TEST(RemoteConfigEconomyTest, ARemoteTextWaitsAndThenChangesOnlyItsMembers) {
  Qel::FeatureManager manager;
  RemoteConfigEconomy record;
  record.InitRemoteConfig(&manager);
  manager.BroadcastGameFeatureEvent(Events::RemoteConfigItemUpdatedEventName("economy_testing"), nullptr,
                                    std::string(R"({"maxEnergy":10,"prizeCost":50,"m_extraEnergy":99})"));
  EXPECT_TRUE(record.HasFreshData());
  EXPECT_EQ(record.maxEnergy, 5);

  ASSERT_TRUE(record.ApplyNewData());
  EXPECT_EQ(record.maxEnergy, 10);
  EXPECT_EQ(record.prizeCost, 50);
  EXPECT_EQ(record.energyTime, 30);
  // The text offered 99, but this member is not part of the stored form, so it must be ignored.
  EXPECT_EQ(record.m_extraEnergy, 0);
  EXPECT_TRUE(record.IsDifferentToDefault());
  // The new prizeCost of 50 does not appear: the string leaves that number out.
  EXPECT_EQ(record.GetInfoString(), "e:10.30.1.1.1");
}

}  // namespace
