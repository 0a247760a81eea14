// The zone map's overlay on a real UI root with four zones: the minimap ring and its marks, what
// shows at each stage of the "newZone" onboarding, swipes across the screen choosing zones, the
// back and arrow buttons reaching the collection state, the "Remember" button of an enlarged
// level, and that only buttons stand between a finger and the map.
#include "ui/screens/ui_level_collection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "economy/inventory_fixture.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "ui/qel_ui_test_support.h"
#include "ui/screens/screen_services.h"
#include "ui/ui_button.h"
#include "util/localisation/localisation.h"

namespace {

using Qel::Localisation;
using Qel::UiLevelCollection;

constexpr const char* NEW_ZONE = OnboardingTriggers::NEW_ZONE;

// SetNewZone makes the stages from two facts, whether the point's condition holds and whether the
// point is acknowledged: NOT_YET is neither, DUE_NOW is the condition alone, TRIGGERED is both.
enum class NewZone { NOT_YET, DUE_NOW, TRIGGERED };

// Which parts of the screen show.
struct Look {
  // The expected looks in the tests are positional lists, so this order must match Looks() and the
  // heading over the case table: {true, true, false, true, false, false, true} means title,
  // minimap, hint and swipes.
  bool title, minimap, indicators, hint, back, remember, swipes;
  bool operator==(const Look&) const = default;
};

// Names each part in a failed EXPECT_EQ, so the differing one can be read off as 0 or 1. It has to
// live in the same namespace as Look for GoogleTest to find it.
std::ostream& operator<<(std::ostream& out, const Look& l) {
  return out << "title " << l.title << " minimap " << l.minimap << " indicators " << l.indicators << " hint " << l.hint
             << " back " << l.back << " remember " << l.remember << " swipes " << l.swipes;
}

class LevelCollectionTest : public ui_test::QelUiFixture {
 protected:
  // Inventory and onboarding are placed in ScreenServices before the screen is instantiated and
  // initialised. A fatal assertion here ends SetUp and keeps the test body from running, so tests
  // use `screen` without a null check.
  void SetUp() override {
    QelUiFixture::SetUp();
    // The condition reads the flag whenever it is called, so a test moves between stages by
    // changing secondZoneOpen and need not register the point again.
    onboarding.RegisterOnboardingPoint(NEW_ZONE, [this] { return secondZoneOpen; });
    onboarding.Init();
    nlohmann::json authored = inventory_test::FixtureJson();
    // The fixture's own sets are replaced by four that hold an id alone, in the order of ZONES.
    // That order gives the node indices the tests rely on: "ocean" is node 1 and "space" is node
    // 3.
    authored["m_sets"] = nlohmann::json::array();
    for (const char* zone : ZONES) authored["m_sets"].push_back({{"id", zone}});
    inventory = device.Start(authored);
    Qel::ScreenServices::Get().inventory = inventory.get();
    Qel::ScreenServices::Get().onboarding = &onboarding;

    UiLevelCollection::RegisterBuilder();
    engine::SceneObject* object = engine::Resources::Instantiate(UiLevelCollection::ASSET, Root());
    ASSERT_NE(object, nullptr);
    screen = object->GetComponent<UiLevelCollection>();
    ASSERT_NE(screen, nullptr);
    screen->InitScreen();
    UiLevelCollection::Handlers handlers;
    // The handlers only count or record, so a test sees which action reached the collection state,
    // how often, and for zones in which order.
    handlers.back = [this] { ++backs; };
    handlers.selectZone = [this](int direction) { zonesSelected.push_back(direction); };
    handlers.remember = [this] { ++remembers; };
    screen->SetHandlers(std::move(handlers));
  }
  void TearDown() override {
    // ScreenServices is shared state that points at members of this fixture, so it is emptied
    // before they are destroyed and before the next test fills it.
    Qel::ScreenServices::Get() = {};
    QelUiFixture::TearDown();
  }

  // Works from any earlier stage, which lets one test loop over stages in any order: an
  // acknowledged point is not acknowledged twice, and going back to NOT_YET or DUE_NOW withdraws
  // the acknowledgement.
  void SetNewZone(NewZone stage) {
    if (stage == NewZone::TRIGGERED && !onboarding.HasTriggered(NEW_ZONE)) onboarding.AcknowledgePoint(NEW_ZONE);
    if (stage != NewZone::TRIGGERED) onboarding.UnAcknowledgePoint(NEW_ZONE);
    secondZoneOpen = stage != NewZone::NOT_YET;
  }
  // Shown, and past its fade-in, so its buttons take touches.
  void ShowAt(NewZone stage) {
    // The stage must be set before Show, because Show picks the visible parts from it.
    SetNewZone(stage);
    screen->Show();
    Frames(30);
  }
  // Waits as many frames as ShowAt does, so the next case starts from a settled, hidden screen.
  void HideFully() {
    screen->Hide();
    Frames(30);
  }

  // Reads the object's own active flag, not its parents', and counts a missing object as not
  // shown. A part can therefore be "shown" here while the whole screen is hidden.
  static bool Shown(const engine::SceneObject* o) { return o && o->ActiveSelf(); }
  static bool Shown(const engine::Component* c) { return c && Shown(c->GetSceneObject()); }
  // Fills Look by position, so the seven values must stay in the order of its fields. The last is
  // not an object but the state of swipe detection.
  Look Looks() const {
    return {Shown(screen->m_zoneTitle),  Shown(screen->m_minimap),    Shown(screen->m_swipeIndicators),
            Shown(screen->m_swipeHint),  Shown(screen->m_backButton), Shown(screen->m_rememberButton),
            screen->IsSwipeDetectionOn()};
  }
  // The position is relative to the parent, so two nodes can be compared only because they share
  // one, which the ring test checks as well.
  static engine::Vec2 Placed(const engine::UiImage* node) {
    return node->GetSceneObject()->GetComponent<engine::RectTransform>()->AnchoredPosition();
  }
  std::vector<bool> NodesShown() const {
    std::vector<bool> shown;
    for (const engine::UiImage* node : screen->m_nodes) shown.push_back(Shown(node));
    return shown;
  }
  // A finger across the middle of the screen, over the map, `dx` pixels sideways in eight moves.
  void Drag(float dx) {
    // Starts at the canvas centre, converted to screen pixels. With dx = -240 each of the eight
    // moves goes 30 pixels left, and the frame after each lets the screen see the finger on its
    // way instead of one jump.
    engine::Vec2 at = Screen({0.0f, 0.0f});
    engine::Input::PointerDown(0, at, engine::TouchSource::Finger);
    Frame();
    for (int i = 0; i < 8; ++i) {
      at.x += dx / 8.0f;
      engine::Input::PointerMove(0, at);
      Frame();
    }
    // The finger lifts where the last move left it, and the extra frames let the release be
    // handled before the test looks at the result.
    engine::Input::PointerUp(0, at);
    Frames(2);
  }
  // ScreenPointOf gives no point for a button that can't be pressed now, such as one that is
  // hidden or still fading in. The assertion leaves only this helper, so the calling test goes on
  // and fails at its own expectations too.
  void TapButton(const Qel::UIButton* button) {
    const std::optional<engine::Vec2> at = screen->ScreenPointOf(button);
    ASSERT_TRUE(at) << button->GetSceneObject()->Name() << " can be pressed";
    Tap(*at);
  }

  static constexpr const char* ZONES[] = {"forest", "ocean", "ember", "space"};
  // Declared before `onboarding`, which is constructed with the address of device.save; members
  // are built in declaration order and destroyed in reverse.
  inventory_test::Device device;
  Qel::OnboardingManager onboarding{"onboarding", &device.save};
  bool secondZoneOpen = false;
  std::unique_ptr<Inventory> inventory;
  UiLevelCollection* screen = nullptr;
  int backs = 0;
  int remembers = 0;
  std::vector<int> zonesSelected;
};

TEST_F(LevelCollectionTest, MinimapNodesRunClockwiseFromTheTopOnTheFirstNodesRadius) {
  ASSERT_EQ(screen->m_nodes.size(), 4u) << "one per zone";
  ASSERT_EQ(screen->m_nodes[0], screen->m_nodesTemplate);
  const engine::Vec2 first = Placed(screen->m_nodesTemplate);
  EXPECT_FLOAT_EQ(first.x, 0.0f) << "node 0 keeps its own place, at the top";
  const float r = first.y;
  ASSERT_GT(r, 0.0f);
  struct Case {
    int node;
    float degrees;
  };
  // Four nodes stand 90 degrees apart and the template takes +90, the top. With y pointing up,
  // node 1 at 0 degrees is (r, 0) on the right, node 2 at -90 is (0, -r) at the bottom and node 3
  // at -180 is (-r, 0) on the left.
  for (const Case c : {Case{1, 0.0f}, Case{2, -90.0f}, Case{3, -180.0f}}) {
    const engine::UiImage* node = screen->m_nodes[static_cast<size_t>(c.node)];
    const float a = c.degrees * std::numbers::pi_v<float> / 180.0f;
    // A tolerance is needed because the float cosine of -90 degrees is a tiny number and not
    // exactly zero.
    EXPECT_NEAR(Placed(node).x, r * std::cos(a), 1e-3f) << "node " << c.node;
    EXPECT_NEAR(Placed(node).y, r * std::sin(a), 1e-3f) << "node " << c.node;
    EXPECT_EQ(node->GetSceneObject()->Parent(), screen->m_nodesTemplate->GetSceneObject()->Parent());
  }
}

TEST_F(LevelCollectionTest, SetUpMinimapShowsExactlyTheOpenZones) {
  struct Step {
    std::vector<std::string> open;
    std::vector<bool> shown;
  };
  // The steps run on one screen, each starting from the nodes the step before left, so the empty
  // list has a visible state to preserve and the last step must bring back nodes hidden earlier.
  const Step steps[] = {
      {{"ocean", "space"}, {false, true, false, true}},
      {{}, {false, true, false, true}},                            // no list: the nodes stay as they were
      {{"space", "forest", "attic"}, {true, false, false, true}},  // a zone not on the map changes nothing
      {{"forest", "ocean", "ember", "space"}, {true, true, true, true}},
  };
  for (const Step& step : steps) {
    screen->SetUpMinimap(step.open);
    EXPECT_EQ(NodesShown(), step.shown) << step.open.size() << " open";
  }
}

TEST_F(LevelCollectionTest, SetMinimapMarksTheShownZoneAndTintsItsIcon) {
  const engine::Rgba iconColor{0.2f, 0.6f, 1.0f, 0.9f};
  // Zone 2 goes first and zone 0 second, so the second round also proves that node 2 loses its
  // mark: its alpha falls from 1 to 0.2 and its scale from 1 to 0.7.
  for (const int current : {2, 0}) {
    screen->SetMinimap(current, "Sprites/star", iconColor);
    for (int i = 0; i < 4; ++i) {
      const engine::UiImage* node = screen->m_nodes[static_cast<size_t>(i)];
      const float alpha = i == current ? 1.0f : 0.2f;
      const float scale = i == current ? 1.0f : 0.7f;
      const engine::Rgba c = node->Color();
      EXPECT_TRUE(c.r == 1.0f && c.g == 1.0f && c.b == 1.0f) << "white, node " << i;
      EXPECT_FLOAT_EQ(c.a, alpha) << "node " << i << " with " << current << " shown";
      EXPECT_FLOAT_EQ(node->GetTransform().LocalScale().x, scale) << "node " << i;
      EXPECT_FLOAT_EQ(node->GetTransform().LocalScale().y, scale) << "node " << i;
    }
  }
  EXPECT_EQ(screen->m_zoneIcon->SpriteName(), "Sprites/star");
  const engine::Rgba c = screen->m_zoneIcon->Color();
  EXPECT_TRUE(c.r == iconColor.r && c.g == iconColor.g && c.b == iconColor.b && c.a == iconColor.a);
  EXPECT_TRUE(Shown(screen->m_zoneIcon));

  // Runs after the icon was seen showing, so the expectation below tests that an unknown sprite
  // hides it, not that it was hidden from the start.
  screen->SetMinimap(1, "ZoneIcons/notDrawnByAnyone", iconColor);
  EXPECT_FALSE(Shown(screen->m_zoneIcon)) << "no checkerboard for an icon nobody draws";
}

TEST_F(LevelCollectionTest, ShowFollowsTheNewZoneOnboarding) {
  struct Case {
    const char* name;
    NewZone stage;
    Look look;
  };
  //                          title minimap arrows hint  back  remember swipes
  const Case cases[] = {
      {"already shown", NewZone::TRIGGERED, {true, true, true, false, true, false, true}},
      {"due now", NewZone::DUE_NOW, {true, true, false, true, false, false, true}},
      {"one zone open", NewZone::NOT_YET, {true, false, false, false, true, false, false}},
  };
  // The cases go backwards from TRIGGERED to NOT_YET on one screen, so each Show must also put
  // away what the case before it had shown.
  for (const Case& c : cases) {
    ShowAt(c.stage);
    EXPECT_EQ(Looks(), c.look) << c.name;
    EXPECT_TRUE(screen->IsShowing()) << c.name;
    HideFully();
    EXPECT_FALSE(screen->IsSwipeDetectionOn()) << c.name << ": hidden, no swipes";
  }
}

TEST_F(LevelCollectionTest, PuttingTheHintAwayAcknowledgesNewZoneAndBringsTheArrows) {
  ShowAt(NewZone::DUE_NOW);
  ASSERT_TRUE(Shown(screen->m_swipeHint));
  EXPECT_TRUE(screen->IsShowingSwipeHint());
  // Putting the hint away is what acknowledges the point. The look then equals the "already shown"
  // row of the test above, without another Show.
  screen->ShowSwipeHint(false);
  EXPECT_FALSE(screen->IsShowingSwipeHint());
  EXPECT_TRUE(onboarding.HasTriggered(NEW_ZONE));
  EXPECT_EQ(Looks(), (Look{true, true, true, false, true, false, true}));
}

TEST_F(LevelCollectionTest, ADragAcrossTheMapChoosesTheZoneOnThatSide) {
  struct Case {
    const char* name;
    NewZone stage;
    bool hidden;
    float dx;  // pixels, + to the right
    std::vector<int> chosen;
  };
  const Case cases[] = {
      {"finger to the left: the next zone", NewZone::TRIGGERED, false, -240.0f, {+1}},
      {"finger to the right: the previous zone", NewZone::TRIGGERED, false, 240.0f, {-1}},
      {"the first swipe, under the hint", NewZone::DUE_NOW, false, -240.0f, {+1}},
      {"one zone open: no swipes", NewZone::NOT_YET, false, -240.0f, {}},
      {"screen hidden: no swipes", NewZone::TRIGGERED, true, 240.0f, {}},
  };
  for (const Case& c : cases) {
    // Sets the stage anew each time, because a swipe that chose a zone leaves the point
    // acknowledged; without this the hint case would run as TRIGGERED.
    ShowAt(c.stage);
    if (c.hidden) HideFully();
    // Cleared after the screen is ready, so the list holds what this drag alone chose.
    zonesSelected.clear();
    Drag(c.dx);
    EXPECT_EQ(zonesSelected, c.chosen) << c.name;
    if (!c.chosen.empty()) {
      EXPECT_FALSE(Shown(screen->m_swipeHint)) << c.name;
      EXPECT_TRUE(Shown(screen->m_swipeIndicators)) << c.name;
      EXPECT_TRUE(onboarding.HasTriggered(NEW_ZONE)) << c.name << ": a swipe means the lesson is learnt";
    }
    if (!c.hidden) HideFully();
  }
}

TEST_F(LevelCollectionTest, TheBackButtonIsLabelledAndIsTheBackKeyWhileShown) {
  for (const bool asContinue : {true, false}) {
    screen->SetUpBackButton(asContinue);
    const std::string term = asContinue ? "GAME/CONTINUE" : "GAME/BACK";
    EXPECT_EQ(screen->m_backButtonText->Text(), Localisation::Localise(term));
    // Were the term missing from the table and returned as it is, the comparison above could still
    // pass; this one would not.
    EXPECT_NE(screen->m_backButtonText->Text(), term) << "localised";
  }
  ShowAt(NewZone::TRIGGERED);
  // The last entry of the stack is the button the back key presses, as PressBack then shows.
  EXPECT_EQ(ui->BackButtons().back(), screen->m_backButton);
  PressBack();
  EXPECT_EQ(backs, 1);
  HideFully();
  PressBack();
  EXPECT_EQ(backs, 1) << "hidden, the back key is not the map's";
}

TEST_F(LevelCollectionTest, TheButtonsReachTheCollectionState) {
  SetNewZone(NewZone::TRIGGERED);
  // Show is called directly, not through ShowAt, to look at the buttons in the first moment,
  // before the fade-in frames have run.
  screen->Show();
  EXPECT_FALSE(screen->ScreenPointOf(screen->m_backButton)) << "not while fading in";
  Frames(30);
  TapButton(screen->m_previousButton);
  TapButton(screen->m_nextButton);
  EXPECT_EQ(zonesSelected, (std::vector<int>{-1, +1}));
  TapButton(screen->m_backButton);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(screen->ScreenPointOf(screen->m_rememberButton)) << "no level enlarged";
}

TEST_F(LevelCollectionTest, AnEnlargedLevelShowsOnlyRememberThenTheScreenAsItWas) {
  // DUE_NOW matters as much as TRIGGERED: after the preview the hint must come back and the back
  // button must stay away, so a preview may not count as learning the swipe.
  for (const NewZone stage : {NewZone::TRIGGERED, NewZone::DUE_NOW}) {
    ShowAt(stage);
    const Look before = Looks();
    screen->ShowLevelPreview(true);
    EXPECT_TRUE(screen->IsPreviewing());
    EXPECT_EQ(Looks(), (Look{false, false, false, false, false, true, false}));
    EXPECT_TRUE(screen->IsShowing()) << "the screen stays up";
    EXPECT_EQ(screen->m_rememberText->Text(), Localisation::Localise("GAME/REMEMBER"));
    EXPECT_FALSE(screen->ScreenPointOf(screen->m_backButton));
    // The counter belongs to the fixture and would carry the press from the first stage into the
    // second.
    remembers = 0;
    TapButton(screen->m_rememberButton);
    EXPECT_EQ(remembers, 1);

    screen->ShowLevelPreview(false);
    EXPECT_FALSE(screen->IsPreviewing());
    EXPECT_EQ(Looks(), before);
    HideFully();
  }
}

// The map's level nodes are tapped through the screen: any point of it that catches a touch must
// be one of its buttons.
TEST_F(LevelCollectionTest, OnlyTheButtonsCatchTouches) {
  struct Case {
    const char* name;
    NewZone stage;
    bool preview;
    bool buttons;  // any button shows
  };
  for (const Case c :
       {Case{"with the hint", NewZone::DUE_NOW, false, false}, Case{"with the arrows", NewZone::TRIGGERED, false, true},
        Case{"enlarged level", NewZone::TRIGGERED, true, true}}) {
    ShowAt(c.stage);
    screen->ShowLevelPreview(c.preview);
    // Gives the minimap an icon and a marked node, so that these graphics are on screen for the
    // rays to test as well.
    screen->SetMinimap(0, "Sprites/star", engine::Rgba::White());
    EXPECT_FALSE(engine::UiEventSystem::IsPointerOverUI(Screen({0.0f, 0.0f}))) << c.name << ": the middle is the map";
    int caught = 0;
    // Steps of 12 pixels from 2 give 45 columns (2 to 530) and 80 rows (2 to 950), 3600 rays for
    // each case. A graphic narrower than a step could slip between them.
    for (float x = 2.0f; x < 540.0f; x += 12.0f) {
      for (float y = 2.0f; y < 960.0f; y += 12.0f) {
        const engine::UiRaycastHit hit = engine::UiEventSystem::Raycast({x, y});
        if (!hit) continue;
        ++caught;
        // The search goes up through the parents, but the hit object must be the button's own: a
        // label or picture inside a button that catches the touch itself fails too.
        const auto* button = hit.graphic->GetSceneObject()->GetComponentInParent<Qel::UIButton>();
        EXPECT_TRUE(button && hit.graphic->GetSceneObject() == button->GetSceneObject())
            << c.name << ": " << hit.graphic->GetSceneObject()->Name() << " at " << x << ", " << y;
      }
    }
    // Where buttons show, at least one ray must hit, or the loop would pass without testing
    // anything. Under the hint no button shows, so not one ray may be caught.
    EXPECT_EQ(caught > 0, c.buttons) << c.name << ": only where its buttons show";
    screen->ShowLevelPreview(false);
    HideFully();
  }
}

}  // namespace
