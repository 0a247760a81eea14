// The options screen on a real UI root over an in-memory store and a real mixer: each switch
// flips its option, stores it and mutes or unmutes its bus at once, and a restart reads it back;
// the notification row waits until notifications were requested; the back button and back key
// run the opener's action; the version text; the privacy and support links (the support data
// read back from the address); the language button with English alone.
#include "ui/screens/ui_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/extensions_time.h"
#include "app/game_save.h"
#include "app/game_settings.h"
#include "app/time_manager.h"
#include "app/user_info.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/wall_clock.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "support/gl_window_rig.h"
#include "support/url_decoding.h"
#include "support/xvfb_display.h"
#include "ui/qel_ui_test_support.h"
#include "ui/screens/support_data_light.h"
#include "ui/screens/ui_option_toggle.h"
#include "util/localisation/localisation.h"
#include "util/native/native_utils.h"
#include "util/options/player_options.h"
#include "util/sound/sound.h"

namespace {

using engine::AudioBus;
using Qel::NativeUtils;
using Qel::NotificationState;
using Qel::Sound;
using Qel::UiOptions;
using Option = Qel::UIOptionToggle::OptionToggle;

using test_support::FromBase64;
using test_support::PercentDecode;

class OptionsTest : public ui_test::QelUiFixture {
 protected:
  // Sound and Localisation keep global state, so both are reset before use. The options are loaded
  // before Sound is given them, and the support and privacy addresses are set before a test opens
  // one.
  void SetUp() override {
    QelUiFixture::SetUp();
    Sound::Reset();
    Qel::Localisation::Reset();
    Qel::Localisation::SetLanguage(Qel::Localisation::CODE_ENGLISH);
    m_audio = std::make_unique<engine::Audio>(std::make_unique<engine::OfflineAudioDevice>("", true));
    m_options = StartOptions();
    Sound::SetPlayerOptions(m_options.get());
    Sound::Init(m_audio.get(), nullptr);
    Sound::Init();
    // Replaces the system's way of opening an address: nothing leaves the test, each address is
    // recorded in `opened`, and the caller is told it succeeded.
    NativeUtils::SetOpenerForTests([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // These three fields make up the complete version id the tests expect: 0.1.0, then 3, then 7,
    // written "0.1.0 3-7".
    settings.m_versionString = "0.1.0";
    settings.m_version = 3;
    settings.m_buildNumber = 7;
    settings.m_gameId = "orbdream";
    settings.m_privacyUrl = "https://orbdream.app/privacy";
    settings.m_supportUrl = "https://orbdream.app/support";
    UiOptions::RegisterBuilder();
  }
  // The opener captures this fixture and Sound was given plain pointers to its options and audio,
  // so both are released here, while those members still exist.
  void TearDown() override {
    NativeUtils::SetOpenerForTests(nullptr);
    Sound::Reset();
    QelUiFixture::TearDown();
    Qel::Localisation::Reset();
  }

  // The player options over this test's store, loaded as at start-up: a new one is a restart.
  std::unique_ptr<Qel::PlayerOptions> StartOptions() {
    // Each call loads afresh from m_save, so a value read through a second object proves that the
    // first one stored it and did not merely remember it.
    auto options = std::make_unique<Qel::PlayerOptions>(Qel::PlayerOptions::SAVE_KEY, &m_save);
    options->Init();
    return options;
  }
  // Gives null when the asset or its component is missing. The options and settings are handed
  // over before InitScreen, and the caller still has to call Show.
  UiOptions* MakeScreen() {
    engine::SceneObject* object = engine::Resources::Instantiate(UiOptions::ASSET, Root());
    UiOptions* screen = object ? object->GetComponent<UiOptions>() : nullptr;
    if (!screen) return nullptr;
    screen->m_playerOptions = m_options.get();
    screen->m_gameSettings = &settings;
    screen->InitScreen();
    return screen;
  }
  bool BusMuted(AudioBus bus) { return m_audio->GetMixer().IsBusMuted(bus); }
  // Looks at the check mark's own flag, so the answer doesn't depend on the row or screen being
  // visible. The toggle must still have its check.
  static bool CheckShown(const Qel::UIOptionToggle* toggle) { return toggle->m_check->GetSceneObject()->ActiveSelf(); }

  // The order of the next members matters: m_save is built on the store and the options on m_save,
  // and destruction runs the other way, so none outlives what it uses.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
  std::unique_ptr<Qel::PlayerOptions> m_options;
  std::unique_ptr<engine::Audio> m_audio;
  Qel::GameSettings settings;
  std::vector<std::string> opened;
};

TEST_F(OptionsTest, EachSoundSwitchFlipsSavesAndMutesItsBusAtOnceAndARestartReadsItBack) {
  struct Case {
    Option option;
    AudioBus bus;
    AudioBus other;
    // A pointer to the getter lets one test body serve both switches, called below as
    // ((*m_options).*c.read)().
    bool (Qel::PlayerOptions::*read)() const;
  };
  for (const Case c : {Case{Option::SFX, AudioBus::Sfx, AudioBus::Music, &Qel::PlayerOptions::SoundEffects},
                       Case{Option::MUSIC, AudioBus::Music, AudioBus::Sfx, &Qel::PlayerOptions::Music}}) {
    UiOptions* screen = MakeScreen();
    ASSERT_NE(screen, nullptr);
    screen->Show();
    Qel::UIOptionToggle* toggle = screen->Toggle(c.option);
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->IsOn());
    EXPECT_TRUE(CheckShown(toggle));

    toggle->OnPointerClick();
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(CheckShown(toggle));
    EXPECT_FALSE(((*m_options).*c.read)());
    EXPECT_TRUE(BusMuted(c.bus)) << "heard at once";
    // The other bus must stay open, which would catch a switch wired to the wrong bus or one that
    // mutes both.
    EXPECT_FALSE(BusMuted(c.other));
    // Reads through a second PlayerOptions loaded from the same store, so a value changed only in
    // memory would fail.
    EXPECT_FALSE(((*StartOptions()).*c.read)()) << "stored at once";

    // A restart over the same store: the screen shows the switch off.
    m_options = StartOptions();
    // Destroy only marks the object; ProcessDestroys removes it. The old screen is thus gone
    // before MakeScreen builds its successor under the same root.
    engine::Destroy(screen->GetSceneObject());
    m_engine.GetScene().ProcessDestroys();
    screen = MakeScreen();
    screen->Show();
    toggle = screen->Toggle(c.option);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(CheckShown(toggle));

    // Switching back on checks the other direction and also leaves the store and the bus as the
    // next case expects them, since it begins with its switch on and the other bus unmuted.
    toggle->OnPointerClick();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(((*StartOptions()).*c.read)());
    EXPECT_FALSE(BusMuted(c.bus));
    engine::Destroy(screen->GetSceneObject());
    m_engine.GetScene().ProcessDestroys();
  }
}

TEST_F(OptionsTest, ATapAnywhereOnARowFlipsItsSwitch) {
  UiOptions* screen = MakeScreen();
  screen->Show();
  Frames(30);  // faded in: the screen takes touches
  Qel::UIOptionToggle* music = screen->Toggle(Option::MUSIC);
  // Corners 0 and 2 are opposite ends of the rectangle, lower left and upper right. A quarter of
  // the way between them on a row 400 wide and 80 high is 100 from the left and 20 from the
  // bottom.
  engine::Vec3 corners[4];
  music->GetSceneObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
  // On the row's name, left of the check box.
  const engine::Vec3 s = camera->WorldToScreenPoint(corners[0] + (corners[2] - corners[0]) * 0.25f);
  // Goes through the pointer path, not OnPointerClick, so it also proves that the row itself
  // catches the touch.
  Tap({s.x, s.y});
  EXPECT_FALSE(m_options->Music());
  EXPECT_TRUE(BusMuted(AudioBus::Music));
  EXPECT_TRUE(m_options->SoundEffects()) << "only the row tapped";
}

TEST_F(OptionsTest, ADisabledSwitchIgnoresTaps) {
  UiOptions* screen = MakeScreen();
  screen->Show();
  Qel::UIOptionToggle* toggle = screen->Toggle(Option::MUSIC);
  toggle->Disable();
  // Calls the handler directly, past any hit test, so it is the toggle itself that has to refuse
  // the click.
  toggle->OnPointerClick();
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(m_options->Music());
  EXPECT_FALSE(BusMuted(AudioBus::Music));
}

TEST_F(OptionsTest, TheNotificationRowWaitsUntilNotificationsWereRequested) {
  UiOptions* screen = MakeScreen();
  screen->Show();
  Qel::UIOptionToggle* toggle = screen->Toggle(Option::NOTIFICATIONS);
  ASSERT_NE(toggle, nullptr);
  // No state was set, so the options still hold their initial one, and both the row's parent and
  // the toggle itself are hidden.
  EXPECT_FALSE(screen->m_notificationParent->ActiveInHierarchy());
  EXPECT_FALSE(toggle->GetSceneObject()->ActiveSelf());

  struct Case {
    NotificationState state;
    bool on;
  };
  // Being refused still counts as having been asked: both declined states show the row with its
  // switch off, and ACCEPTED alone turns it on.
  for (const Case c : {Case{NotificationState::ACCEPTED, true}, Case{NotificationState::DECLINED_REQUESTED, false},
                       Case{NotificationState::DECLINED_NEVER_REQUESTED, false}}) {
    m_options->SetNotifications(c.state);
    // The row and its switch follow the stored state when the screen is shown, so each change
    // needs another Show.
    screen->Show();
    EXPECT_TRUE(toggle->GetSceneObject()->ActiveInHierarchy()) << static_cast<int>(c.state);
    EXPECT_EQ(toggle->IsOn(), c.on);
    EXPECT_EQ(CheckShown(toggle), c.on);
  }
  // Comes after the row was visible, to prove that Show also hides it again and doesn't only
  // reveal it.
  m_options->SetNotifications(NotificationState::UNREQUESTED);
  screen->Show();
  EXPECT_FALSE(screen->m_notificationParent->ActiveSelf());
}

TEST_F(OptionsTest, TheNotificationSwitchShowsWhatTheNotificationFeatureMadeOfTheTap) {
  UiOptions* screen = MakeScreen();
  m_options->SetNotifications(NotificationState::ACCEPTED);
  std::vector<bool> asked;
  bool granted = true;
  // Stands in for the notification feature: it notes what was asked and stores the outcome, which
  // may differ from the wish. Asked for true with `granted` false, it stores DECLINED_REQUESTED.
  screen->m_setNotificationsEnabled = [&](bool enable) {
    asked.push_back(enable);
    m_options->SetNotifications(enable && granted ? NotificationState::ACCEPTED
                                                  : NotificationState::DECLINED_REQUESTED);
  };
  screen->Show();
  Qel::UIOptionToggle* toggle = screen->Toggle(Option::NOTIFICATIONS);
  toggle->OnPointerClick();
  EXPECT_FALSE(toggle->IsOn());
  granted = false;
  // The switch is off, so this tap asks for on. The refusal leaves the stored state declined, and
  // the switch has to show that state and not the tap.
  toggle->OnPointerClick();
  EXPECT_FALSE(toggle->IsOn()) << "refused: the switch stays off";
  EXPECT_FALSE(CheckShown(toggle));
  // The first tap asked for off and the second for on, so the second really reached the feature
  // and was not ignored.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));

  // No notification feature: nothing changes what is stored, so the switch keeps its place.
  screen->m_setNotificationsEnabled = nullptr;
  screen->Show();
  // The state stored by the refused request is still there, so the switch stays off although it
  // was tapped.
  toggle->OnPointerClick();
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(BusMuted(AudioBus::Sfx));
}

TEST_F(OptionsTest, AToggleWithoutItsCheckLogsAndStillWorks) {
  UiOptions* screen = MakeScreen();
  Qel::UIOptionToggle* toggle = screen->Toggle(Option::SFX);
  // Removed before Show, which is when the missing check is reported. The log capture has to exist
  // by then, or the message would be missed.
  toggle->m_check = nullptr;
  engine::LogCapture log;
  screen->Show();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing check on: SoundEffectsToggle"));
  // Only the picture is gone: the tap must still change the option, without touching the missing
  // check.
  toggle->OnPointerClick();
  EXPECT_FALSE(m_options->SoundEffects());
}

TEST_F(OptionsTest, TheBackButtonAndTheBackKeyRunTheOpenersAction) {
  UiOptions* screen = MakeScreen();
  int backs = 0;
  screen->SetupCompletionAction([&] { ++backs; });
  screen->Show();
  Frames(30);
  // The click and the back key are tried in turn, and the counter rises by one for each, so
  // neither runs the action twice.
  screen->m_backButton->OnPointerClick();
  EXPECT_EQ(backs, 1);
  PressBack();
  EXPECT_EQ(backs, 2);
  screen->Hide();
  Frames(30);
  // Once hidden, the button must have left the stack, otherwise the back key would go on running
  // this screen's action.
  const std::vector<Qel::UIButton*> stack = ui->BackButtons();
  EXPECT_EQ(std::count(stack.begin(), stack.end(), screen->m_backButton), 0);
  screen->SetupCompletionAction(nullptr);
  screen->m_backButton->OnPointerClick();  // an empty action does nothing
  EXPECT_EQ(backs, 2);
}

TEST_F(OptionsTest, TheVersionTextIsTheCompleteVersionIdThenTheRemoteConfigInfoOnceItArrived) {
  UiOptions* screen = MakeScreen();
  screen->Show();
  EXPECT_EQ(screen->m_versionNumber->Text(), "0.1.0 3-7");
  bool arrived = false;
  // The return type is written out because the two returns differ in type, std::nullopt and
  // RemoteConfigInfo, and could not be deduced. The flag is captured by reference, so the info can
  // arrive between two Shows.
  screen->m_remoteConfigInfo = [&]() -> std::optional<UiOptions::RemoteConfigInfo> {
    if (!arrived) return std::nullopt;
    return UiOptions::RemoteConfigInfo{"l:2", "e:b"};
  };
  screen->Show();
  // With no info yet the text is the bare version id, with nothing added after it.
  EXPECT_EQ(screen->m_versionNumber->Text(), "0.1.0 3-7");
  arrived = true;
  // The text is rebuilt on Show, so late info appears the next time the screen is shown: both
  // parts follow the id in order, each after a space.
  screen->Show();
  EXPECT_EQ(screen->m_versionNumber->Text(), "0.1.0 3-7 l:2 e:b");
}

TEST_F(OptionsTest, PrivacyOpensTheSettingsAddress) {
  UiOptions* screen = MakeScreen();
  screen->m_privacyButton->OnPointerClick();
  // Comparing the whole list also proves that one click opens one address.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://orbdream.app/privacy"}));
}

TEST_F(OptionsTest, SupportOpensTheSupportAddressWithTheSupportDataInBase64) {
  UiOptions* screen = MakeScreen();
  screen->OnTapSupport();
  ASSERT_EQ(opened.size(), 1u);
  const std::string prefix = "https://orbdream.app/support?user_info=";
  // rfind with position 0 can match at the start only, so this is a "starts with" test. It must
  // hold before substr cuts the prefix off below.
  ASSERT_EQ(opened[0].rfind(prefix, 0), 0u) << opened[0];
  // The ordered type keeps keys as they stand in the text, whereas plain nlohmann::json sorts them
  // and would make the order check below meaningless. Decoding undoes the encoding from the
  // outside in: percent signs, then Base64, then JSON.
  const nlohmann::ordered_json data =
      nlohmann::ordered_json::parse(FromBase64(PercentDecode(opened[0].substr(prefix.size()))));
  std::vector<std::string> keys;
  for (const auto& item : data.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"uid", "extraDataKey", "title", "sku", "version", "language", "device",
                                            "os", "systemTime", "antiTamperTime", "timeOffset", "hasTimeSync"}));
  EXPECT_EQ(data["extraDataKey"], "");
  EXPECT_EQ(data["title"], "orbdream");
  EXPECT_EQ(data["sku"], "google");
  EXPECT_EQ(data["language"], "en");
  // Device and system differ between the machines that run the test, so it is enough that they are
  // filled in.
  EXPECT_FALSE(data["device"].get<std::string>().empty());
  EXPECT_FALSE(data["os"].get<std::string>().empty());
}

TEST_F(OptionsTest, SupportDataComesFromTheUserInfoTheClockAndTheSettings) {
  const engine::DateTime now = engine::DateTime::FromParts(2024, 3, 9, 12, 30, 15);
  // A clock that stands still makes the gathered system time exact, so it can be compared for
  // equality with the value computed from `now`.
  engine::ManualWallClock clock(now);
  engine::Platform::SetClock(&clock);
  Qel::UserInfo user("userInfo", &m_save);
  // The user info and the time manager are initialised while the manual clock is in place, so they
  // too start from this moment.
  user.Init(3);
  Qel::TimeManager time("timeManager", &m_save, [] { return 0.0; });
  time.Init();

  Qel::SupportDataLight::Sources sources;
  sources.settings = &settings;
  sources.userInfo = &user;
  sources.timeManager = &time;
  sources.completeVersionId = "0.1.0 3-7";
  const Qel::SupportDataLight data = Qel::SupportDataLight::Gather(sources);
  // The platform holds a plain pointer to the local clock, so it is taken back before the clock
  // goes out of scope. Gather has already copied the times into `data`, so the checks below don't
  // need it.
  engine::Platform::SetClock(nullptr);

  EXPECT_EQ(data.uid, user.GetUserId());
  EXPECT_EQ(data.uid.size(), 36u);
  EXPECT_EQ(data.title, "orbdream");
  EXPECT_EQ(data.version, "0.1.0 3-7");
  EXPECT_EQ(data.sku, "google");
  EXPECT_EQ(data.systemTime, Qel::ExtensionsTime::ToJsMillis(now));
  // No time sync has taken place, so the two clocks agree: the offset is 0 and hasTimeSync stays
  // false.
  EXPECT_EQ(data.antiTamperTime, data.systemTime);
  EXPECT_EQ(data.timeOffset, 0);
  EXPECT_FALSE(data.hasTimeSync);

  const nlohmann::json j = nlohmann::json::parse(data.ToCompactJson());
  EXPECT_EQ(j["uid"], data.uid);
  // Read as 64 bits, because milliseconds since 1970 are about 1.7 trillion for this date, far
  // beyond a 32-bit integer.
  EXPECT_EQ(j["systemTime"].get<int64_t>(), data.systemTime);
  EXPECT_EQ(j["hasTimeSync"], false);
  const std::string text = data.ToCompactJson();
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Looks for a closing quote, a colon and a space, which is what an indented dump would put after
  // each name.
  EXPECT_EQ(text.find("\": "), std::string::npos) << "compact: no space after a name";
}

TEST_F(OptionsTest, TheLanguageButtonNamesTheLanguageAndKeepsEnglishWhenItIsTheOnlyOne) {
  UiOptions* screen = MakeScreen();
  screen->Show();
  // The rest of the test means something only while English is the sole language offered, so
  // another one must stop it here.
  ASSERT_EQ(UiOptions::OfferedLanguageCodes(), (std::vector<std::string>{"en"}))
      << "the quotes' sources are no language";
  EXPECT_EQ(screen->m_languageText->Text(), "English");
  // The button has no other language to go to, so neither the current code nor its label may
  // change.
  screen->m_languageButton->OnPointerClick();
  EXPECT_EQ(Qel::Localisation::GetLanguageCode(), "en");
  EXPECT_EQ(screen->m_languageText->Text(), "English");
}

}  // namespace

namespace {

// The screen drawn on a real GL window (Xvfb) at a phone's 9:16: every row and button inside the
// window and below the status bar's band, the check mark lit while its switch is on and its box
// dark while off. Set ORBDREAM_KEEP_SCREENSHOTS=1 to keep the picture.
class OptionsScreenshotTest : public OptionsTest {
 protected:
  static constexpr int WIDTH = 360;
  static constexpr int HEIGHT = 640;

  // The base set-up builds the scene first. SetScreen then takes the window's own size, so a point
  // from WorldToScreenPoint is also a pixel of the picture once y is turned round.
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    OptionsTest::SetUp();
    SetScreen(WIDTH, HEIGHT);
    std::string error;
    ASSERT_TRUE(m_gl.Open(WIDTH, HEIGHT, &error)) << error;
  }
  // The scene is taken down first, while the GL window is still open, and the window is closed
  // last.
  void TearDown() override {
    OptionsTest::TearDown();
    m_gl.Close();
  }
  // Window pixels (y down) of an object's rectangle: its middle, top and bottom.
  struct Span {
    engine::Vec2 middle;
    float top, bottom;
  };
  // Corner 0 is the low end and corner 2 the high end. Screen points count y upwards and the
  // picture counts it downwards, so y is taken from HEIGHT: a rectangle from y 40 to 100 has its
  // top at 540, its bottom at 600 and its middle at 570.
  Span SpanOf(const engine::SceneObject* object) const {
    engine::Vec3 corners[4];
    object->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vec3 low = camera->WorldToScreenPoint(corners[0]);
    const engine::Vec3 high = camera->WorldToScreenPoint(corners[2]);
    return {{(low.x + high.x) * 0.5f, HEIGHT - (low.y + high.y) * 0.5f}, HEIGHT - high.y, HEIGHT - low.y};
  }
  // The cast drops the fraction, so the point must lie inside the picture.
  engine::Rgba At(const engine::Image& shot, engine::Vec2 p) const {
    return shot.ColorAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  test_support::GlWindowRig m_gl;
};

TEST_F(OptionsScreenshotTest, RowsAndButtonsSitBelowTheStatusBarAndTheChecksShowTheSwitches) {
  // Both options are set before the screen is shown: without ACCEPTED the notification row would
  // be hidden and could not be measured, and music off supplies the empty box.
  m_options->SetNotifications(NotificationState::ACCEPTED);
  m_options->SetMusic(false);
  UiOptions* screen = MakeScreen();
  screen->Show();
  // Lets the fade-in finish, since the colours below are measured at full opacity.
  Frames(40);
  const engine::Image shot = m_gl.Shoot(m_engine.GetScene(), "orbdream_options_phone");

  // The band is 150 units of a 1280-high layout, which at 640 pixels comes to 75.
  const float statusBand = 150.0f * HEIGHT / 1280.0f;
  for (const engine::SceneObject* o :
       {screen->Toggle(Option::SFX)->GetSceneObject(), screen->Toggle(Option::MUSIC)->GetSceneObject(),
        screen->Toggle(Option::NOTIFICATIONS)->GetSceneObject(), screen->m_languageButton->GetSceneObject(),
        screen->m_privacyButton->GetSceneObject(), screen->m_supportButton, screen->m_backButton->GetSceneObject(),
        screen->m_versionNumber->GetSceneObject()}) {
    const Span span = SpanOf(o);
    EXPECT_GT(span.top, statusBand) << o->Name();
    // Half a pixel is allowed for rounding at the window's lower edge.
    EXPECT_LT(span.bottom, HEIGHT + 0.5f) << o->Name();
  }
  // The parent of the rows, so its bottom edge stands for the whole group when compared with the
  // button below.
  const engine::SceneObject* panel = screen->Toggle(Option::SFX)->GetSceneObject()->Parent();
  EXPECT_LT(SpanOf(panel).bottom, SpanOf(screen->m_privacyButton->GetSceneObject()).top) << "no overlap";
  EXPECT_LT(SpanOf(screen->m_backButton->GetSceneObject()).bottom,
            SpanOf(screen->m_versionNumber->GetSceneObject()).top);
  // Sound effects on: the golden check in its box; music off: the box's dark face.
  const engine::Rgba on = At(shot, SpanOf(screen->Toggle(Option::SFX)->m_check->GetSceneObject()).middle);
  // The music check is not active, but its rectangle still marks where it would be, so this pixel
  // is the face of the empty box.
  const engine::Rgba off = At(shot, SpanOf(screen->Toggle(Option::MUSIC)->m_check->GetSceneObject()).middle);
  EXPECT_GT(on.r, 0.6f);
  // Red well above blue sets gold apart from white: (0.9, 0.7, 0.3) passes with 0.9 over 0.45,
  // while white fails with 1 against 1.5.
  EXPECT_GT(on.r, on.b * 1.5f) << "gold";
  // The three channels together may reach 3, so a sum under 0.6 means an average below 0.2, too
  // dark for any part of a lit check.
  EXPECT_LT(off.r + off.g + off.b, 0.6f) << "the empty box";
}

}  // namespace
