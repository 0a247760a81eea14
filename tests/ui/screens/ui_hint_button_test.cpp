// Hint buttons: hints hidden when given, one shown at a time with the button's surfaces lifted onto
// the hint layer and put back after, numbers the button does not have, and the UI root's button
// hints over them (the "Missing hint" error, and a click putting a shown hint away).
#include "ui/screens/ui_hint_button.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/canvas.h"
#include "ui/screens/ui.h"
#include "util/layers.h"

namespace {

using Qel::UIHintButton;
using Sorting = Qel::Layers::SortingLayerIds;

// Checks a hint button alone and then through the UI root, on a button that has one canvas of its
// own, one inside hint 0, and an empty slot 1. Showing a hint moves those canvases from the Ui
// sorting layer to UiHints and notes the layer they came from, and hiding moves them back. The
// tests read this from the hints' active flags and the canvases' layers. The UI root also puts a
// canvas on the button itself, which has to be gone again after a press.
constexpr int UI_LAYER = static_cast<int>(Sorting::Ui);
constexpr int HINT_LAYER = static_cast<int>(Sorting::UiHints);

class UIHintButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject* o = engine::SceneObject::Create("ShopButton");
    button = o->AddComponent<UIHintButton>();
    // This canvas lies outside the hints and hintSurface lies inside one, so the layer checks
    // cover both places.
    glow = Surface("Glow", o);
    hint0 = engine::SceneObject::Create("Hint0", o);
    hintSurface = Surface("Surface", hint0);
    hint2 = engine::SceneObject::Create("Hint2", o);
    button->SetHints({hint0, nullptr, hint2});  // slot 1 left empty
  }
  // A nested canvas on the Ui layer, as a button's glow or a hint's arrow might draw on.
  static engine::Canvas* Surface(const std::string& name, engine::SceneObject* parent) {
    auto* canvas = engine::SceneObject::Create(name, parent)->AddComponent<engine::Canvas>();
    canvas->SetSortingLayer(UI_LAYER);
    return canvas;
  }
  // Counts the two filled slots; a result of 2 would mean that two hints show at once.
  int ShownHints() const { return (hint0->ActiveSelf() ? 1 : 0) + (hint2->ActiveSelf() ? 1 : 0); }

  engine::Engine m_engine;
  UIHintButton* button = nullptr;
  engine::Canvas* glow = nullptr;
  engine::Canvas* hintSurface = nullptr;
  engine::SceneObject* hint0 = nullptr;
  engine::SceneObject* hint2 = nullptr;
};

TEST_F(UIHintButtonTest, HintsAreHiddenWhenGiven) {
  EXPECT_EQ(ShownHints(), 0);
  // The empty slot is kept, so a hint's number stays its position in the list: hint 2 is still
  // number 2.
  EXPECT_EQ(button->Hints().size(), 3u);
  EXPECT_FALSE(button->HasOriginalLayer());
}

TEST_F(UIHintButtonTest, ShowingAHintLiftsEverySurfaceOntoTheHintLayerAndHidingPutsThemBack) {
  button->ShowHint(2);
  EXPECT_TRUE(hint2->ActiveSelf());
  EXPECT_FALSE(hint0->ActiveSelf());
  EXPECT_EQ(glow->SortingLayer(), HINT_LAYER);
  EXPECT_EQ(hintSurface->SortingLayer(), HINT_LAYER) << "hidden hints go along, ready to be shown";
  ASSERT_TRUE(button->HasOriginalLayer());
  EXPECT_EQ(button->OriginalLayer(), UI_LAYER);

  button->ShowHint(0);  // a second hint: the layer noted the first time stays
  // The surfaces are already on the hint layer by now. Noting their layer again would store
  // UiHints, and hiding would then leave them there.
  EXPECT_EQ(button->OriginalLayer(), UI_LAYER);
  button->HideHint();
  EXPECT_EQ(ShownHints(), 0);
  EXPECT_EQ(glow->SortingLayer(), UI_LAYER);
  EXPECT_EQ(hintSurface->SortingLayer(), UI_LAYER);
}

TEST_F(UIHintButtonTest, AButtonWithoutSurfacesShowsItsHintAndNotesNoLayer) {
  engine::SceneObject* bare = engine::SceneObject::Create("Bare");
  auto* plain = bare->AddComponent<UIHintButton>();
  engine::SceneObject* hint = engine::SceneObject::Create("Hint", bare);
  plain->SetHints({hint});
  plain->ShowHint(0);
  EXPECT_TRUE(hint->ActiveSelf());
  // With no canvas below the button there is no layer to note, and HideHint has to work without
  // one.
  EXPECT_FALSE(plain->HasOriginalLayer());
  plain->HideHint();
  EXPECT_FALSE(hint->ActiveSelf());
}

class UIHintButtonMissingTest : public UIHintButtonTest, public ::testing::WithParamInterface<int> {};

TEST_P(UIHintButtonMissingTest, ANumberTheButtonDoesNotHaveChangesNothing) {
  button->ShowHint(GetParam());
  EXPECT_EQ(ShownHints(), 0);
  EXPECT_EQ(glow->SortingLayer(), UI_LAYER);
  EXPECT_FALSE(button->HasOriginalLayer());
}

// One number before the first slot, the empty slot, and one past the end of the three slots.
INSTANTIATE_TEST_SUITE_P(Numbers, UIHintButtonMissingTest, ::testing::Values(-1, 1, 3));

TEST_F(UIHintButtonTest, TheUiRootLogsAMissingHintAndShowsNothing) {
  auto* ui = engine::SceneObject::Create("Ui")->AddComponent<Qel::Ui>();
  engine::LogCapture log;
  ui->ShowButtonHint(button, "shop", 1);
  // Slot 1 exists but is empty and 7 is past the end, yet both end in the same error, which names
  // the button's object and not the "shop" passed in.
  ui->ShowButtonHint(button, "shop", 7);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing hint 1 on ShopButton"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing hint 7 on ShopButton"));
  EXPECT_EQ(ShownHints(), 0);
  EXPECT_EQ(button->GetSceneObject()->GetComponent<engine::Canvas>(), nullptr) << "not lifted";
}

TEST_F(UIHintButtonTest, AHintShownByTheUiRootGoesAwayWhenTheButtonIsPressed) {
  auto* ui = engine::SceneObject::Create("Ui")->AddComponent<Qel::Ui>();
  ui->ShowButtonHint(button, "shop", 0);
  EXPECT_TRUE(hint0->ActiveSelf());
  // The button starts without a canvas of its own, so finding one here shows that the UI root
  // added it to lift the button along with its surfaces.
  auto* lift = button->GetSceneObject()->GetComponent<engine::Canvas>();
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(lift->SortingLayer(), HINT_LAYER);
  EXPECT_EQ(glow->SortingLayer(), HINT_LAYER);
  button->OnPointerClick();
  // A frame runs before the checks so that the removal of the added canvas can take effect.
  m_engine.Frame();
  EXPECT_EQ(ShownHints(), 0);
  EXPECT_EQ(glow->SortingLayer(), UI_LAYER);
  EXPECT_EQ(button->GetSceneObject()->GetComponent<engine::Canvas>(), nullptr);
}

}  // namespace
