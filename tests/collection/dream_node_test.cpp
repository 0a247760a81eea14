// A level node on the zone map: which image it shows for an owned, a new and a locked level, how
// brightness becomes the sprite's HDR colour, the unlock's flash, acknowledging, coming forward
// when selected and going home, and its fades.
#include "collection/dream_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/game_save.h"
#include "collection/level_zone_builder.h"
#include "economy/inventory.h"
#include "economy/owned_item.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "level/blobs/level_thumbnails.h"

namespace {

using engine::Rgba;
using engine::Vec3;

// Seconds divides by this step to get a frame count, so the timings below hold only while one
// Frame advances the engine by the same amount.
constexpr float DT = 1.0f / 60.0f;
// Differs from white in red, green and blue, so a locked node's tint cannot pass for the white of
// a thumbnail.
const Rgba NODE_COLOR{1.3f, 1.2f, 0.7f, 1.0f};
// Away from HOME on all three axes, so a move that leaves out x or y, or wrongly takes z, shows up
// in the selection test.
const Vec3 CAMERA_AT{3.0f, -2.0f, -35.0f};

// Declaration order matters here: save is built from store, and inventory is loaded with a pointer
// to save. Destruction runs in reverse, so inventory goes first and eng, declared first, outlives
// them all.
class DreamNodeTest : public ::testing::Test {
 protected:
  // The asset root is set before anything is loaded, the thumbnails are registered from the loaded
  // inventory, and the builders are registered before Make asks for the node prefab.
  void SetUp() override {
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    inventory = Inventory::Load(Inventory::RESOURCE_NAME, &save);
    LevelThumbnails::RegisterAll(*inventory, "");
    LevelZoneBuilder::RegisterBuilders();
    engine::SceneObject* cameraObject = engine::SceneObject::Create("camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition(CAMERA_AT);
    cameraObject->AddComponent<engine::Camera>();
    anchor = engine::SceneObject::Create("anchor");
    anchor->GetTransform().SetPosition(HOME);
  }

  // A node from the prefab, hung on the anchor and set up for `levelId`.
  DreamNode* Make(const std::string& levelId) {
    engine::SceneObject* o = engine::Resources::Instantiate(LevelZoneBuilder::DREAM_NODE_PREFAB, anchor);
    DreamNode* node = o ? o->GetComponent<DreamNode>() : nullptr;
    EXPECT_NE(node, nullptr);
    if (!node) return nullptr;
    // Set before Init, so that the inventory and the locked colour are already in place when the
    // node chooses its look.
    node->SetContext({inventory.get(), nullptr, NODE_COLOR});
    // The catalog also knows levels the player does not own: "fern" gets a valid item here
    // although no test awards it.
    node->Init(inventory->GetCatalogItemById(levelId));
    return node;
  }
  // Call it before Make, as the tests do, so the node finds the level already owned. The inventory
  // keeps the item; the returned pointer is only borrowed.
  Qel::OwnedItem* Own(const std::string& levelId, bool seen) {
    Qel::OwnedItem* item = inventory->AwardItem(levelId, 1);
    if (item && seen) item->Acknowledge(Qel::AcknowledgeLevel::SEEN);
    return item;
  }
  void Seconds(float seconds) {
    // Rounds up to whole frames. The small subtraction keeps float noise from adding one: 0.25 s
    // is 15 frames, even if the division gives slightly more than 15.
    for (int i = 0; i < static_cast<int>(std::ceil(seconds / DT - 1e-3f)); ++i) eng.Frame();
  }
  static void ExpectColor(Rgba actual, Rgba expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
  }

  static constexpr Vec3 HOME{-5.0f, 3.3f, 0.0f};
  engine::Engine eng;
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save{store.get()};
  std::unique_ptr<Inventory> inventory;
  engine::SceneObject* anchor = nullptr;
};

// "acorn" is the case in between: owned, so discovered, but not yet seen, so it keeps the locked
// dot until DoUnlock runs.
TEST_F(DreamNodeTest, AnOwnedSeenLevelShowsItsThumbnailAndEveryOtherLevelALockedDot) {
  Own("bonsai", true);
  Own("acorn", false);
  struct Case {
    const char* level;
    bool discovered, needsAck, thumbnail;
  };
  const Case cases[] = {{"bonsai", true, false, true}, {"acorn", true, true, false}, {"fern", false, false, false}};
  for (const Case& c : cases) {
    DreamNode* node = Make(c.level);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Id(), c.level);
    EXPECT_EQ(node->IsDiscovered(), c.discovered) << c.level;
    EXPECT_EQ(node->NeedsAck(), c.needsAck) << c.level;
    EXPECT_FALSE(node->GetSceneObject()->ActiveSelf()) << "hidden until shown";
    EXPECT_EQ(node->Alpha(), 0.0f);
    if (c.thumbnail) {
      EXPECT_EQ(node->ImageName(), LevelThumbnails::ThumbnailName(c.level));
      EXPECT_EQ(node->ImageScale(), 1.0f);
      ExpectColor(node->Tint(), Rgba::White(), c.level);
    } else {
      EXPECT_EQ(node->ImageName(), LevelThumbnails::LOCKED_LEVEL) << c.level;
      // A locked dot's size is only held to a range, while a thumbnail must be exactly 1.
      EXPECT_GE(node->ImageScale(), DreamNode::LOCKED_MIN_SCALE) << c.level;
      EXPECT_LE(node->ImageScale(), DreamNode::LOCKED_MAX_SCALE) << c.level;
      ExpectColor(node->Tint(), NODE_COLOR, c.level);
    }
    EXPECT_EQ(node->Sprite()->GetTexture(), engine::TextureLibrary::Get(node->ImageName()));
  }
}

// Instantiates the prefab directly because Make always sets a context and looks up a level; here
// Init gets null with no context set.
TEST_F(DreamNodeTest, ANodeWithoutALevelHasNoIdAndNoImage) {
  engine::SceneObject* o = engine::Resources::Instantiate(LevelZoneBuilder::DREAM_NODE_PREFAB, anchor);
  DreamNode* node = o->GetComponent<DreamNode>();
  node->Init(nullptr);
  EXPECT_FALSE(node->Id().has_value());
  EXPECT_FALSE(node->IsDiscovered());
  EXPECT_EQ(node->Sprite()->GetTexture(), nullptr);
}

// At rest (3) the picture keeps its own colours; above it the colour goes past 1 and blooms.
TEST_F(DreamNodeTest, BrightnessScalesTheTintByItsShareOfTheRestingBrightness) {
  Own("bonsai", true);
  DreamNode* owned = Make("bonsai");
  DreamNode* locked = Make("fern");
  // Showing with no fade puts the opacity at 1 at once, which the expected alpha below relies on.
  owned->Show(0.0f);
  locked->Show(0.0f);
  struct Case {
    float brightness, gain;
  };
  // The gain is brightness over 3. At 8 the locked node's red becomes 1.3 * 8 / 3, about 3.47; at
  // 1.5 it is 0.65. Alpha is not scaled.
  const Case cases[] = {{3.0f, 1.0f}, {8.0f, 8.0f / 3.0f}, {0.0f, 0.0f}, {1.5f, 0.5f}};
  for (const Case& c : cases) {
    for (DreamNode* node : {owned, locked}) {
      node->SetBrightness(c.brightness);
      const Rgba t = node->Tint();
      ExpectColor(node->Sprite()->Color(), {t.r * c.gain, t.g * c.gain, t.b * c.gain, 1.0f},
                  *node->Id() + " at " + std::to_string(c.brightness));
    }
  }
  // Brightness is still 1.5 from the last case, so an alpha of exactly 0.25 shows that the gain
  // leaves opacity alone.
  owned->SetAlpha(0.25f);
  EXPECT_NEAR(owned->Sprite()->Color().a, 0.25f, 1e-6f);
}

TEST_F(DreamNodeTest, TheUnlockFlashesPastRestThenSettlesOnTheThumbnail) {
  Qel::OwnedItem* item = Own("acorn", false);
  DreamNode* node = Make("acorn");
  node->Show(0.0f);
  ASSERT_EQ(node->ImageName(), LevelThumbnails::LOCKED_LEVEL);
  node->DoUnlock();
  EXPECT_EQ(node->Brightness(), 0.0f);
  EXPECT_EQ(node->ImageName(), LevelThumbnails::ThumbnailName("acorn"));
  EXPECT_EQ(node->ImageScale(), 1.0f);
  ExpectColor(node->Tint(), Rgba::White(), "unlocked");
  float peak = 0.0f;
  // 70 frames are about 1.17 s, which must cover the whole curve, or the check for the resting
  // value fails. The peak is sampled every frame because the overshoot is gone by the end.
  for (int frame = 0; frame < 70; ++frame) {
    eng.Frame();
    peak = std::max(peak, node->Brightness());
  }
  // An overshoot of 20 takes the curve to about 3.7 times its end before it settles.
  EXPECT_GT(peak, 3.0f * DreamNode::UNSELECTED_BRIGHTNESS);
  EXPECT_NEAR(node->Brightness(), DreamNode::UNSELECTED_BRIGHTNESS, 1e-4f);
  EXPECT_TRUE(node->NeedsAck()) << "the unlock alone acknowledges nothing";
  node->AcknowledgeSeen();
  EXPECT_EQ(item->GetAckLevel(), Qel::AcknowledgeLevel::SEEN);
  EXPECT_FALSE(node->NeedsAck());
}

// USED ranks above SEEN, so marking the node seen must leave it as it is. For an unowned level the
// call must do nothing, not even create an owned item.
TEST_F(DreamNodeTest, AcknowledgingNeverLowersALevelAndALockedNodeHasNothingToAcknowledge) {
  Qel::OwnedItem* item = Own("bonsai", false);
  item->Acknowledge(Qel::AcknowledgeLevel::USED);
  Make("bonsai")->AcknowledgeSeen();
  EXPECT_EQ(item->GetAckLevel(), Qel::AcknowledgeLevel::USED);
  DreamNode* locked = Make("fern");
  locked->AcknowledgeSeen();
  EXPECT_EQ(inventory->GetOwnedItemById("fern"), nullptr);
}

TEST_F(DreamNodeTest, SelectedTheNodeComesToTheCameraAtThreeAndAHalfTimesAndGoesHomeAfter) {
  Own("bonsai", true);
  DreamNode* node = Make("bonsai");
  node->Show(0.0f);
  // A reference, so each later read sees the transform as the animation has left it.
  const engine::Transform& t = node->GetTransform();
  EXPECT_EQ(node->StartPos(), HOME);
  EXPECT_NEAR(t.LocalScale().x, DreamNode::UNSELECTED_SCALE, 1e-6f);

  node->SetSelected(true, true);
  EXPECT_EQ(node->Brightness(), DreamNode::SELECTED_BRIGHTNESS);
  Seconds(0.3f);
  EXPECT_GT(t.LocalScale().x, 2.0f) << "on its way";
  // Together with the 0.3 s above this makes 39 frames, by which the move must have ended.
  Seconds(0.35f);
  EXPECT_NEAR(t.Position().x, CAMERA_AT.x, 1e-4f);
  EXPECT_NEAR(t.Position().y, CAMERA_AT.y, 1e-4f);
  // Only x and y come from the camera; the node stays at its own depth of 0 rather than going to
  // -35.
  EXPECT_NEAR(t.Position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(t.LocalScale().x, DreamNode::SELECTED_SCALE, 1e-4f);

  node->SetSelected(false, true);
  EXPECT_EQ(node->Brightness(), DreamNode::UNSELECTED_BRIGHTNESS);
  Seconds(0.65f);
  EXPECT_NEAR(Vec3::Distance(t.Position(), HOME), 0.0f, 1e-4f);
  EXPECT_NEAR(t.LocalScale().x, DreamNode::UNSELECTED_SCALE, 1e-4f);
  EXPECT_EQ(node->StartPos(), HOME) << "home is kept, not taken again";

  // Without the animation it is there at once, and a later placement wins over a running move.
  node->SetSelected(true, true);
  // No frame runs between the two calls, so the animated move has been started but not finished
  // when the node is placed at home.
  node->SetSelected(false, false);
  EXPECT_EQ(t.Position(), HOME);
  // Longer than the move takes, so a move left running would have carried the node off to the
  // camera's x and y by now.
  Seconds(0.7f);
  EXPECT_NEAR(Vec3::Distance(t.Position(), HOME), 0.0f, 1e-6f);
}

TEST_F(DreamNodeTest, ShowFadesInAndHideFadesOutThenHidesTheNode) {
  Own("bonsai", true);
  DreamNode* node = Make("bonsai");
  node->Show(0.5f);
  EXPECT_TRUE(node->GetSceneObject()->ActiveSelf());
  // Halfway through the fade, 15 of 30 frames; the wide bounds leave room for easing.
  Seconds(0.25f);
  EXPECT_GT(node->Alpha(), 0.2f);
  EXPECT_LT(node->Alpha(), 0.8f);
  Seconds(0.3f);
  EXPECT_NEAR(node->Alpha(), 1.0f, 1e-6f);

  node->Hide(0.5f);
  Seconds(0.25f);
  EXPECT_TRUE(node->GetSceneObject()->ActiveSelf()) << "still fading";
  Seconds(0.3f);
  EXPECT_NEAR(node->Alpha(), 0.0f, 1e-6f);
  EXPECT_FALSE(node->GetSceneObject()->ActiveSelf());

  node->Show(0.0f);
  EXPECT_EQ(node->Alpha(), 1.0f) << "the sprite's own opacity at once";
  node->Hide(0.0f);
  // With no duration the node is deactivated within the call, without waiting for a frame.
  EXPECT_FALSE(node->GetSceneObject()->ActiveSelf());
}

}  // namespace
