// The item bar: a button per owned skin made from the template, new skins joining a second apart
// and counting as seen when they do, a tap equipping the skin, and a rebuild dropping what was
// still to come.
#include "ui/screens/ui_item_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/owned_item.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_image.h"
#include "screen_test_rig.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"

namespace {

using Qel::AcknowledgeLevel;
using Qel::UIButton;
using Qel::UiItemBar;

// A round icon button whose icon child carries the name the bar looks for.
UIButton* ItemButton(const std::string& name, engine::SceneObject* parent) {
  const engine::UiStyle& s = Qel::BuildKit::Style();
  UIButton* button = Qel::BuildKit::IconButton(name, parent, 100.0f, {}, s.buttonColor, "Sprites/star", s.textColor);
  // The kit calls the icon child "Icon". Renaming it is what lets IconOf, like the bar, find it by
  // BUTTON_ICON_NAME.
  button->GetSceneObject()->Find("Icon")->SetName(UiItemBar::BUTTON_ICON_NAME);
  return button;
}

class UiItemBarTest : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* o = Qel::BuildKit::Node("ItemBar", canvas->GetSceneObject(), {720.0f, 120.0f});
    // The bar is put together by hand: a template, and a factory that makes a new button on each
    // call. Init is left to the tests, as they choose the equippable type.
    bar = o->AddComponent<UiItemBar>();
    bar->m_buttonTemplate = ItemButton("Template", o);
    bar->m_buttonTemplate->GetSceneObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {-300.0f, 0.0f});
    bar->m_makeButton = [](engine::SceneObject* parent) { return ItemButton("Item", parent); };
    // The order of the awards is the order of the buttons after the default skin: ember is index 1
    // and tide index 2.
    inventory->AwardItem("skin.ember", 1);  // not seen yet, like skin.tide
    inventory->AwardItem("skin.tide", 1);
  }
  Qel::OwnedItem* Owned(const std::string& id) const { return inventory->GetOwnedItemById(id); }
  // One flag per button, in button order, so a single comparison checks which skins have joined so
  // far.
  std::vector<bool> Visible() const {
    std::vector<bool> shown;
    for (UIButton* b : bar->m_currentButtons) shown.push_back(b->GetSceneObject()->ActiveSelf());
    return shown;
  }
  std::string IconOf(size_t i) const {
    engine::SceneObject* icon = bar->m_currentButtons[i]->GetSceneObject()->Find(UiItemBar::BUTTON_ICON_NAME);
    return icon->GetComponent<engine::UiImage>()->SpriteName();
  }

  UiItemBar* bar = nullptr;
};

TEST_F(UiItemBarTest, InitHidesTheTemplate) {
  bar->Init(PlayerEquippables::SKIN);
  EXPECT_FALSE(bar->m_buttonTemplate->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(bar->m_equippableType, PlayerEquippables::SKIN);
}

TEST_F(UiItemBarTest, OwnedSkinsGetAButtonEachAndNewOnesJoinASecondApart) {
  bar->Init(PlayerEquippables::SKIN);
  bar->Show();
  // Fatal, because the icons are then read by index.
  ASSERT_EQ(bar->m_currentButtons.size(), 3u) << "the default skin and the two won";
  EXPECT_EQ(IconOf(0), "ItemIcons/skin.glow");
  EXPECT_EQ(IconOf(1), "ItemIcons/skin.ember");
  EXPECT_EQ(IconOf(2), "ItemIcons/skin.tide");
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));

  // Frames run at 60 a second. The checks fall at 54, 63 and 123 frames, just before and after the
  // first reveal at 1 s and just after the second at 2 s. A skin still hidden must still be
  // unacknowledged, so building its button does not count as seeing it.
  Frames(54);  // 0.9 s
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Owned("skin.ember")->GetAckLevel(), AcknowledgeLevel::NONE);
  Frames(9);  // 1.05 s
  EXPECT_EQ(Visible(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Owned("skin.ember")->GetAckLevel(), AcknowledgeLevel::SEEN);
  EXPECT_EQ(Owned("skin.tide")->GetAckLevel(), AcknowledgeLevel::NONE);
  Frames(60);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Owned("skin.tide")->GetAckLevel(), AcknowledgeLevel::SEEN);
}

TEST_F(UiItemBarTest, RebuildingDropsTheOldButtonsAndTheRevealsStillToCome) {
  bar->Init(PlayerEquippables::SKIN);
  bar->Show();
  // A copy, because the second Show puts new buttons into m_currentButtons.
  const std::vector<UIButton*> first = bar->m_currentButtons;
  Frames(30);
  bar->Show();
  // Checked before another frame runs, while the old buttons are marked for destruction but can
  // still be read.
  for (UIButton* b : first) EXPECT_TRUE(b->GetSceneObject()->IsDestroyPending());
  // At frame 63 a reveal left from the first build would have marked ember as seen, while the
  // second build's is not due until frame 90. The 30 frames after that bring it to 1.05 s of its
  // own.
  Frames(33);  // 1.05 s after the first build, 0.55 s after the second
  EXPECT_EQ(Owned("skin.ember")->GetAckLevel(), AcknowledgeLevel::NONE) << "the first build's reveal was dropped";
  Frames(30);
  EXPECT_EQ(Owned("skin.ember")->GetAckLevel(), AcknowledgeLevel::SEEN);
}

TEST_F(UiItemBarTest, ATapEquipsTheSkinAndAThemeBarAppliesItToo) {
  std::vector<std::string> applied;
  bar->m_applyTheme = [&](Qel::OwnedItem* item) { applied.push_back(item->Id); };
  bar->Init(PlayerEquippables::SKIN);
  bar->Show();
  ASSERT_EQ(bar->m_currentButtons.size(), 3u);
  // Clicked directly, since no frame has run and this skin's button is still waiting for its
  // reveal.
  bar->m_currentButtons[2]->OnPointerClick();
  EXPECT_EQ(inventory->GetEquippedItemInSet("skin")->Id, "skin.tide");
  EXPECT_TRUE(applied.empty()) << "a skin bar applies no theme";

  bar->Init(PlayerEquippables::THEME);
  bar->Show();
  // The same bar, now set up for themes, still lists the skins here, so index 1 is ember. The
  // click must both equip it and call m_applyTheme exactly once.
  bar->m_currentButtons[1]->OnPointerClick();
  EXPECT_EQ(inventory->GetEquippedItemInSet("skin")->Id, "skin.ember");
  EXPECT_EQ(applied, (std::vector<std::string>{"skin.ember"}));
}

}  // namespace
