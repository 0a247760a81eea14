// The feature manager: activation by priority and settings, init failures, event delivery,
// shared properties, settings loads and game queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/feature_manager.h"
#include "engine/core/json_record.h"
#include "engine/core/resource_load.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Qel::FeatureManager;
using Qel::FeatureRegistration;
using Qel::GameFeature;
using Qel::RegistrationPriority;

// A feature kind with implementations of every priority, and switches to make them fail.
struct Switches {
  // The switches are static because the manager builds the features from the registration table,
  // so a test has no instance to set up before Init runs.
  static inline bool settingsFail = false;
  static inline bool initThrows = false;
  static inline std::vector<std::string> calls;
};

// Each call is logged under the virtual Name(), so the list shows which implementation the manager
// really runs. Priority() is not overridden here and stays at the base class's value.
class MusicFeature : public GameFeature {
 public:
  using GameFeature::GameFeature;
  bool LoadSettings() override { return !Switches::settingsFail; }
  void PreInit() override { Switches::calls.push_back(Name() + ".PreInit"); }
  void Init() override {
    // Logged before the throw, so a failed start still leaves its entry in the list.
    Switches::calls.push_back(Name() + ".Init");
    if (Switches::initThrows) throw std::runtime_error("no device");
  }
  void Update() override { Switches::calls.push_back(Name() + ".Update"); }
  virtual std::string Name() const { return "Music"; }
};
// Inherits its priority from MusicFeature, which makes the two tie when both are registered for
// the same base.
class MusicLoud : public MusicFeature {
 public:
  using MusicFeature::MusicFeature;
  std::string Name() const override { return "Loud"; }
};
class MusicOverride : public MusicFeature {
 public:
  using MusicFeature::MusicFeature;
  RegistrationPriority Priority() const override { return RegistrationPriority::Override; }
  std::string Name() const override { return "Override"; }
};
class MusicDebug : public MusicFeature {
 public:
  using MusicFeature::MusicFeature;
  RegistrationPriority Priority() const override { return RegistrationPriority::Debug; }
  std::string Name() const override { return "Debug"; }
};
// A second, unrelated kind that ignores the failure switches. It shows the update order between
// kinds and that one kind's failure does not stop another.
class ClockFeature : public GameFeature {
 public:
  using GameFeature::GameFeature;
  bool LoadSettings() override { return true; }
  void Init() override { Switches::calls.push_back("Clock.Init"); }
  void Update() override { Switches::calls.push_back("Clock.Update"); }
};

class FeatureManagerTest : public ::testing::Test {
 protected:
  // The switches are static and outlive a test, so without this reset a failure mode or old calls
  // would leak into the next one.
  void SetUp() override {
    Switches::settingsFail = false;
    Switches::initThrows = false;
    Switches::calls.clear();
  }
};

// In Of<Base, Implementation> the first type is the kind and the second the candidate.
// MusicFeature takes the place, MusicLoud ties and is refused with an error, and MusicDebug ranks
// lower and is passed over with an info line.
TEST_F(FeatureManagerTest, EqualPriorityKeepsTheFirstAndLowerIsIgnored) {
  LogCapture capture;
  FeatureManager m;
  m.SetRegistrationTable({FeatureRegistration::Of<MusicFeature, MusicFeature>(),
                          FeatureRegistration::Of<MusicFeature, MusicLoud>(),
                          FeatureRegistration::Of<MusicFeature, MusicDebug>()});
  m.Init([] { return true; });
  ASSERT_NE(m.GetFeature<MusicFeature>(), nullptr);
  EXPECT_EQ(m.GetFeature<MusicFeature>()->Name(), "Music");
  // The message names the class that stays first and the refused one second. It is compared letter
  // for letter, spelling included, so this text and the manager's must change together.
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "Feature MusicFeature with the same priority as MusicLoud has already been activated for "
                               "base MusicFeature. It will be ignored and the duplicate feature implimenation define will "
                               "need to be removed"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info,
                               "Feature MusicDebug has a lower priority than the currently registered MusicFeature and "
                               "will be ignored"));
  // The refused candidates are not started at all: one PreInit and one Init ran, both for the
  // implementation that was kept.
  EXPECT_EQ(Switches::calls, (std::vector<std::string>{"Music.PreInit", "Music.Init"}));
}

TEST_F(FeatureManagerTest, AHigherPriorityReplacesInPlaceUnlessItsSettingsFail) {
  {
    FeatureManager m;
    m.SetRegistrationTable({FeatureRegistration::Of<MusicFeature, MusicFeature>(),
                            FeatureRegistration::Of<ClockFeature, ClockFeature>(),
                            FeatureRegistration::Of<MusicFeature, MusicOverride>()});
    LogCapture capture;
    m.Init([] { return true; });
    EXPECT_EQ(m.GetFeature<MusicFeature>()->Name(), "Override");
    EXPECT_TRUE(capture.Contains(LogLevel::Info,
                                 "Feature MusicOverride has a higher priority than the currently registered "
                                 "MusicFeature, overwriting as implimentation for MusicFeature"));
    // Drops the PreInit and Init entries so that the comparison below sees just the update order.
    Switches::calls.clear();
    m.Update();  // the kind keeps its first place, ahead of the clock
    EXPECT_EQ(Switches::calls, (std::vector<std::string>{"Override.Update", "Clock.Update"}));
  }
  {
    FeatureManager m;
    m.SetRegistrationTable({FeatureRegistration::Of<MusicFeature, MusicFeature>()});
    m.Init([] { return true; });
    // Set after Init, so the active MusicFeature has already loaded. The override outranks it but
    // fails its own settings load, and the running implementation must stay.
    Switches::settingsFail = true;
    LogCapture capture;
    m.ActivateFeature(FeatureRegistration::Of<MusicFeature, MusicOverride>());
    EXPECT_EQ(m.GetFeature<MusicFeature>()->Name(), "Music");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Failed to load settings for MusicOverride, so it will not be activated"));
  }
}

// An exception from one feature's Init is caught and logged by the manager, and the features after
// it in the table are still initialised.
TEST_F(FeatureManagerTest, AFeatureWhoseInitThrowsIsLoggedAndTheOthersStillStart) {
  Switches::initThrows = true;
  FeatureManager m;
  m.SetRegistrationTable({FeatureRegistration::Of<MusicFeature, MusicFeature>(),
                          FeatureRegistration::Of<ClockFeature, ClockFeature>()});
  LogCapture capture;
  // IsGameOnline below gives the answer of the function passed here.
  m.Init([] { return false; });
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Exception when attempting to initialise MusicFeature: no device\n\t"));
  EXPECT_NE(std::find(Switches::calls.begin(), Switches::calls.end(), "Clock.Init"), Switches::calls.end());
  EXPECT_FALSE(m.IsGameOnline());
  // The lookup goes by the registered base kind. MusicLoud was not registered as a kind, so the
  // result is null, and the required form of the lookup also logs an error.
  EXPECT_EQ(m.GetRequiredFeature<MusicLoud>(), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "Required feature MusicLoud has not been registered, check that you've eanabled it in Qel "
                               "Manager and that you have defined an implimentation"));
}

struct Listener {
  std::vector<std::string> got;
  void On(const std::string& name, void*, Qel::GameFeatureArgs* args) {
    // Arguments of another kind come back as null and are recorded as "?", so a wrong argument
    // type shows up in the list instead of crashing the test.
    auto* s = Qel::GetArgsAsValidType<Qel::StringEventArgs>(args);
    got.push_back(name + ":" + (s ? s->value : "?"));
  }
};

// Each broadcast works on the subscriptions present when it began. The first reaches cbA twice and
// then b, which removes one cbA and adds a late listener. The second reaches the remaining cbA, b
// and that late listener.
TEST_F(FeatureManagerTest, EventListenersAreCalledPerSubscriptionAndChangesCountFromTheNextBroadcast) {
  FeatureManager m;
  Listener a, b;
  // Kept in a variable because the same callback is needed again to stop listening. One stop
  // removes one subscription, not every equal one.
  auto cbA = Qel::GameFeatureEventCallback::Bind(&a, &Listener::On);
  m.ListenForGameFeatureEvent("ping", cbA);
  m.ListenForGameFeatureEvent("ping", cbA);  // twice: called twice
  std::string late;
  m.ListenForGameFeatureEvent("ping", Qel::GameFeatureEventCallback::Of(&b, nullptr, [&](const std::string&, void*, Qel::GameFeatureArgs*) {
                                m.StopListeningForGameFeatureEvent("ping", cbA);  // a still gets this one
                                m.ListenForGameFeatureEvent("ping", Qel::GameFeatureEventCallback::Of(&late, nullptr,
                                    [&](const std::string&, void*, Qel::GameFeatureArgs*) { late += "x"; }));
                              }));
  m.BroadcastGameFeatureEvent("ping", nullptr, std::string("1"));
  EXPECT_EQ(a.got, (std::vector<std::string>{"ping:1", "ping:1"}));
  EXPECT_EQ(late, "");
  m.BroadcastGameFeatureEvent("ping", nullptr, std::string("2"));
  EXPECT_EQ(a.got.size(), 3u);  // one subscription left
  // b adds another late listener during the second broadcast as well, but that one has not been
  // called yet, so there is a single "x".
  EXPECT_EQ(late, "x");
  m.BroadcastGameFeatureEvent("nobody", nullptr);  // no listeners: nothing happens
}

// Unlike an exception in a feature's Init, one thrown by a listener is not caught by the manager.
// It leaves the broadcast, and listeners subscribed later miss the event.
TEST_F(FeatureManagerTest, AThrowingListenerEndsDeliveryAndReachesTheBroadcaster) {
  FeatureManager m;
  int after = 0;
  m.ListenForGameFeatureEvent("e", Qel::GameFeatureEventCallback::Of(&m, nullptr, [](const std::string&, void*, Qel::GameFeatureArgs*) {
                                throw std::runtime_error("listener failed");
                              }));
  m.ListenForGameFeatureEvent("e", Qel::GameFeatureEventCallback::Of(&after, nullptr,
                                                                   [&](const std::string&, void*, Qel::GameFeatureArgs*) { ++after; }));
  EXPECT_THROW(m.BroadcastGameFeatureEvent("e", nullptr), std::runtime_error);
  EXPECT_EQ(after, 0);
}

TEST_F(FeatureManagerTest, AOneShotCallbackHearsOnlyTheFirstDelivery) {
  FeatureManager m;
  int heard = 0;
  Qel::GameFeatureCallbackOneShot::Listen(&m, "once", [&](const std::string&, void*, Qel::GameFeatureArgs*) { ++heard; });
  Qel::GameFeatureCallbackOneShot::Listen(&m, "once", nullptr);  // does nothing, stays subscribed
  m.BroadcastGameFeatureEvent("once", nullptr);
  m.BroadcastGameFeatureEvent("once", nullptr);
  EXPECT_EQ(heard, 1);
  // The subscription left is the one with the null callback. The counting one was removed by its
  // first delivery.
  EXPECT_EQ(m.ListenerCount("once"), 1u);
}

// A failed read also writes the given default to the output variable, so callers can use it
// without checking the result.
TEST_F(FeatureManagerTest, SharedPropertyTypeErrorsGiveTheDefaultWithTheirMessages) {
  FeatureManager m;
  LogCapture capture;
  m.SetSharedProperty("gameVersion", 7);
  m.SetSharedProperty("nothing", static_cast<Listener*>(nullptr));
  int version = 0;
  EXPECT_TRUE(m.GetSharedProperty<int>("gameVersion", version, -1));
  EXPECT_EQ(version, 7);
  // A non-null marker that is not dereferenced. It makes the reset to the null default visible.
  Listener* wrong = reinterpret_cast<Listener*>(0x1);
  EXPECT_FALSE(m.GetSharedProperty<Listener*>("gameVersion", wrong, nullptr));
  EXPECT_EQ(wrong, nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "Shared feature propety with key gameVersion found, but it was not the requested type"));
  EXPECT_FALSE(m.GetSharedProperty<Listener*>("nothing", wrong, nullptr));  // a stored null is not a Listener
  // Removes the type error logged above, so the count below proves that a plain read of an absent
  // key logs nothing. The required read after it does log.
  capture.Clear();
  EXPECT_FALSE(m.GetSharedProperty<int>("absent", version, 3));
  EXPECT_EQ(version, 3);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  EXPECT_FALSE(m.GetRequiredSharedProperty<int>("absent", version));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Required property absent not found"));
}

// The default of 120 differs from the 90 in the file, so a test can tell loaded settings from
// built-in ones.
struct TuneSettings {
  int tempo = 120;
  ENGINE_JSON_RECORD(TuneSettings, tempo)
};

TEST_F(FeatureManagerTest, LoadSettingsLoadsAndAnnouncesOnceUnlessReloaded) {
  namespace fs = std::filesystem;
  // The asset root is shared by the whole process, so it is remembered here and restored in the
  // last line of the test.
  fs::path previous = engine::Resources::AssetRoot();
  const test_support::TempFolder temp("feature_manager");
  const fs::path root = temp.Path();
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(root / "tune.json") << R"({"tempo": 90})";
  engine::Resources::SetAssetRoot(root);

  FeatureManager m;
  int announced = 0;
  // Counts an announcement just when it carries FeatureSettingsArgs, so an event with other
  // arguments would leave the totals below short.
  m.ListenForGameFeatureEvent("OnSettingsReloaded", Qel::GameFeatureEventCallback::Of(&announced, nullptr,
      [&](const std::string&, void*, Qel::GameFeatureArgs* a) { announced += Qel::GetArgsAsValidType<Qel::FeatureSettingsArgs>(a) ? 1 : 0; }));
  auto first = m.LoadSettings<TuneSettings>("tune");
  // The second load returns the same object and announces nothing, which is why the count stays at
  // 1.
  auto again = m.LoadSettings<TuneSettings>("tune");
  EXPECT_EQ(first, again);
  EXPECT_EQ(first->tempo, 90);
  EXPECT_EQ(announced, 1);
  // Passing true loads again and announces again, and the manager then hands out the new object
  // from GetSettings.
  auto reloaded = m.LoadSettings<TuneSettings>("tune", true);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(m.GetSettings<TuneSettings>(), reloaded);

  LogCapture capture;
  // A new manager, because m already holds TuneSettings and could answer from those without
  // looking for the missing file.
  FeatureManager fresh;
  EXPECT_EQ(fresh.LoadSettings<TuneSettings>("missing")->tempo, 120);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "TuneSettings: Settings not found at missing, using default values"));
  FeatureManager empty;
  EXPECT_EQ(empty.GetSettings<TuneSettings>()->tempo, 120);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "FeatureManager: No Settings not found for TuneSettings, applying default values"));

  engine::Resources::SetAssetRoot(previous);
}

// An unknown query gives the default silently. A known query whose result has another type also
// gives the default, but logs both type names.
TEST_F(FeatureManagerTest, GameQueriesGiveTheDefaultWhenMissingOrOfTheWrongType) {
  FeatureManager m;
  LogCapture capture;
  EXPECT_EQ(m.QueryCustomGameData<int>("IsInGame", 5), 5);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  m.RegisterCustomGameQuery("IsInGame", [](Qel::GameFeatureArgs*) { return std::any(Qel::BoolEventArgs(true)); });
  EXPECT_TRUE(m.QueryCustomGameData<Qel::BoolEventArgs>("IsInGame", Qel::BoolEventArgs(false)).value);
  // The registered query returns BoolEventArgs, so asking for an int yields the default 5 and not
  // a converted true.
  EXPECT_EQ(m.QueryCustomGameData<int>("IsInGame", 5), 5);
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "QueryCustomGameData got an invalid value for query 'IsInGame', expected type int to be "
                               "returned but got BoolEventArgs instead"));
}

}  // namespace
