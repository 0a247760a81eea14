// The dream catcher: the ring of zone nodes, the roulette's visiting order, the text's timed
// opacity, the quote of the day, which zones show open, when a Show's state takes hold, taps on the
// nodes through the UI root, and a picture of it on a real window under Xvfb. Set
// ORBDREAM_KEEP_SCREENSHOTS=1 to keep the picture (its path is printed).
#include "collection/dream_catcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/feature_manager.h"
#include "app/game_save.h"
#include "collection/dream_catcher_builder.h"
#include "collection/level_zone_node.h"
#include "economy/inventory.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/ui_text.h"
#include "level/effects/effect_builders.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "support/gl_window_rig.h"
#include "support/test_screen.h"
#include "support/xvfb_display.h"
#include "ui/qel_ui.h"
#include "ui/ui_builders.h"
#include "util/entities/entity_manager.h"
#include "util/layers.h"
#include "util/localisation/localisation.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using State = DreamCatcher::State;

// Steps a real DreamCatcher frame by frame inside a rig holding the engine, inventory, stats, UI
// root, camera and effect pools. Make instantiates the catcher and hands it a context before Init;
// tests then award levels with Own, call Show, which opens zones by ownership, and let Frames or
// Seconds move the timed parts on. Taps travel from Input through the UI to the context's
// callback, which records them in the rig. The roulette order tests need no rig, only a seeded
// generator, and the last test samples pixels of a rendered frame.
constexpr float DT = 1.0f / 60.0f;
// The order of the quotes depends on the user id, so a fixed id keeps it the same from run to run.
constexpr const char* USER = "player-0123";

// An engine stepped a frame at a time with the game's inventory asset (six zones), a stats
// feature over an in-memory save, the UI root with its camera, a world camera where the home
// screen looks from (0, 0, -30), and the pooled effects.
class DreamCatcherRig {
 public:
  // Order matters here: builders are registered before anything is instantiated from them, and the
  // inventory, stats, canvas and pools exist before Make puts them into a context. The catcher
  // itself is not made here, so a test may award levels first.
  explicit DreamCatcherRig(int width = 540, int height = 960) : display(width, height) {
    test_support::TestScreen::FeedTouches(eng);
    inventory = Inventory::Load(Inventory::RESOURCE_NAME, &save);
    MakeStats();
    Qel::UiBuilders::Register();
    engine::SceneObject* uiObject = engine::Resources::Instantiate(Qel::UiBuilders::UI_ROOT);
    ui = uiObject ? uiObject->GetComponent<Qel::QelUI>() : nullptr;
    if (ui) ui->Init();
    engine::SceneObject* cameraObject = engine::SceneObject::Create("camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -30.0f});
    camera = cameraObject->AddComponent<engine::Camera>();
    // Clears one bit and keeps all others, so this camera skips the UI layer and leaves it to the
    // UI root's own camera.
    camera->SetCullingMask(~(1u << Qel::Layers::UI));
    camera->SetBackgroundColor({0.01f, 0.01f, 0.03f, 1.0f});
    EffectBuilders::RegisterFromAsset("entityManager");
    entities = Qel::Entities::EntityManager::LoadAsset("entityManager");
    // The pools get a parent object of their own in the scene. If the asset did not load, the
    // pointer stays null and is passed to the catcher as such.
    if (entities) entities->Init(engine::SceneObject::Create("entityPools"));
    DreamCatcherBuilder::RegisterBuilder();
  }
  DreamCatcher* Make(const std::string& userId = USER) {
    engine::SceneObject* o = engine::Resources::Instantiate(DreamCatcher::RESOURCE);
    DreamCatcher* catcher = o ? o->GetComponent<DreamCatcher>() : nullptr;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a pointer. The check below then returns null, which the callers assert on.
    EXPECT_NE(catcher, nullptr);
    if (!catcher) return nullptr;
    DreamCatcher::Context context;
    context.inventory = inventory.get();
    context.stats = stats;
    context.userId = userId;
    context.entities = entities.get();
    context.uiCanvas = ui ? ui->ScreenCanvas() : nullptr;
    // The callback captures the rig, so the rig must stay alive and in place for as long as the
    // catcher can report taps.
    context.onTapZone = [this](const std::string& setId, Vec2 pos) {
      tappedSet = setId;
      tappedAt = pos;
      ++taps;
    };
    // The context has to be set before Init, which takes no arguments of its own.
    catcher->SetContext(std::move(context));
    catcher->Init();
    return catcher;
  }

  // Owns the first `count` levels of the zone.
  void Own(const std::string& setId, int count) {
    Inventory::CatalogItemSpan levels;
    const int n = inventory->GetLevelsInZone(setId, levels);
    // The ids are copied out first, so that awarding, which changes the inventory, does not happen
    // while its level list is being read. Asking for more levels than the zone has simply awards
    // them all.
    std::vector<std::string> ids;
    for (int i = 0; i < std::min(n, count); ++i) ids.push_back(levels[static_cast<size_t>(i)]->Id);
    for (const std::string& id : ids) inventory->AwardItem(id, 1);
  }
  int LevelsIn(const std::string& setId) {
    Inventory::CatalogItemSpan levels;
    return inventory->GetLevelsInZone(setId, levels);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.Frame();
  }
  // Whole frames covering `seconds` of game time.
  void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds / DT - 1e-3f))); }
  // A finger down one frame and up the next at a screen point.
  void Tap(Vec2 screen) {
    // Press and release fall in separate frames, so the UI sees the finger go down before it sees
    // it lift. Releasing at the same point makes it a tap and not a drag.
    engine::Input::PointerDown(0, screen, engine::TouchSource::Finger);
    Frames(1);
    engine::Input::PointerUp(0, screen);
    Frames(1);
  }

  test_support::TestScreen display;  // before everything that draws on it
  engine::Engine eng;
  // Members are built from top to bottom: the save takes a pointer to the store, and the inventory
  // and features are given the save. Destruction runs the other way, so none of them outlives what
  // it points to.
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save{store.get()};
  std::unique_ptr<Inventory> inventory;
  std::unique_ptr<Qel::FeatureManager> features;
  // Owned by the feature manager above; this is a plain pointer fetched after its Init and valid
  // only while the manager lives.
  Qel::StatsFeature* stats = nullptr;
  Qel::QelUI* ui = nullptr;
  engine::Camera* camera = nullptr;
  std::unique_ptr<Qel::Entities::EntityManager> entities;
  std::string tappedSet;
  Vec2 tappedAt;
  // The count tells a missing tap from a repeated one, which the last zone and position alone
  // could not.
  int taps = 0;

 private:
  // The registration, the shared save and the settings are all in place before the manager's Init,
  // and the feature is fetched only after it.
  void MakeStats() {
    features = std::make_unique<Qel::FeatureManager>();
    features->SetRegistrationTable({Qel::FeatureRegistration::Of<Qel::StatsFeature, Qel::StatsFeature>()});
    // The cast makes the shared property an interface pointer instead of a pointer to the concrete
    // save class.
    features->SetSharedProperty(Qel::SharedFeatureKeys::GAME_SAVE, static_cast<Qel::IGameSave*>(&save));
    auto settings = std::make_shared<Qel::StatsSettings>();
    settings->saveKey = "stats";
    features->ApplySettings<Qel::StatsSettings>(std::move(settings));
    features->Init([] { return false; });
    stats = features->GetFeature<Qel::StatsFeature>();
  }

};

class DreamCatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catcher = rig.Make();
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // the catcher without checking it.
    ASSERT_NE(catcher, nullptr);
  }
  DreamCatcherRig rig;
  DreamCatcher* catcher = nullptr;
};

TEST_F(DreamCatcherTest, SixZonesSitClockwiseFromTheTopOnTheRing) {
  const std::vector<ItemSet>& sets = rig.inventory->Sets();
  ASSERT_EQ(sets.size(), 6u);
  ASSERT_EQ(catcher->Nodes().size(), 6u);
  // The angle is 90 - 60 * i degrees, left unwrapped, so the fifth and sixth nodes read -150 and
  // -210. At radius 6.7 the second node, at 30 degrees, sits at about (5.80, 3.35) from the
  // centre.
  const float expected[] = {90.0f, 30.0f, -30.0f, -90.0f, -150.0f, -210.0f};
  for (size_t i = 0; i < 6; ++i) {
    const LevelZoneNode* node = catcher->Nodes()[i];
    // Nodes follow the order of the inventory's sets, so reordering the sets moves zones around
    // the ring.
    EXPECT_EQ(node->Id(), sets[i].id);
    EXPECT_EQ(catcher->GetNode(sets[i].id), node);
    const Vec3 at = node->GetTransform().LocalPosition();
    const float radians = expected[i] * engine::DEG2RAD;
    EXPECT_NEAR(at.x, DreamCatcher::NODE_RADIUS * std::cos(radians), 1e-4f) << sets[i].id;
    EXPECT_NEAR(at.y, DreamCatcher::NODE_RADIUS * std::sin(radians), 1e-4f) << sets[i].id;
    EXPECT_NEAR(at.Length(), 6.7f, 1e-4f);
  }
  EXPECT_EQ(catcher->GetNode("nowhere"), nullptr);
  const Vec3 centre = catcher->GetSceneObject()->GetTransform().Position();
  EXPECT_EQ(centre.x, 0.0f);
  EXPECT_EQ(centre.y, DreamCatcher::Y_POS);
}

// --- The roulette's order -------------------------------------------------------------------------

std::vector<int> OrderFor(int seed, int chosen, int open) {
  // Seeding the shared generator right before the call makes the order depend on the seed and the
  // arguments alone, whatever ran earlier.
  engine::Random::InitState(seed);
  return DreamCatcher::GenerateOrder(chosen, open);
}

TEST(DreamCatcherOrderTest, TwoOpenZonesAlternateStrictlyAndNeverEndOnTheChosenOne) {
  std::set<size_t> lengths;
  for (int seed = 0; seed < 400; ++seed) {
    // Takes each of the two zones in turn as the chosen one.
    const int chosen = seed % 2;
    const std::vector<int> order = OrderFor(seed, chosen, 2);
    lengths.insert(order.size());
    for (size_t i = 1; i < order.size(); ++i) ASSERT_NE(order[i], order[i - 1]) << "seed " << seed;
    // With strict alternation and an even length this means the order starts on the chosen zone:
    // for chosen 0 and eight steps it is 0 1 0 1 0 1 0 1. The roulette then still has a move to
    // make when it lands.
    ASSERT_NE(order.back(), chosen) << "seed " << seed;
  }
  // Comparing the whole set checks two things at once: no other length turned up, and 400 seeds
  // were enough to see each of these.
  EXPECT_EQ(lengths, (std::set<size_t>{8, 10, 12}));
}

TEST(DreamCatcherOrderTest, OneOpenZoneIsVisitedSevenToElevenTimes) {
  std::set<size_t> lengths;
  for (int seed = 0; seed < 400; ++seed) {
    const std::vector<int> order = OrderFor(seed, 0, 1);
    lengths.insert(order.size());
    // The lone zone has index 0, so the rule against visiting the same zone twice running cannot
    // apply here.
    for (int visit : order) ASSERT_EQ(visit, 0);
  }
  EXPECT_EQ(lengths, (std::set<size_t>{7, 8, 9, 10, 11}));
}

// Up to eight open zones every roulette makes at least one full round, so each zone is visited;
// with more zones than steps it visits distinct zones, one per step.
TEST(DreamCatcherOrderTest, EveryVisitIsAnOpenZoneAndEachIsVisitedWhileTheyFitInTheSteps) {
  struct Case {
    int open;
    size_t minLength, maxLength;
    bool distinct;
  };
  // With eight zones the lower bound of 7 is loose, since visiting all of them takes at least
  // eight steps. Sixteen zones cannot all fit into twelve steps, so that case asks for no repeats
  // in place of full coverage.
  const Case cases[] = {{3, 7, 12, false}, {4, 7, 12, false}, {6, 7, 12, false}, {8, 7, 12, false}, {16, 8, 12, true}};
  for (const Case& c : cases) {
    for (int seed = 0; seed < 200; ++seed) {
      // The remainder walks the chosen zone through each index, so the rules are tried for every
      // possible landing.
      const std::vector<int> order = OrderFor(seed, seed % c.open, c.open);
      ASSERT_GE(order.size(), c.minLength) << c.open << " open, seed " << seed;
      ASSERT_LE(order.size(), c.maxLength) << c.open << " open, seed " << seed;
      const std::set<int> visited(order.begin(), order.end());
      for (int v : visited) ASSERT_TRUE(v >= 0 && v < c.open) << v;
      // As many different zones as steps means that none was visited twice.
      if (c.distinct) ASSERT_EQ(visited.size(), order.size()) << "seed " << seed;
      else ASSERT_EQ(static_cast<int>(visited.size()), c.open) << c.open << " open, seed " << seed;
    }
  }
}

TEST(DreamCatcherOrderTest, TheSameGeneratorStateGivesTheSameOrderAndNoZonesGiveNone) {
  EXPECT_EQ(OrderFor(77, 1, 5), OrderFor(77, 1, 5));
  // With no open zone there is nothing to choose from, and the result is an empty order, so
  // callers must not take its last element unchecked.
  EXPECT_TRUE(DreamCatcher::GenerateOrder(0, 0).empty());
}

// --- The text -------------------------------------------------------------------------------------

TEST_F(DreamCatcherTest, TextSettlesAtItsRestingOpacityAfterItsFlashOrItsQuietFadeIn) {
  struct Case {
    bool effects;
    float peakAt;  // seconds: where the opacity is highest
    float peak;
    float restAt;  // seconds: when it has settled
  };
  // With effects the text flashes up to full opacity in 0.2 s and sinks to its resting value by
  // 2.2 s. Without them it climbs straight to that value in 0.5 s, so its peak and its rest are
  // the same moment.
  const Case cases[] = {{true, 0.2f, 1.0f, 2.2f}, {false, 0.5f, DreamCatcher::NORMAL_TEXT_ALPHA, 0.5f}};
  for (const Case& c : cases) {
    catcher->SetText("GAME/TODAYS_QUOTE", false, c.effects, false, false);
    EXPECT_TRUE(catcher->IsTextShown());
    // The second case begins with text already resting on the screen, so this also shows that a
    // new text starts again from zero opacity.
    EXPECT_EQ(catcher->TextAlpha(), 0.0f);
    // Seconds rounds up to whole frames: 0.2 s is 12 frames, and the small amount it takes off
    // first keeps float noise from making that 13.
    rig.Seconds(c.peakAt);
    EXPECT_NEAR(catcher->TextAlpha(), c.peak, 1e-3f) << "effects " << c.effects;
    // Stops 0.1 s before the rest, where a flash must still be above its resting value. For the
    // quiet case the sum is -0.1 s, which comes to a negative frame count and runs nothing.
    rig.Seconds(c.restAt - c.peakAt - 0.1f);
    if (c.effects) {
      EXPECT_GT(catcher->TextAlpha(), DreamCatcher::NORMAL_TEXT_ALPHA);
    }
    rig.Seconds(0.1f);
    // One spare frame covers a timer that falls just short of its end through rounding.
    rig.Frames(1);
    EXPECT_NEAR(catcher->TextAlpha(), DreamCatcher::NORMAL_TEXT_ALPHA, 1e-6f) << "effects " << c.effects;
  }
  // Starts from the resting opacity that the quiet case left behind.
  catcher->FadeText();
  rig.Seconds(0.5f);
  rig.Frames(1);
  EXPECT_NEAR(catcher->TextAlpha(), 0.0f, 1e-6f);
}

TEST_F(DreamCatcherTest, TextIsLocalisedAndDrawsOnTheHintLayerOnlyWhenAsked) {
  catcher->SetText("GAME/TODAYS_QUOTE", true, false, false, true);
  EXPECT_EQ(catcher->Text(), "Today's quote");
  EXPECT_EQ(catcher->TextSortingLayer(), static_cast<int>(Qel::Layers::SortingLayerIds::UiHints));
  EXPECT_EQ(catcher->GetUiParts().textLabel->Text(), "Today's quote");
  EXPECT_EQ(catcher->GetUiParts().textLabel->ParagraphSpacing(), DreamCatcher::WIDE_PARAGRAPH_SPACING);
  // A second text on the same label must undo what the first one set: the layer goes back to the
  // ordinary UI layer and the paragraph spacing back to zero.
  catcher->SetText("Dreams found: 3", false, false, false, false);
  EXPECT_EQ(catcher->Text(), "Dreams found: 3");
  EXPECT_EQ(catcher->TextSortingLayer(), static_cast<int>(Qel::Layers::SortingLayerIds::Ui));
  EXPECT_EQ(catcher->GetUiParts().textLabel->ParagraphSpacing(), 0.0f);
  // Showing the ring takes down the text that is still up.
  catcher->Show(0.0f, State::INTERACTIVE, true);
  EXPECT_FALSE(catcher->IsTextShown());
}

// --- The quote of the day -------------------------------------------------------------------------

std::string QuoteText(int number) { return Qel::Localisation::Localise("QUOTES/" + std::to_string(number)); }

TEST_F(DreamCatcherTest, QuotesFollowThePlayersOwnOrderCountTheStatisticAndWrap) {
  // The number of quotes comes from the localisation table, so adding a quote changes the wrap
  // point without touching the test.
  const int q = static_cast<int>(Qel::Localisation::GetTermsInCategory(DreamCatcher::QUOTES).size());
  ASSERT_GE(q, 30);
  const std::vector<int> order = DreamCatcher::QuoteOrder(USER, q);
  // As many different numbers as quotes means the order repeats none, so a player sees every quote
  // once before any comes back.
  EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), static_cast<size_t>(q));
  EXPECT_EQ(order, DreamCatcher::QuoteOrder(USER, q));
  EXPECT_NE(order, DreamCatcher::QuoteOrder("someone-else", q));
  std::vector<int> shown;
  // Runs one day past the end: day q takes q % q = 0 and must show the first quote of the order
  // again.
  for (int day = 0; day <= q; ++day) {
    catcher->ShowQuote();
    // The statistic counts quotes shown. Its value before the call picks the quote, so after day 0
    // it reads 1.
    EXPECT_EQ(rig.stats->GetStatPersistent(StatDefines::QUOTE_NUMBER), static_cast<float>(day + 1));
    const std::string text = catcher->Text();
    const int expected = order[static_cast<size_t>(day % q)];
    EXPECT_NE(text.find(QuoteText(expected)), std::string::npos) << "day " << day << ": " << text;
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" check on the heading.
    EXPECT_EQ(text.rfind(std::string(DreamCatcher::SMALL_SIZE) + "Today's quote" + DreamCatcher::END_SIZE + "\n", 0),
              0u)
        << text;
  }
}

TEST_F(DreamCatcherTest, AQuoteWithASourceEndsWithTheSourceInSmallLowerCase) {
  const int q = static_cast<int>(Qel::Localisation::GetTermsInCategory(DreamCatcher::QUOTES).size());
  const std::vector<int> order = DreamCatcher::QuoteOrder(USER, q);
  // Skip to the first quote in the player's order that has a source in the notes.
  int day = 0;
  while (day < q && !Qel::Localisation::GetTermTranslation("QUOTES/" + std::to_string(order[day]), "notes")) ++day;
  ASSERT_LT(day, q);
  // Setting the statistic jumps straight to that day, because ShowQuote takes its place in the
  // order from it.
  rig.stats->SetStat(StatDefines::QUOTE_NUMBER, static_cast<float>(day));
  catcher->ShowQuote();
  const std::string term = "QUOTES/" + std::to_string(order[static_cast<size_t>(day)]);
  // Safe to dereference: the search above stopped at a term whose notes exist, and the assertion
  // ruled out running off the end.
  const std::string source = *Qel::Localisation::GetTermTranslation(term, "notes");
  std::string lower = source;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of accented letters can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  // The heading's size tag is closed, but the one before the source is left open, as the source is
  // the last thing in the text.
  const std::string expected = std::string(DreamCatcher::SMALL_SIZE) + "Today's quote" + DreamCatcher::END_SIZE + "\n" +
                               QuoteText(order[day]) + "\n" + DreamCatcher::SMALL_SIZE + lower + "\n";
  EXPECT_EQ(catcher->Text(), expected);
  EXPECT_EQ(catcher->GetUiParts().textLabel->ParagraphSpacing(), DreamCatcher::WIDE_PARAGRAPH_SPACING);
}

// --- Showing, hiding and the state ----------------------------------------------------------------

TEST_F(DreamCatcherTest, ShowOpensExactlyTheZonesThePlayerOwnsALevelOf) {
  rig.Own("forest", 2);
  rig.Own("space", 1);
  catcher->Show(0.5f, State::INTERACTIVE, true);
  EXPECT_TRUE(catcher->IsShown());
  // No frame has run since Show, so opening the nodes does not wait for the half-second
  // transition; only the state does.
  for (const LevelZoneNode* node : catcher->Nodes()) {
    const bool owned = node->Id() == "forest" || node->Id() == "space";
    EXPECT_EQ(node->IsOpen(), owned) << node->Id();
    EXPECT_EQ(node->IsGemShown(), owned) << node->Id();
    EXPECT_EQ(node->IsEmptyShown(), !owned) << node->Id();
  }
  const LevelZoneNode* forest = catcher->GetNode("forest");
  // Guards the lines below: with just two levels the zone would be complete, and the fraction
  // would no longer be a partial one.
  ASSERT_GT(rig.LevelsIn("forest"), 2);
  EXPECT_TRUE(forest->IsCompletionShown());
  EXPECT_FLOAT_EQ(forest->CompletionFraction(), 2.0f / static_cast<float>(rig.LevelsIn("forest")));
  EXPECT_FALSE(catcher->GetNode("ocean")->IsCompletionShown());
  // With a time of zero the hiding is done inside the call, down to switching off the UI root, and
  // needs no frame.
  catcher->Hide(0.0f);
  EXPECT_FALSE(catcher->IsShown());
  EXPECT_FALSE(catcher->GetUiParts().root->ActiveSelf());
}

TEST_F(DreamCatcherTest, ShowAppliesItsStateOnlyAfterTheTransitionTime) {
  rig.Own("forest", 1);
  catcher->Show(1.0f, State::INTERACTIVE, true);
  const LevelZoneNode* forest = catcher->GetNode("forest");
  // 54 frames, still inside the one-second transition. The zone is already open, but taps are
  // refused until the state changes.
  rig.Seconds(0.9f);
  EXPECT_EQ(catcher->GetState(), State::NON_INTERACTIVE);
  EXPECT_FALSE(forest->TakesTaps());
  // Nine more frames bring the total to 1.05 s, just past the transition.
  rig.Seconds(0.15f);
  EXPECT_EQ(catcher->GetState(), State::INTERACTIVE);
  EXPECT_TRUE(forest->TakesTaps());
  EXPECT_FALSE(catcher->GetNode("ocean")->TakesTaps());  // closed zones take no taps
}

// A transition that starts while a Show is still settling keeps the nodes untappable.
TEST_F(DreamCatcherTest, AnExplicitStateWinsOverAShowStillWaiting) {
  catcher->Show(1.0f, State::INTERACTIVE, true);
  catcher->SetState(State::NON_INTERACTIVE);
  // Runs well past the second at which the waiting Show would have made the ring interactive, so a
  // state change that was only delayed would be caught.
  rig.Seconds(1.5f);
  EXPECT_EQ(catcher->GetState(), State::NON_INTERACTIVE);
}

TEST_F(DreamCatcherTest, TappingAnOpenNodeAsksForItsZoneOnlyWhileInteractive) {
  rig.Own("ocean", 1);
  catcher->Show(0.0f, State::INTERACTIVE, true);
  rig.Frames(2);
  const std::optional<Vec2> ocean = catcher->NodeScreenPoint("ocean");
  const std::optional<Vec2> forest = catcher->NodeScreenPoint("forest");
  ASSERT_TRUE(ocean && forest);
  // An unknown zone gives an empty optional, so callers must check before using the point.
  EXPECT_FALSE(catcher->NodeScreenPoint("nowhere"));

  // The closed node is tapped first, while the count is still zero, so a wrong report cannot hide
  // behind a correct one.
  rig.Tap(*forest);  // closed
  EXPECT_EQ(rig.taps, 0);
  rig.Tap(*ocean);
  EXPECT_EQ(rig.taps, 1);
  EXPECT_EQ(rig.tappedSet, "ocean");
  // The callback is given the node's position in the world, not the point on the screen where the
  // finger was.
  const Vec3 at = catcher->GetNode("ocean")->GetTransform().Position();
  EXPECT_NEAR(rig.tappedAt.x, at.x, 1e-4f);
  EXPECT_NEAR(rig.tappedAt.y, at.y, 1e-4f);

  // Same node, same point, still open: only the state differs, so it alone must be what stops the
  // tap.
  catcher->SetState(State::NON_INTERACTIVE);
  rig.Tap(*ocean);
  EXPECT_EQ(rig.taps, 1);
}

TEST_F(DreamCatcherTest, SetZonePulsesTheChosenNodeAndFadesTheOthers) {
  rig.Own("forest", 1);
  rig.Own("ocean", 1);
  catcher->Show(0.0f, State::INTERACTIVE, true);
  catcher->SetZone("ocean");
  // Long enough for both colour changes to finish, since the checks below compare end values.
  rig.Seconds(1.1f);
  const LevelZoneNode* ocean = catcher->GetNode("ocean");
  const LevelZoneNode* forest = catcher->GetNode("forest");
  EXPECT_NEAR(ocean->GemColor().b, ocean->OriginalColor().b * 1.2f, 1e-4f);
  // A faded gem keeps a tenth of its own colour: each channel is 0.1 * original + 0.9 *
  // FADED_COLOR.
  const engine::Rgba faded = engine::Rgba::Lerp(forest->OriginalColor(), LevelZoneNode::FADED_COLOR, 0.9f);
  EXPECT_NEAR(forest->GemColor().g, faded.g, 1e-4f);
}

// The zone's gem rises in the middle, grows and flies home; a zone the player owns a level of is
// open afterwards, one whose first level is only about to be played shows its gem but stays closed.
TEST_F(DreamCatcherTest, TheNewZoneShowBringsTheGemHomeAndOpensAnOwnedZone) {
  rig.Own("forest", 1);
  catcher->Show(0.0f, State::NON_INTERACTIVE, true);
  // Closes every node, including the owned one that Show has just opened, so the sequence has
  // something to open.
  catcher->PrepareFirstUnlock();
  for (const LevelZoneNode* node : catcher->Nodes()) EXPECT_FALSE(node->IsOpen());
  for (const char* zone : {"forest", "ocean"}) {
    const bool owned = std::string(zone) == "forest";
    // The sequence runs on the catcher's scene object and moves on only with the engine's frames.
    // The second zone's show starts after the first has ended, on the same catcher.
    engine::SequenceHandle show = engine::StartSequence(catcher->GetSceneObject(), catcher->CoDoNewZoneSeq(zone));
    const LevelZoneNode* node = catcher->GetNode(zone);
    const engine::Transform& gem = node->GetParts().gem->GetTransform();
    rig.Seconds(5.5f);  // the wait, the ramp and half the gem's growth in the middle
    EXPECT_TRUE(node->IsGemShown()) << zone;
    EXPECT_GT(gem.LocalScale().x, 2.0f) << zone;
    // World position is read while the gem is away from its node. Further down, a local position
    // of zero means it is back at the node's centre.
    EXPECT_LT(gem.Position().y, DreamCatcher::Y_POS + 1.0f) << zone;
    rig.Seconds(2.0f);
    EXPECT_FALSE(show.IsRunning()) << zone;
    EXPECT_NEAR(gem.LocalPosition().Length(), 0.0f, 1e-4f) << zone;
    EXPECT_NEAR(gem.LocalScale().x, 1.0f, 1e-4f) << zone;
    // Ownership is what decides: the gem shows in both zones at the end, but only the one with a
    // level awarded opens.
    EXPECT_EQ(node->IsOpen(), owned) << zone;
    EXPECT_TRUE(node->IsGemShown()) << zone;
  }
}

// Before the new-zone introduction has been seen there is one zone and no roulette; afterwards the
// roulette spins over the open zones and lands on the chosen one, the others faded.
TEST_F(DreamCatcherTest, TheRouletteWaitsForTheNewZoneIntroductionThenLandsOnTheChosenZone) {
  rig.Own("forest", 1);
  rig.Own("ocean", 1);
  rig.Own("space", 1);
  Qel::OnboardingManager onboarding("onboarding", &rig.save);
  // The point is registered before Init and starts out unseen, as the save holds no record of it.
  onboarding.RegisterOnboardingPoint(OnboardingTriggers::NEW_ZONE_INTRO);
  onboarding.Init();
  // The rig's context has no onboarding manager, so a copy is extended and set again on a catcher
  // that is already initialised.
  DreamCatcher::Context context = catcher->GetContext();
  context.onboarding = &onboarding;
  catcher->SetContext(context);
  catcher->Show(0.0f, State::NON_INTERACTIVE, true);
  const LevelZoneNode* ocean = catcher->GetNode("ocean");
  const LevelZoneNode* forest = catcher->GetNode("forest");
  // Unseen has to come first, because acknowledging the point lasts for the rest of the test.
  for (bool introSeen : {false, true}) {
    if (introSeen) onboarding.AcknowledgePoint(OnboardingTriggers::NEW_ZONE_INTRO);
    engine::SequenceHandle choose = engine::StartSequence(catcher->GetSceneObject(), catcher->CoChooseZone("ocean"));
    rig.Frames(1);
    // Without the introduction the sequence is over within its first frame; with it, the roulette
    // is still spinning.
    EXPECT_EQ(choose.IsRunning(), introSeen);
    rig.Seconds(3.0f);  // at most 12 steps of 0.1 s and the landing's second
    EXPECT_FALSE(choose.IsRunning());
    if (!introSeen) {
      EXPECT_EQ(ocean->GemColor(), ocean->OriginalColor()) << "no node pulses before the introduction";
      continue;
    }
    // The landing doubles the gem's colour, a stronger pulse than the factor 1.2 that SetZone
    // settles on.
    EXPECT_NEAR(ocean->GemColor().r, ocean->OriginalColor().r * 2.0f, 1e-4f);
    const engine::Rgba faded = engine::Rgba::Lerp(forest->OriginalColor(), LevelZoneNode::FADED_COLOR, 0.9f);
    EXPECT_NEAR(forest->GemColor().r, faded.r, 1e-4f);
  }
}

// --- The picture ---------------------------------------------------------------------------------

class DreamCatcherScreenshotTest : public ::testing::Test {
 protected:
  // Smaller than the rig's default of 540 by 960 but with the same 9:16 shape, so the layout keeps
  // its proportions.
  static constexpr int WIDTH = 360;
  static constexpr int HEIGHT = 640;

  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    rig = std::make_unique<DreamCatcherRig>(WIDTH, HEIGHT);
    std::string error;
    ASSERT_TRUE(m_gl.Open(WIDTH, HEIGHT, &error)) << error;
  }
  void TearDown() override {
    // The window is closed before the rig whose scene it drew is destroyed. TearDown also runs
    // after a failed SetUp, when the rig may still be null; resetting it is then harmless.
    m_gl.Close();
    rig.reset();
  }
  static float Brightness(engine::Rgba c) { return (c.r + c.g + c.b) / 3.0f; }
  engine::Rgba At(const engine::Image& shot, Vec2 screen) const {
    // Screen points count y upwards from the bottom, image rows downwards from the top: y = 0 is
    // row 639 and y = 639 is row 0.
    return shot.ColorAt(static_cast<int>(screen.x), HEIGHT - 1 - static_cast<int>(screen.y));
  }

  test_support::GlWindowRig m_gl;
  std::unique_ptr<DreamCatcherRig> rig;
};

TEST_F(DreamCatcherScreenshotTest, TheRingGlowsWithItsOpenGemsAndTheTextInTheMiddle) {
  // Levels are awarded before the catcher is made, which the rig allows because it does not make
  // one itself.
  rig->Own("forest", 2);
  rig->Own("ocean", 1);
  rig->Own("ember", 1);
  DreamCatcher* catcher = rig->Make();
  ASSERT_NE(catcher, nullptr);
  catcher->Show(0.0f, State::INTERACTIVE, true);
  catcher->SetText("<size=60%>Today's quote</size>\nTo sleep, perchance to dream.\n<size=60%>william shakespeare",
                   false, false, false, true);
  // The quiet fade-in takes half a second, so by now the text rests at its normal opacity.
  rig->Seconds(1.0f);
  const engine::Image shot = m_gl.Shoot(rig->eng.GetScene(), "orbdream_dream_catcher");
  // A picture of the wrong size would make the points below sample the wrong pixels, so the width
  // is checked first.
  ASSERT_EQ(shot.width, WIDTH);
  for (const char* open : {"forest", "ocean", "ember"})
    EXPECT_GT(Brightness(At(shot, *catcher->NodeScreenPoint(open))), 0.3f) << open;
  EXPECT_LT(Brightness(At(shot, *catcher->NodeScreenPoint("space"))), 0.5f);
  // In the middle of the ring the text's letters are bright.
  const engine::Vec3 centre = rig->camera->WorldToScreenPoint({0.0f, DreamCatcher::Y_POS, 0.0f});
  // Where a letter's strokes fall is not known in advance, so a block of 121 by 61 pixels around
  // the centre is searched, every second row, and only its brightest pixel counts.
  float brightest = 0.0f;
  for (int dy = -30; dy <= 30; dy += 2)
    for (int dx = -60; dx <= 60; ++dx)
      brightest = std::max(
          brightest, Brightness(At(shot, {centre.x + static_cast<float>(dx), centre.y + static_cast<float>(dy)})));
  EXPECT_GT(brightest, 0.6f);
}

}  // namespace
