// The skin selector on a real UI root and a real inventory: a finger dragging the strip holds the
// timer at 2 s; let go between two icons, the strip settles on the nearer one and the orb wears
// that skin 0.35 s after it reached the middle; 2 s after the strip rests the choice is made
// (three flashes, each with an arpeggio note) and handed over. The first selection ever waits for
// the player's first change. Everything runs with the game's time stopped, as it is while paused.
#include "ui/screens/ui_skin_select.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/inventory_fixture.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/scroll_rect.h"
#include "services/onboarding_manager.h"
#include "ui/qel_ui_test_support.h"
#include "ui/screens/item_icons.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/ui_alpha_pulse.h"
#include "ui/screens/ui_skin_select_icon.h"
#include "util/localisation/localisation.h"

namespace {

using Qel::OwnedItem;
using Qel::UiSkinSelect;

constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// Owns glow (the default, equipped), ember and tide: in skin order glow, ember, tide.
class SkinSelectTest : public ui_test::QelUiFixture {
 protected:
  void SetUp() override {
    QelUiFixture::SetUp();
    previousAssets = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    Qel::Localisation::LoadLanguages();
    engine::Time::SetTimeScale(0.0f);  // the selection must not need the game's clock
    inventory = device.Start();
    Own("skin.ember");
    Own("skin.tide");
    Qel::ScreenServices::Get().inventory = inventory.get();
    UiSkinSelect::RegisterBuilder();
    engine::SceneObject* object = engine::Resources::Instantiate(UiSkinSelect::RESOURCE_NAME, Root());
    ASSERT_NE(object, nullptr);
    screen = object->GetComponent<UiSkinSelect>();
    ASSERT_NE(screen, nullptr);
    screen->InitScreen();
    UiSkinSelect::Hooks hooks;
    hooks.wear = [this](const OwnedItem& item) { worn.push_back({item.Id, Seconds()}); };
    hooks.playArpeggio = [this](float position) { notes.push_back(position); };
    screen->SetHooks(hooks);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    Qel::ScreenServices::Get() = {};
    QelUiFixture::TearDown();
    engine::Resources::SetAssetRoot(previousAssets);
  }

  void Own(const std::string& id) { ASSERT_NE(inventory->AwardItem(id, 1), nullptr) << id; }
  float Seconds() const { return static_cast<float>(frames) * FRAME_SECONDS; }
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++frames;  // first: the hooks called during the frame see its time
      Frame();
      // Moving: under a finger, or faster than the pull lets the timer run.
      if (fingerDown || std::fabs(screen->ScrollVelocity().x) >= screen->m_scrollLockThreshold) restAt = Seconds();
      if (screen->m_currentSkinIndexPosition != lastIndex) {
        lastIndex = screen->m_currentSkinIndexPosition;
        lastIndexChange = Seconds();
      }
    }
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / FRAME_SECONDS + 0.5f)); }

  // Shows the screen and starts the selection; runs until the strip takes touches.
  void Start() {
    screen->Show();
    lastIndex = screen->m_currentSkinIndexPosition;
    engine::StartSequence(screen->GetSceneObject(), screen->CoSelectSkin([this](OwnedItem* item) {
      chosen = item;
      chosenAt = Seconds();
    }));
    StepSeconds(0.5f);
  }

  engine::Vec2 StripCentre() const {
    auto* rect = screen->Scroller()->GetSceneObject()->GetComponent<engine::RectTransform>();
    return rect->LocalToScreenPoint(rect->GetRect().Center(), *camera);
  }
  // A finger goes down on the strip and slides left (towards later skins) until the strip's
  // position reaches `position`; it then rests there for half a second, still down.
  void DragTo(float position) {
    engine::Vec2 finger = StripCentre();
    engine::Input::PointerDown(0, finger, engine::TouchSource::Finger);
    fingerDown = true;
    Step();
    for (int i = 0; i < 400 && screen->ScrollPosition() < position; ++i) {
      finger.x -= 3.0f;
      engine::Input::PointerMove(0, finger);
      Step();
    }
    StepSeconds(0.5f);
    held = finger;
  }
  void Release() {
    engine::Input::PointerUp(0, held);
    fingerDown = false;
    Step();
  }

  std::filesystem::path previousAssets;
  inventory_test::Device device;
  std::unique_ptr<Inventory> inventory;
  UiSkinSelect* screen = nullptr;
  struct Wear {
    std::string id;
    float at;
  };
  std::vector<Wear> worn;
  std::vector<float> notes;
  OwnedItem* chosen = nullptr;
  std::optional<float> chosenAt;
  long frames = 0;
  int lastIndex = -1;
  float lastIndexChange = 0.0f;
  engine::Vec2 held;
  bool fingerDown = false;
  float restAt = 0.0f;  // the last moment the strip was moving
};

TEST_F(SkinSelectTest, ShowLaysOutTheOwnedSkinsInOrderOnTheEquippedOne) {
  screen->Show();
  ASSERT_EQ(screen->m_skinItems.size(), 3u);
  EXPECT_EQ(screen->m_skinItems[0]->Id, "skin.glow");
  EXPECT_EQ(screen->m_skinItems[1]->Id, "skin.ember");
  EXPECT_EQ(screen->m_skinItems[2]->Id, "skin.tide");
  EXPECT_EQ(screen->m_currentSkinIndexPosition, 0);
  EXPECT_FLOAT_EQ(screen->ScrollPosition(), 0.0f);
  EXPECT_EQ(screen->m_skinName->Text(), Qel::Localisation::Localise("ITEMS/SKIN_GLOW_NAME"));
  EXPECT_NE(screen->m_skinName->Text(), "ITEMS/SKIN_GLOW_NAME");
  // The equipped skin is lit, the others dimmed; new skins blink until they come to the middle,
  // and every skin shown counts as seen.
  const std::vector<float> alphas = {1.0f, 0.15f, 0.15f};
  const std::vector<bool> attracting = {false, true, true};
  for (size_t i = 0; i < 3; ++i) {
    Qel::UiSkinSelectIcon* icon = screen->m_skinIcons[i];
    EXPECT_FLOAT_EQ(icon->Alpha(), alphas[i]) << i;
    EXPECT_EQ(icon->IsAttracting(), attracting[i]) << i;
    EXPECT_GE(icon->m_item->GetAckLevel(), Qel::AcknowledgeLevel::SEEN) << i;
    EXPECT_EQ(icon->m_icon->SpriteName(), "ItemIcons/" + screen->m_skinItems[i]->Id) << i;
  }
}

TEST_F(SkinSelectTest, FewerThanTwoSkinsCannotBeShown) {
  for (const bool withInventory : {true, false}) {
    inventory_test::Device lone;
    std::unique_ptr<Inventory> onlyDefault = lone.Start();  // owns the default skin alone
    Qel::ScreenServices::Get().inventory = withInventory ? onlyDefault.get() : nullptr;
    try {
      screen->Show();
      ADD_FAILURE() << "shown with " << (withInventory ? 1 : 0) << " skins";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Skin Select cannot handle less than 2 items in it");
    }
    EXPECT_FALSE(screen->IsShowing());
  }
}

TEST_F(SkinSelectTest, TimerProgressMovesTheBracketsBetweenTheirEnds) {
  struct Case {
    float p, topY, bottomY, backingHeight, shade, backingAlpha;
  };
  // e = 1 - (1 - p)^3: at p = 0.5, e = 0.875.
  const Case cases[] = {
      {0.0f, -6.2f, 6.2f, 100.0f, 5.0f, 0.5f},
      {0.5f, -6.2f + 0.875f * 86.2f, 6.2f - 0.875f * 86.2f, 100.0f + 0.875f * 172.4f, 5.0f - 0.875f * 4.5f,
       0.5f - 0.875f * 0.48f},
      {1.0f, 80.0f, -80.0f, 272.4f, 0.5f, 0.02f},
  };
  for (const Case& c : cases) {
    screen->SetTimerProgress(c.p);
    EXPECT_NEAR(screen->m_topSelector->GetRectTransform()->AnchoredPosition().y, c.topY, 1e-3f) << c.p;
    EXPECT_NEAR(screen->m_bottomSelector->GetRectTransform()->AnchoredPosition().y, c.bottomY, 1e-3f) << c.p;
    EXPECT_NEAR(screen->m_selectorBacking->GetRectTransform()->SizeDelta().y, c.backingHeight, 1e-3f) << c.p;
    EXPECT_NEAR(screen->m_topSelector->Color().r, c.shade, 1e-4f) << c.p;
    EXPECT_NEAR(screen->m_bottomSelector->Color().g, c.shade, 1e-4f) << c.p;
    EXPECT_NEAR(screen->m_selectorBacking->Alpha(), c.backingAlpha, 1e-4f) << c.p;
  }
}

TEST_F(SkinSelectTest, DraggingHoldsTheTimerAtTwoSeconds) {
  Start();
  StepSeconds(1.5f);
  ASSERT_LT(screen->m_selectTime, 2.0f);
  engine::Input::PointerDown(0, StripCentre(), engine::TouchSource::Finger);
  Step();
  for (int i = 0; i < 90; ++i) {
    engine::Input::PointerMove(0, StripCentre() + engine::Vec2{-(i % 30) * 2.0f, 0.0f});
    Step();
    ASSERT_NEAR(screen->m_selectTime, UiSkinSelect::RESET_TIME, FRAME_SECONDS + 1e-4f) << i;
  }
  EXPECT_FALSE(chosen);
}

TEST_F(SkinSelectTest, ReleasedBetweenIconsTheStripSettlesOnTheNearerAndTheOrbWearsIt) {
  struct Case {
    float releaseAt;  // strip position: 0 glow, 0.5 ember, 1 tide
    int expected;
    const char* id;
  };
  for (const Case& c : {Case{0.65f, 1, "skin.ember"}, Case{0.85f, 2, "skin.tide"}}) {
    SCOPED_TRACE(c.id);
    worn.clear();
    chosen = nullptr;
    chosenAt.reset();
    Start();
    DragTo(c.releaseAt);
    ASSERT_GE(screen->ScrollPosition(), c.releaseAt);
    Release();
    StepSeconds(1.5f);
    EXPECT_NEAR(screen->ScrollPosition(), c.expected * 0.5f, 0.005f);
    EXPECT_EQ(screen->m_currentSkinIndexPosition, c.expected);
    ASSERT_FALSE(worn.empty());
    EXPECT_EQ(worn.back().id, c.id);
    EXPECT_GE(worn.back().at - lastIndexChange, UiSkinSelect::SKIN_SELECT_DELAY - 1e-3f);
    EXPECT_LE(worn.back().at - lastIndexChange, UiSkinSelect::SKIN_SELECT_DELAY + FRAME_SECONDS + 1e-3f);
    EXPECT_EQ(screen->m_skinIcons[static_cast<size_t>(c.expected)]->Alpha(), 1.0f);

    // The timer runs out 2 s after the strip came to rest (not after the release: the pull is
    // fast at first); three flashes (0.1 s each at 60 frames a second) and half a second later
    // the skin in the middle is the answer.
    StepSeconds(2.0f);
    ASSERT_TRUE(chosenAt);
    EXPECT_EQ(chosen, screen->m_skinItems[static_cast<size_t>(c.expected)]);
    // Each wait ends on a whole frame, so a few frames either way.
    EXPECT_NEAR(*chosenAt - restAt, 2.0f + 0.3f + 0.5f, 4 * FRAME_SECONDS);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(screen->m_skinIcons[i]->Alpha(), i == static_cast<size_t>(c.expected) ? 1.0f : 0.0f) << i;
    EXPECT_FALSE(screen->Scroller()->Enabled());
    screen->Hide();
    StepSeconds(0.5f);
  }
}

TEST_F(SkinSelectTest, LeftAloneTheEquippedSkinIsChosenAfterThreeFlashes) {
  Start();
  StepSeconds(3.0f + 0.27f + 0.5f + 0.2f);
  ASSERT_TRUE(chosenAt);
  EXPECT_EQ(chosen, inventory->GetEquippedItemInSet("skin"));
  EXPECT_TRUE(worn.empty());
  const std::vector<float> expectedNotes = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
  ASSERT_EQ(notes.size(), expectedNotes.size());
  for (size_t i = 0; i < notes.size(); ++i) EXPECT_FLOAT_EQ(notes[i], expectedNotes[i]);
  EXPECT_FLOAT_EQ(screen->FlashValue(), 0.0f);
  EXPECT_FLOAT_EQ(screen->m_topSelector->GetRectTransform()->AnchoredPosition().y, -6.2f);  // closed
}

TEST_F(SkinSelectTest, TheFirstSelectionWaitsForThePlayersFirstChange) {
  Qel::OnboardingManager onboarding("onboarding", &device.save);
  onboarding.RegisterOnboardingPoint("skinSelect");
  onboarding.Init();
  Qel::ScreenServices::Get().onboarding = &onboarding;
  Start();
  StepSeconds(6.0f);
  EXPECT_TRUE(screen->IsWaitingForFirstChange());
  EXPECT_FLOAT_EQ(screen->m_selectTime, UiSkinSelect::START_TIME);
  EXPECT_FALSE(chosenAt);
  EXPECT_TRUE(screen->m_hint->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(screen->m_topSelector->GetSceneObject()->ActiveSelf());

  DragTo(0.6f);
  Release();
  StepSeconds(0.5f);
  EXPECT_FALSE(screen->IsWaitingForFirstChange());
  EXPECT_TRUE(onboarding.HasTriggered("skinSelect"));
  EXPECT_TRUE(screen->m_topSelector->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(screen->m_hint->GetState(), Qel::UIAlphaPulse::State::FADE_OUT);
  StepSeconds(3.5f);
  ASSERT_TRUE(chosenAt);
  EXPECT_EQ(chosen->Id, "skin.ember");
}

TEST_F(SkinSelectTest, EverySkinOfTheCatalogGetsAnIconInItsOwnColour) {
  Qel::ItemIcons::RegisterSkinIcons(*inventory);
  for (const char* id : {"skin.glow", "skin.ember", "skin.tide", "skin.prizeMachine"})
    EXPECT_TRUE(engine::TextureLibrary::Has(std::string("ItemIcons/") + id)) << id;
  EXPECT_FALSE(engine::TextureLibrary::Has("ItemIcons/bonsai"));
  // Skins glow above 1; the icon takes the hue at full strength.
  const engine::Rgba ember = Qel::ItemIcons::SkinColor("skin.ember");
  EXPECT_FLOAT_EQ(ember.r, 1.0f);
  EXPECT_NEAR(ember.g, 1.3f / 3.4f, 1e-5f);
  EXPECT_NEAR(ember.b, 0.3f / 3.4f, 1e-5f);
  EXPECT_EQ(Qel::ItemIcons::SkinColor("skin.nothing"), engine::Rgba::White());
}

}  // namespace
