// The in-game screen, built from its asset over the UI root's test canvas with the game paused
// (time scale 0), so everything it shows must move on real time: what it looks like once built, the
// buttons of a finished level and the chance text, popups over world points (one at a time), the
// buttons reaching the playing state, the back key, the first play's intro and the swipe hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/economy_manager.h"
#include "economy/economy_test_fixture.h"
#include "economy/inventory.h"
#include "economy/level_repeat_schedule.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/render/texture_library.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "support/gl_window_rig.h"
#include "support/xvfb_display.h"
#include "ui/qel_ui_test_support.h"
#include "ui/screens/playing_buttons.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/tutorial_swipe.h"
#include "ui/screens/ui_in_game.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Qel::UiInGame;

// What the playing state hears of the screen's buttons.
struct PlayingButtonsSpy : Qel::IPlayingButtons {
  // Public counters, so a test can copy the whole spy as a snapshot and pick one of them through a
  // pointer to member.
  int pause = 0, unpause = 0, back = 0, next = 0;
  void OnTapPause() override { ++pause; }
  void OnTapUnpause(Qel::UIButton*) override { ++unpause; }
  void OnTapBack() override { ++back; }
  void OnTapNext() override { ++next; }
};

// The player's items, the economy's rules (a play costs 2 energy, 3 once every dream is found), the
// stats they read and the onboarding points, over one in-memory store.
struct EconomyWorld {
  // Declaration order matters here: save holds a pointer to the store, onboarding one to save, and
  // the economy is made from the inventory. Members are destroyed in reverse order, so each user
  // goes before what it uses.
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save{store.get()};
  FakeEconomyClock clock;
  Qel::FeatureManager features;
  Qel::StatsFeature* stats = nullptr;
  Qel::OnboardingManager onboarding{"onboarding", &save};
  std::unique_ptr<Inventory> inventory;
  std::unique_ptr<EconomyManager> economy;

  EconomyWorld() {
    // The features get their registration, the shared save and the stats settings before Init, and
    // the stats pointer is fetched after it. That pointer is borrowed from features.
    features.SetRegistrationTable({Qel::FeatureRegistration::Of<Qel::StatsFeature, Qel::StatsFeature>()});
    features.SetSharedProperty(Qel::SharedFeatureKeys::GAME_SAVE, static_cast<Qel::IGameSave*>(&save));
    auto settings = std::make_shared<Qel::StatsSettings>();
    settings->saveKey = "stats";
    features.ApplySettings<Qel::StatsSettings>(settings);
    features.Init([] { return false; });
    stats = features.GetFeature<Qel::StatsFeature>();
    // Both points are registered before onboarding.Init and before the economy is given the
    // manager.
    onboarding.RegisterOnboardingPoint(OnboardingTriggers::DREAMSCAPE);
    onboarding.RegisterOnboardingPoint(OnboardingTriggers::PRIZES);  // the economy asks about it
    onboarding.Init();
    inventory = Inventory::Create(economy_test::CatalogFixture(), &save);
    nlohmann::json config = economy_test::EconomyFixture();
    // The two costs are overridden before Create reads the config. They are the "2" and "3" that
    // the cost label is compared with in the ShowButtons test; the rest of the fixture is left as
    // it is.
    config["m_economyRemoteConfig"]["dreamCost"] = 2;
    config["m_economyRemoteConfig"]["rememberCost"] = 3;
    economy = EconomyManager::Create(config, *inventory, &save);
    EconomyManager::Dependencies deps;
    // The dependencies are raw addresses of this object's own members, so an EconomyWorld has to
    // stay where it was built for as long as its economy is used.
    deps.clock = &clock;
    deps.stats = stats;
    deps.onboarding = &onboarding;
    deps.featureManager = &features;
    deps.userId = [] { return std::string("6f1c2d3e-0000-4000-8000-00000000abcd"); };
    economy->SetDependencies(deps);
    economy->Init();
  }

  void OwnEveryLevel() {
    for (const Qel::CatalogItemDefinition* level : *inventory->GetCatalogItemsByClass(Inventory::ITEM_CLASS_LEVEL))
      inventory->AwardItem(level, 1);
  }
  // Sets the plays started so that the economy tells this chance of a new dream.
  void SetChance(int percent) {
    // Searches upward from zero plays and takes the first count whose estimate equals the
    // percentage exactly. The upper bound turns a percentage that no count gives into a failure
    // instead of an endless loop.
    for (int plays = 0; plays < 10000; ++plays) {
      if (LevelRepeatSchedule::EstimatePercentageChanceOfNewLevel(plays, EconomyManager::LEVELSELECT_INITIAL_INTERVAL,
                                                                  EconomyManager::LEVELSELECT_EXPONENT) == percent) {
        stats->SetStat(StatDefines::TOTAL_LEVELS_STARTED, static_cast<float>(plays));
        // Asks the economy itself, which proves that it reads this stat and uses the same interval
        // and exponent as the search. A failed ASSERT or FAIL in here leaves this helper but not
        // the test that called it.
        ASSERT_EQ(economy->EstimatePercentageChanceOfNewLevel(), percent);
        return;
      }
    }
    FAIL() << "no number of plays gives " << percent << "%";
  }
};

// Holds the world, the spy and the built screen for one test. The services singleton is pointed at
// them in SetUp, and the screen is left initialised but not shown, so each test decides when to
// call Show.
class UiInGameTest : public ui_test::QelUiFixture {
 protected:
  void SetUp() override {
    QelUiFixture::SetUp();
    engine::Time::SetTimeScale(0.0f);  // paused, as the game is under the pause screen
    gameCamera = MakeCamera("GameCamera", 0.0f);
    // Away from the origin, so a popup placed without regard to this camera's own position would
    // miss the point the popup test expects.
    gameCamera->GetSceneObject()->GetTransform().SetPosition({3.0f, -2.0f, -12.0f});
    // Filled in before the screen is instantiated, so anything it looks up while it is built or in
    // InitScreen finds this test's world. The singleton gets plain pointers; the fixture keeps
    // ownership.
    Qel::ScreenServices& services = Qel::ScreenServices::Get();
    services.inventory = world.inventory.get();
    services.economy = world.economy.get();
    services.onboarding = &world.onboarding;
    services.gameCamera = gameCamera;
    services.playingButtons = &spy;
    UiInGame::RegisterBuilder();
    engine::SceneObject* o = engine::Resources::Instantiate(UiInGame::ASSET, Root());
    // A fatal failure in SetUp makes the framework skip the test body but still run TearDown, so
    // the tests may use screen without checking it.
    ASSERT_NE(o, nullptr);
    screen = o->GetComponent<UiInGame>();
    ASSERT_NE(screen, nullptr);
    screen->InitScreen();
  }
  void TearDown() override {
    // The singleton and the time scale outlive the fixture, while world and spy are destroyed
    // right after TearDown. Both are put back here so the next test starts with no stale pointers
    // and with time running.
    Qel::ScreenServices::Get() = {};
    engine::Time::SetTimeScale(1.0f);
    QelUiFixture::TearDown();
  }

  // Counts 60 frames to a second. Adding a half rounds to the nearest frame, so a product that
  // lands just under a whole number does not lose one: 1.2 s gives 72 frames.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // Active also needs every parent to be active, while ActiveSelf reads the object's own flag. The
  // choice matters for parts inside a container that may itself be hidden.
  static bool Active(const engine::Component* c) { return c->GetSceneObject()->ActiveInHierarchy(); }
  static bool ActiveSelf(const engine::Component* c) { return c->GetSceneObject()->ActiveSelf(); }
  // Where a screen element's centre is, in screen pixels.
  Vec2 ScreenPointOf(const engine::Component* c) const {
    // Layout is brought up to date first, as the corners would otherwise reflect the rect before
    // the latest change. Corners 0 and 2 are diagonal opposites, so their mean is the centre.
    canvas->UpdateLayout();
    Vec3 corners[4];
    c->GetSceneObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const Vec3 p = camera->WorldToScreenPoint(centre);
    return {p.x, p.y};
  }
  // Thirty frames follow Show, so that what it starts has run before a test looks at the screen.
  void ShowAndSettle() {
    screen->Show();
    Seconds(0.5f);
  }

  EconomyWorld world;
  PlayingButtonsSpy spy;
  engine::Camera* gameCamera = nullptr;
  UiInGame* screen = nullptr;
};

TEST_F(UiInGameTest, BuildsEveryPartHiddenWithRealSpritesAndLocalisedTexts) {
  EXPECT_FALSE(screen->IsShowing());
  // The parts have different pointer types; casting them to void pointers lets one list hold them
  // all, as they are only compared with null.
  for (const void* part :
       {static_cast<const void*>(screen->m_title), static_cast<const void*>(screen->m_introText),
        static_cast<const void*>(screen->m_songText), static_cast<const void*>(screen->m_chordInfo),
        static_cast<const void*>(screen->m_costPlay), static_cast<const void*>(screen->m_newLevelChance),
        static_cast<const void*>(screen->m_tutorial), static_cast<const void*>(screen->m_completeButtons),
        static_cast<const void*>(screen->m_wakeUpButton), static_cast<const void*>(screen->m_pauseButton),
        static_cast<const void*>(screen->m_nextButton), static_cast<const void*>(screen->m_softTallyText),
        static_cast<const void*>(screen->m_softTallyCanvasGroup), static_cast<const void*>(screen->m_popup),
        static_cast<const void*>(screen->m_energyVfx), static_cast<const void*>(screen->m_continueButtonContainer)})
    EXPECT_NE(part, nullptr);
  ASSERT_EQ(screen->m_introTexts.size(), static_cast<size_t>(UiInGame::INTRO_TEXT_COUNT));
  for (engine::UiText* text : screen->m_introTexts) EXPECT_FALSE(ActiveSelf(text));
  EXPECT_FALSE(Active(screen->m_tutorial));
  EXPECT_FALSE(Active(screen->m_completeButtons));
  EXPECT_FALSE(screen->ShowingChordInfo());
  // The title is hidden by a transparent colour, so an active flag would not tell whether it can
  // be seen.
  EXPECT_EQ(screen->m_title->Color().a, 0.0f);
  EXPECT_EQ(screen->m_musicPrefix, Qel::Localisation::Localise(UiInGame::MUSIC_PREFIX_TERM));
  // Catches a lookup that hands the key back: the comparison above would still pass then, because
  // both sides would hold the key.
  EXPECT_NE(screen->m_musicPrefix, UiInGame::MUSIC_PREFIX_TERM);

  // Every picture is a real one and no text shows a term key, hidden parts included.
  std::vector<engine::UiImage*> images;
  std::vector<engine::UiText*> texts;
  // A std::function held by name, because the lambda has to call itself. It follows children
  // without asking whether they are active, which is how hidden parts get checked too.
  std::function<void(engine::SceneObject*)> walk = [&](engine::SceneObject* o) {
    for (const auto& c : o->Components()) {
      if (auto* image = dynamic_cast<engine::UiImage*>(c.get())) images.push_back(image);
      if (auto* text = dynamic_cast<engine::UiText*>(c.get())) texts.push_back(text);
    }
    for (int i = 0; i < o->ChildCount(); ++i) walk(o->GetChild(i));
  };
  walk(screen->GetSceneObject());
  // Guards the loops below, which would pass without checking anything if the walk found no
  // images.
  EXPECT_GT(images.size(), 8u);
  for (engine::UiImage* image : images) {
    SCOPED_TRACE(image->GetSceneObject()->Name());
    // An image without a sprite name passes this check, but a name that is given must be known to
    // the library. The placeholder check below applies to both kinds.
    EXPECT_TRUE(image->SpriteName().empty() || engine::TextureLibrary::Has(image->SpriteName()));
    EXPECT_NE(image->GetTexture(), engine::TextureLibrary::Placeholder());
  }
  // Term keys contain a slash, as in GAME/COMPLEMENT_1, so a slash in a text means a key was left
  // in place. It follows that no text on this screen may contain one of its own.
  for (engine::UiText* text : texts) EXPECT_EQ(text->Text().find('/'), std::string::npos) << text->Text();
}

struct ButtonsCase {
  const char* name;
  bool dreamscapeShown;
  bool everyLevelOwned;
  int chance;  // percent, when some levels are still to find
  bool chanceShown;
  // Compared only when chanceShown is true, so the row that expects no chance text leaves it
  // empty.
  std::string chanceText;
  std::string cost;
};

TEST_F(UiInGameTest, ShowButtonsOffersTheNextDreamOnceIntroducedAndTellsTheChance) {
  // Owning every level wins over the chance: the first row also sets 37 percent, yet expects the
  // all-found text and the cost of 3. At 100 percent there is nothing uncertain to tell, so the
  // text is hidden and the cost is 2.
  const std::vector<ButtonsCase> cases = {
      {"all found", true, true, 37, true, Qel::Localisation::Localise(TermDefines::ALL_DREAMS_FOUND), "3"},
      {"certain", false, false, 100, false, "", "2"},
      {"37 percent", true, false, 37, true,
       Qel::Localisation::LocaliseWithInsertions(TermDefines::NEW_DREAM_CHANCE, 37), "2"},
  };
  for (const ButtonsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Acknowledged points and awarded levels would carry over from one row to the next, so each
    // row gets a new world. The services must point at it before the screen is shown; the camera
    // and the spy stay those of SetUp.
    EconomyWorld fresh;
    Qel::ScreenServices::Get().inventory = fresh.inventory.get();
    Qel::ScreenServices::Get().economy = fresh.economy.get();
    Qel::ScreenServices::Get().onboarding = &fresh.onboarding;
    if (c.dreamscapeShown) fresh.onboarding.AcknowledgePoint(OnboardingTriggers::DREAMSCAPE);
    if (c.everyLevelOwned) fresh.OwnEveryLevel();
    fresh.SetChance(c.chance);
    ShowAndSettle();

    screen->ShowButtons();
    EXPECT_TRUE(screen->AreCompleteButtonsShown());
    EXPECT_EQ(screen->m_continueButtonContainer->ActiveSelf(), c.dreamscapeShown);
    EXPECT_EQ(ActiveSelf(screen->m_newLevelChance), c.chanceShown);
    if (c.chanceShown) {
      EXPECT_EQ(screen->m_newLevelChance->Text(), c.chanceText);
    }
    EXPECT_EQ(screen->m_costPlay->Text(), c.cost);
    // Read before any frame has run, so the buttons must start transparent and not flash up. The
    // extra 0.05 s below is three frames of margin past the end of the fade.
    EXPECT_EQ(screen->m_completeButtons->Alpha(), 0.0f);
    Seconds(UiInGame::BUTTONS_FADE_TIME + 0.05f);
    EXPECT_EQ(screen->m_completeButtons->Alpha(), 1.0f);
    // Fatal, because calling back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(ui->BackButtons().empty());
    EXPECT_EQ(ui->BackButtons().back(), screen->m_wakeUpButton);

    // Takes the screen back to a hidden state, so the next row's checks cannot pass on what this
    // one left showing.
    screen->Hide();
    Seconds(0.5f);
    screen->HideAll();
  }
  // Checks the expectation itself: if the term had no place for the number, the comparison in the
  // loop would still match and the missing percentage would go unnoticed.
  EXPECT_NE(cases[2].chanceText.find("37"), std::string::npos);
}

TEST_F(UiInGameTest, APopupStandsOverItsWorldPointRisesFadesAndDropsRequestsWhileItAnimates) {
  ShowAndSettle();
  // This local hides the fixture's member of the same name for the rest of the test.
  const Vec3 world{1.5f, 2.0f, 0.0f};
  screen->DoPopup(world, 0.5f, "GAME/COMPLEMENT_1");
  EXPECT_TRUE(screen->IsPopupAnimating());
  EXPECT_FALSE(ActiveSelf(screen->m_popup));  // waits for its delay
  // The world point goes through the game camera and the popup's rect through the UI camera. Both
  // results are in screen pixels, so they can be compared, even while the popup is still inactive.
  const Vec3 expected = gameCamera->WorldToScreenPoint(world);
  const Vec2 at = ScreenPointOf(screen->m_popup);
  EXPECT_NEAR(at.x, expected.x, 1.0f);
  EXPECT_NEAR(at.y, expected.y, 1.0f);

  // Now 0.1 s past the delay of 0.5 s, so the first popup is in the middle of its animation when
  // the second request arrives. The text below must still be the first one's.
  Seconds(0.6f);
  screen->DoPopup({-3.0f, 0.0f, 0.0f}, 0.0f, "GAME/COMPLEMENT_4");  // dropped
  EXPECT_TRUE(ActiveSelf(screen->m_popup));
  EXPECT_EQ(screen->m_popup->Text(), Qel::Localisation::Localise("GAME/COMPLEMENT_1"));

  Seconds(2.0f);
  EXPECT_FALSE(screen->IsPopupAnimating());
  EXPECT_EQ(screen->m_popup->Alpha(), 0.0f);
  // The popup stays where its rise ended, so it can be measured after it has faded. POPUP_RISE is
  // in canvas units and has to be multiplied by the scale factor to compare with pixels.
  const float risen = ScreenPointOf(screen->m_popup).y - expected.y;
  EXPECT_NEAR(risen, UiInGame::POPUP_RISE * canvas->ScaleFactor(), 1.0f);

  // With no delay the popup must show within the call itself, so text and alpha are checked
  // without running a frame. The alpha has to come back from the 0 that the last popup left.
  screen->DoPopup(world, 0.0f, "GAME/COMPLEMENT_4");  // the last one is over: this one shows
  EXPECT_EQ(screen->m_popup->Text(), Qel::Localisation::Localise("GAME/COMPLEMENT_4"));
  EXPECT_EQ(screen->m_popup->Alpha(), 1.0f);
}

// Pairs a button of the screen with the counter it should raise. Pointers to members let the table
// be written without a screen or a spy at hand.
struct TapCase {
  const char* name;
  Qel::UIButton* UiInGame::*button;
  int PlayingButtonsSpy::*count;
};

TEST_F(UiInGameTest, TappingEachButtonReachesThePlayingState) {
  // Without this acknowledgement ShowButtons keeps the continue container inactive.
  world.onboarding.AcknowledgePoint(OnboardingTriggers::DREAMSCAPE);
  const TapCase cases[] = {
      {"next", &UiInGame::m_nextButton, &PlayingButtonsSpy::next},
      {"wake up", &UiInGame::m_wakeUpButton, &PlayingButtonsSpy::back},
      {"pause", &UiInGame::m_pauseButton, &PlayingButtonsSpy::pause},
  };
  ShowAndSettle();
  screen->ShowPauseButton();
  screen->ShowButtons();
  Seconds(0.5f);
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy of all counters before the tap. The first check wants the right counter one higher,
    // the second wants the sum of the three one higher, so a tap that also reached another handler
    // fails.
    const PlayingButtonsSpy before = spy;
    Tap(ScreenPointOf(screen->*c.button));
    Seconds(0.2f);
    EXPECT_EQ(spy.*c.count, before.*c.count + 1);
    EXPECT_EQ(spy.next + spy.back + spy.pause, before.next + before.back + before.pause + 1);
  }
  // With no playing state to hear them, the buttons do nothing.
  Qel::ScreenServices::Get().playingButtons = nullptr;
  // Clicks the button directly, with no raycast or tap in between. The count must stay at the 1
  // that the loop's own tap left.
  screen->m_nextButton->OnPointerClick();
  EXPECT_EQ(spy.next, 1);
}

TEST_F(UiInGameTest, ThePauseButtonTakesTheBackKeyOnceAndShowingLeavesNoStaleBackButtons) {
  screen->Show();
  screen->RevealTitle("Bonsai");  // shows the screen again
  // Compares the whole list, so a second entry for the pause button, added when the title showed
  // the screen again, would fail.
  EXPECT_EQ(ui->BackButtons(), std::vector<Qel::UIButton*>{screen->m_pauseButton});
  screen->ShowButtons();
  // The newest button is at the end of the list, so the wake-up button now comes after the pause
  // button.
  EXPECT_EQ(ui->BackButtons().back(), screen->m_wakeUpButton);
  screen->Hide();
  EXPECT_TRUE(ui->BackButtons().empty());

  ShowAndSettle();
  PressBack();
  EXPECT_EQ(spy.pause, 1);
  screen->HidePause();
  EXPECT_TRUE(ui->BackButtons().empty());
  // A finished level hides the pause button and then reveals its title, which shows the screen
  // again: a hidden pause button never takes the back key, and shown again it does.
  screen->RevealTitle("Bonsai");
  EXPECT_TRUE(ui->BackButtons().empty());
  screen->ShowPauseButton();
  EXPECT_EQ(ui->BackButtons(), std::vector<Qel::UIButton*>{screen->m_pauseButton});
}

TEST_F(UiInGameTest, OnlyItsButtonsCatchTouchesAndEverythingElseLetsThemThroughToThePlay) {
  ShowAndSettle();
  screen->RevealTitle("Bonsai");
  screen->ShowIntro("A small tree, patient and old.");
  screen->ShowTutorial();
  screen->ShowSongTitle("Mossgrove");
  screen->ShowSoftCurrency(true);
  screen->SetSoftCurrency(1234);
  screen->ShowButtons();
  screen->ShowPauseButton();
  // Gives the fades time to finish, so the sweep meets every part as the player would.
  Seconds(1.5f);
  int buttonHits = 0;
  // Probes a grid 30 pixels apart over 540 by 960: 32 rows of 18 points, 576 in all. A part
  // smaller than the spacing can slip between the points.
  for (int y = 5; y < 960; y += 30)
    for (int x = 5; x < 540; x += 30) {
      const engine::UiRaycastHit hit = engine::UiEventSystem::Raycast({static_cast<float>(x), static_cast<float>(y)});
      if (!hit) continue;
      // The graphic that was hit may be a button's icon or label, so the button is looked for
      // among its parents as well.
      const Qel::UIButton* button = hit.graphic->GetSceneObject()->GetComponentInParent<Qel::UIButton>();
      EXPECT_NE(button, nullptr) << "\"" << hit.graphic->GetSceneObject()->Name() << "\" catches a touch at (" << x
                                 << ", " << y << ")";
      if (button) ++buttonHits;
    }
  EXPECT_GT(buttonHits, 0) << "the sweep never met a button";
}

TEST_F(UiInGameTest, TheGameIntroShowsTheTutorialTextsInTurnAndEndsWithAllOfThemGone) {
  // Shown first, so that finding it inactive below proves the intro hid it.
  screen->ShowPauseButton();
  engine::SequenceHandle intro = engine::StartSequence(screen->GetSceneObject(), screen->DoGameIntro());
  // No frame has run yet, so the sequence must show the screen and hide the pause button as soon
  // as it is started.
  EXPECT_TRUE(screen->IsShowing());
  EXPECT_FALSE(ActiveSelf(screen->m_pauseButton));
  auto activeCount = [&] {
    int n = 0;
    for (engine::UiText* text : screen->m_introTexts) n += ActiveSelf(text) ? 1 : 0;
    return n;
  };
  // The waits add up: 0.6 s finds one text, 2.1 s two, and 8.5 s all of them, before the shared
  // fade-out at 9.2 s. The last check comes at 10.5 s. Changing the intro's timing means moving
  // these points.
  Seconds(0.6f);
  EXPECT_EQ(activeCount(), 1);
  Seconds(1.5f);
  EXPECT_EQ(activeCount(), 2);
  Seconds(1.5f * 3.0f + 1.9f);  // the last one has faded in; they fade out together from 9.2 s
  EXPECT_EQ(activeCount(), UiInGame::INTRO_TEXT_COUNT);
  for (size_t i = 0; i < screen->m_introTexts.size(); ++i) {
    EXPECT_EQ(screen->m_introTexts[i]->Alpha(), 1.0f);
    // The index of a text is also the number in its term, so this checks their order as well as
    // their words.
    EXPECT_EQ(screen->m_introTexts[i]->Text(), Qel::Localisation::Localise("GAME/TUTORIAL_" + std::to_string(i)));
  }
  Seconds(2.0f);
  EXPECT_FALSE(intro.IsRunning());
  EXPECT_EQ(activeCount(), 0);
}

TEST_F(UiInGameTest, TheSwipeHintSweepsThePointingHandAgainAndAgainUntilHidden) {
  ShowAndSettle();
  screen->ShowTutorial();
  auto* swipe = screen->m_tutorial->GetSceneObject()->GetComponentInChildren<Qel::TutorialSwipe>();
  ASSERT_NE(swipe, nullptr);
  EXPECT_EQ(swipe->m_tutorialHand->SpriteName(), "Sprites/hand");
  engine::SceneObject* hand = swipe->m_tutorialHand->GetSceneObject();
  auto* rect = hand->GetComponent<engine::RectTransform>();
  // The hand must already be at its start when ShowTutorial returns, as no frame has run since.
  EXPECT_NEAR(rect->AnchoredPosition().x, Qel::TutorialSwipe::START.x, 0.01f);
  EXPECT_NEAR(hand->GetTransform().LocalEulerAngles().z, Qel::TutorialSwipe::START_ANGLE, 0.01f);

  // Two rounds: each presses (the tap mark shows), sweeps to the end, lifts off and starts again.
  int presses = 0;
  bool tapWasShown = false;
  float furthest = -1e9f;
  // A round takes 150 frames, or 2.5 s. The 30 extra frames run into a third round, which is why
  // three presses are expected from two full rounds.
  for (int frame = 0; frame < 2 * 150 + 30; ++frame) {
    Frame();
    const bool tapShown = swipe->m_tutorialTap->GetSceneObject()->ActiveSelf();
    // Counts the moment the tap mark appears, so a mark that stays up for many frames is one
    // press. Starting from "not shown" lets a mark that is up in the first frame count too.
    presses += tapShown && !tapWasShown ? 1 : 0;
    tapWasShown = tapShown;
    furthest = std::max(furthest, rect->AnchoredPosition().x);
  }
  EXPECT_EQ(presses, 3);  // rounds start at 0, 2.5 and 5 s
  // Positions are sampled once a frame, so this allows more room than the checks on the resting
  // hand.
  EXPECT_NEAR(furthest, Qel::TutorialSwipe::END.x, 0.5f);
  EXPECT_NEAR(rect->AnchoredPosition().y, Qel::TutorialSwipe::END.y, 0.01f);
  EXPECT_EQ(screen->m_tutorial->Alpha(), 1.0f);

  screen->HideTutorial();
  // Hiding takes time: the hint is expected to be inactive, and its swipe stopped, 66 frames
  // later. Showing it again must restart the swipe at once.
  Seconds(1.1f);
  EXPECT_FALSE(Active(screen->m_tutorial));
  EXPECT_FALSE(swipe->IsRunning());
  screen->ShowTutorial();
  EXPECT_TRUE(swipe->IsRunning());
}

TEST_F(UiInGameTest, TheSongTitleShowsOutsideTheTutorialThenDims) {
  ShowAndSettle();
  screen->ShowTutorial();
  // Asked for while the tutorial is up, the song title is dropped. HideAll then ends the tutorial,
  // so the same call works below.
  screen->ShowSongTitle("lullaby");
  EXPECT_FALSE(ActiveSelf(screen->m_songText));
  screen->HideAll();

  screen->ShowSongTitle("lullaby");
  EXPECT_EQ(screen->m_songText->Text(), screen->m_musicPrefix + "lullaby");
  // At 1.1 s the title is fully opaque, and at 6.1 s it has settled at the dim alpha without
  // disappearing.
  Seconds(1.1f);
  EXPECT_EQ(screen->m_songText->Alpha(), 1.0f);
  Seconds(5.0f);
  EXPECT_FLOAT_EQ(screen->m_songText->Alpha(), UiInGame::SONG_DIM_ALPHA);
}

struct ScreenShape {
  const char* name;
  int width, height;  // window pixels
};

// Whatever the window's shape, what a finished level shows stays on screen and nothing overlaps.
TEST_F(UiInGameTest, AFinishedLevelsScreenFitsPhoneAndDesktopWindowsWithoutOverlaps) {
  // The acknowledged point and a chance below 100 percent bring up the continue container and the
  // chance text, so the screen is measured at its fullest.
  world.onboarding.AcknowledgePoint(OnboardingTriggers::DREAMSCAPE);
  world.SetChance(37);
  const ScreenShape shapes[] = {{"phone", 360, 640}, {"portrait window", 540, 960}, {"landscape window", 1280, 720}};
  for (const ScreenShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    SetScreen(shape.width, shape.height);
    screen->RevealTitle("Bonsai");
    screen->ShowIntro("A garden of tiny trees");
    screen->RevealTitle("Bonsai");
    screen->ShowPauseButton();
    screen->ShowSoftCurrency(true);
    screen->ShowButtons();
    Seconds(1.2f);
    // The corners are read directly below, without ScreenPointOf, so the layout has to be updated
    // here.
    canvas->UpdateLayout();
    struct Part {
      const char* name;
      const engine::Component* c;
    };
    // boxes is filled in this order, which lets the overlap message name both parts by index. The
    // song is measured although this test does not call ShowSongTitle, as its place has to stay
    // free.
    const Part parts[] = {{"pause", screen->m_pauseButton},     {"tally", screen->m_softTallyCanvasGroup},
                          {"title", screen->m_title},           {"intro", screen->m_introText},
                          {"next", screen->m_nextButton},       {"wake up", screen->m_wakeUpButton},
                          {"chance", screen->m_newLevelChance}, {"song", screen->m_songText}};
    struct Box {
      Vec2 lo, hi;
    };
    std::vector<Box> boxes;
    for (const Part& part : parts) {
      SCOPED_TRACE(part.name);
      Vec3 corners[4];
      part.c->GetSceneObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
      // Corner 0 is the lower left and corner 2 the upper right. Half a pixel of rounding is
      // allowed at the window's edges.
      const Vec3 lo = camera->WorldToScreenPoint(corners[0]);
      const Vec3 hi = camera->WorldToScreenPoint(corners[2]);
      EXPECT_GE(lo.x, -0.5f);
      EXPECT_GE(lo.y, -0.5f);
      EXPECT_LE(hi.x, shape.width + 0.5f);
      EXPECT_LE(hi.y, shape.height + 0.5f);
      boxes.push_back({{lo.x, lo.y}, {hi.x, hi.y}});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        // Two boxes are apart when one ends before the other begins on at least one axis. Edges
        // that just touch count as apart: heights 0 to 50 and 50 to 90 pass, 0 to 51 and 50 to 90
        // do not. Each of the 28 pairs is compared once.
        const bool apart = boxes[i].hi.x <= boxes[j].lo.x || boxes[j].hi.x <= boxes[i].lo.x ||
                           boxes[i].hi.y <= boxes[j].lo.y || boxes[j].hi.y <= boxes[i].lo.y;
        EXPECT_TRUE(apart) << parts[i].name << " overlaps " << parts[j].name;
      }
    screen->Hide();
    Seconds(0.5f);
  }
}

// The screen drawn on a real GL window: the pause bars in the top-right corner, the warm next
// button in the lower third, the title's ink in the upper third. Set ORBDREAM_KEEP_SCREENSHOTS=1
// to keep the picture (its path is printed).
class UiInGameScreenshotTest : public UiInGameTest {
 protected:
  static constexpr int WIDTH = 540;  // window pixels: 0.75 per canvas unit
  static constexpr int HEIGHT = 960;
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    UiInGameTest::SetUp();
    // Set once the base SetUp has run. TearDown is called even when SetUp stops early, and this
    // flag keeps it from undoing a base SetUp that did not take place.
    m_ready = true;
    SetScreen(WIDTH, HEIGHT);
    std::string error;
    ASSERT_TRUE(m_gl.Open(WIDTH, HEIGHT, &error)) << error;
  }
  void TearDown() override {
    if (m_ready) UiInGameTest::TearDown();
    m_gl.Close();
  }
  engine::Rgba At(const engine::Image& image, Vec2 screenPoint) const {
    // Screen points count y from the bottom, image rows from the top. With a height of 960, y 959
    // is row 0 and y 0 is row 959.
    return image.ColorAt(static_cast<int>(screenPoint.x), HEIGHT - 1 - static_cast<int>(screenPoint.y));
  }
  // Turns canvas units into window pixels: at 0.75 pixels per unit, 24 units are 18 pixels.
  Vec2 Units(float x, float y) const { return Vec2{x, y} * canvas->ScaleFactor(); }
  bool m_ready = false;
  test_support::GlWindowRig m_gl;
};

TEST_F(UiInGameScreenshotTest, APhoneShowsThePauseBarsTheTitleAndTheNextButtonWhereTheyAreLaidOut) {
  world.onboarding.AcknowledgePoint(OnboardingTriggers::DREAMSCAPE);
  world.SetChance(37);
  screen->RevealTitle("Bonsai");
  screen->ShowPauseButton();
  screen->ShowSoftCurrency(true);
  screen->SetSoftCurrency(12);
  screen->ShowButtons();
  Seconds(1.2f);
  const engine::Image shot = m_gl.Shoot(m_engine.GetScene(), "orbdream_in_game");
  // Fatal, because the pixel positions below assume this width.
  ASSERT_EQ(shot.width, WIDTH);

  // The pause disc is dark, its two bars light: either side of its middle, not above or below.
  const Vec2 pause = ScreenPointOf(screen->m_pauseButton);
  EXPECT_GT(pause.x, WIDTH * 0.75f);
  EXPECT_GT(pause.y, HEIGHT * 0.85f);
  // The bars are probed 6 pixels to either side of the middle, and the bare disc 18 pixels above
  // and below it. Green alone is enough to tell light from dark.
  EXPECT_GT(At(shot, pause + Units(8.0f, 0.0f)).g, 0.8f);
  EXPECT_GT(At(shot, pause + Units(-8.0f, 0.0f)).g, 0.8f);
  EXPECT_LT(At(shot, pause + Units(0.0f, 24.0f)).g, 0.4f);
  EXPECT_LT(At(shot, pause + Units(0.0f, -24.0f)).g, 0.4f);

  // The next button's warm accent, left of its label, in the lower third.
  const Vec2 next = ScreenPointOf(screen->m_nextButton);
  EXPECT_LT(next.y, HEIGHT / 3.0f);
  // About 161 pixels left of the button's centre. Much red with little blue is what counts as warm
  // here, whatever the exact shade.
  const engine::Rgba accent = At(shot, next + Units(-215.0f, 0.0f));
  EXPECT_GT(accent.r, 0.8f);
  EXPECT_LT(accent.b, 0.5f);

  // Some of the title's white ink in the upper third.
  const Vec2 title = ScreenPointOf(screen->m_title);
  EXPECT_GT(title.y, HEIGHT * 2.0f / 3.0f);
  int ink = 0;
  // Walks 121 pixels along one row through the title's centre and counts the bright ones. Letters
  // leave gaps, so a small share is enough, and the exact glyph shapes do not matter.
  for (int dx = -60; dx <= 60; ++dx) ink += At(shot, title + Vec2{static_cast<float>(dx), 0.0f}).r > 0.8f ? 1 : 0;
  EXPECT_GT(ink, 10);
}

}  // namespace
