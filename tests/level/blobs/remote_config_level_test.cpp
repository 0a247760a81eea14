/*
 * Sends JSON texts to the config as remote updates and checks what it takes from them. An update
 * is first held as fresh data; the size changes when ApplyNewData runs, which also tells whether
 * the text was valid.
 */
#include "level/blobs/remote_config_level.h"

#include <gtest/gtest.h>

#include "app/feature_manager.h"
#include "app/game_feature_args.h"

namespace {

// `refreshes` is the expected number of onLevelSizeChanged calls.
struct SizeCase {
  const char* text;
  bool applied;
  int levelSize;
  int refreshes;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << std::boolalpha << c.text << " -> applied " << c.applied << ", size " << c.levelSize << ", " << c.refreshes
      << " refreshes";
}

class RemoteConfigLevelTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RemoteConfigLevelTest, AppliesValidSizesAndRefreshesTheOrderOnlyForATest) {
  const SizeCase& c = GetParam();
  Qel::FeatureManager features;
  RemoteConfigLevel config;
  int refreshes = 0;
  // Set before the update is sent, so that a call at any later step is counted.
  config.onLevelSizeChanged = [&] { ++refreshes; };
  config.InitRemoteConfig(&features);
  Qel::StringEventArgs args(c.text);
  config.OnUpdated("OnRemoteConfigItemUpdated_levels", nullptr, &args);
  EXPECT_TRUE(config.HasFreshData());
  EXPECT_EQ(config.levelSize, 0) << "nothing changes before the game applies it";
  EXPECT_EQ(config.ApplyNewData(), c.applied);
  EXPECT_EQ(config.levelSize, c.levelSize);
  EXPECT_EQ(refreshes, c.refreshes);
  EXPECT_EQ(config.GetInfoString(), "l:" + std::to_string(c.levelSize));
}

// Size 0 is valid but calls for no refresh, while 2 causes one. The sizes 4 and -1 and a string
// are refused and leave the size at 0.
INSTANTIATE_TEST_SUITE_P(Texts, RemoteConfigLevelTest,
                         ::testing::Values(SizeCase{R"({"levelSize": 2})", true, 2, 1},
                                           SizeCase{R"({"levelSize": 0})", true, 0, 0},
                                           SizeCase{R"({"levelSize": 4})", false, 0, 0},
                                           SizeCase{R"({"levelSize": -1})", false, 0, 0},
                                           SizeCase{R"({"levelSize": "big"})", false, 0, 0}));

}  // namespace
