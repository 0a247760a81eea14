// A zone map: the anchors' rows (fixed per zone, more rows past 15 levels), the web's threads, one
// node per level hung on pooled anchors that go back to their pool on release, the show of newly
// owned levels (a gem each, saved with the acknowledgement, once), the feedback question once every
// dream is found, and the presses that select a level, deselect it, or belong to the UI.
#include "collection/level_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_save.h"
#include "collection/dream_node.h"
#include "collection/level_zone_builder.h"
#include "collection/web_node.h"
#include "economy/catalog_item_definition.h"
#include "economy/currency_codes.h"
#include "economy/inventory.h"
#include "economy/owned_item.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/ui_image.h"
#include "level/blobs/level_thumbnails.h"
#include "level/effects/effect_builders.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "support/gl_window_rig.h"
#include "support/test_screen.h"
#include "support/xvfb_display.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_builders.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_generic.h"
#include "ui/ui_dialog_manager.h"
#include "util/entities/entity_manager.h"
#include "util/layers.h"
#include "util/localisation/localisation.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using State = LevelZone::State;

// Seconds and RunUntilDone turn seconds into frame counts with this step, so 0.7 s is 42 frames
// and the times in these tests hold only if the engine also advances a sixtieth of a second per
// Frame.
constexpr float DT = 1.0f / 60.0f;
constexpr const char* ZONE = "forest";
// SetUp asserts this against the catalog, so a change in the zone's number of levels stops each
// fixture test at once instead of shifting its indices.
constexpr int ZONE_LEVELS = 10;

// --- The layout -----------------------------------------------------------------------------------

std::set<std::pair<float, float>> AsSet(const std::vector<Vec2>& positions) {
  // Equal positions collapse in the set, so a set as large as the list proves that no two anchors
  // share a place. The coordinates are compared exactly, without a tolerance.
  std::set<std::pair<float, float>> set;
  for (Vec2 p : positions) set.insert({p.x, p.y});
  return set;
}

// Rows 5 apart centred on y = 0.8; in each row 1 to 3 anchors, 5 apart and centred on x = 0.
void ExpectGrid(const std::vector<Vec2>& positions, const std::vector<int>& rows, const std::string& what) {
  // The positions are expected row by row from the lowest y up, and from left to right within a
  // row. One index i runs on across the rows, so a single anchor out of order shows up in all that
  // follow it.
  const int r = static_cast<int>(rows.size());
  size_t i = 0;
  for (int row = 0; row < r; ++row) {
    const int count = rows[static_cast<size_t>(row)];
    ASSERT_GE(count, 1) << what;
    ASSERT_LE(count, LevelZone::MAX_PER_ROW) << what;
    // With four rows the factors are -1.5, -0.5, 0.5 and 1.5, which gives y = -6.7, -1.7, 3.3 and
    // 8.3. An odd number of rows puts its middle one exactly on 0.8.
    const float y = (static_cast<float>(row) - 0.5f * static_cast<float>(r - 1)) * 5.0f + 0.8f;
    for (int k = 0; k < count; ++k, ++i) {
      ASSERT_LT(i, positions.size()) << what;
      // The x below follows the same centring without an offset: two anchors stand at -2.5 and
      // 2.5, three at -5, 0 and 5.
      EXPECT_FLOAT_EQ(positions[i].y, y) << what << " row " << row;
      EXPECT_FLOAT_EQ(positions[i].x, (static_cast<float>(k) - 0.5f * static_cast<float>(count - 1)) * 5.0f)
          << what << " row " << row;
    }
  }
  // The loop only proves that there are enough positions; this also catches surplus ones after the
  // last row.
  EXPECT_EQ(i, positions.size()) << what;
  EXPECT_EQ(AsSet(positions).size(), positions.size()) << what << ": every anchor has a place of its own";
}

TEST(LevelZoneLayoutTest, LevelsFillRowsOfAtMostThreeFiveUnitsApart) {
  struct Case {
    const char* zone;
    int levels;
    int rows;
  };
  // The expected row counts fit levels / 1.5 rounded down, held to five rows up to 15 levels: 5
  // levels give 3 rows and 2 give 1, while 10 would give 6 and stay at 5.
  const Case cases[] = {{"forest", 6, 4}, {"ocean", 6, 4}, {"forest", 10, 5}, {"space", 15, 5},
                        {"dreams", 2, 1}, {"ember", 3, 2}, {"visions", 5, 3}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.zone) + " with " + std::to_string(c.levels);
    const std::vector<int> rows = LevelZone::RowCounts(c.zone, c.levels);
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows) << what;
    // The split over the rows may differ from zone to zone, so only its sum is fixed here;
    // ExpectGrid then checks the positions against whatever split came back.
    int total = 0;
    for (int n : rows) total += n;
    EXPECT_EQ(total, c.levels) << what;
    const std::vector<Vec2> positions = LevelZone::AnchorPositions(c.zone, c.levels);
    ExpectGrid(positions, rows, what);
    EXPECT_EQ(LevelZone::RowCounts(c.zone, c.levels), rows) << what << ": a zone always looks the same";
  }
  const std::vector<Vec2> six = LevelZone::AnchorPositions("forest", 6);
  // Six anchors reduce to the four heights of their rows. The set compares floats exactly, so the
  // layout's arithmetic must round to these very values.
  std::set<float> ys;
  for (Vec2 p : six) ys.insert(p.y);
  EXPECT_EQ(ys, (std::set<float>{-6.7f, -1.7f, 3.3f, 8.3f}));
  // Fifteen levels fill five rows of three completely, so this is the one split that can be
  // written down without knowing how a zone's rows are chosen.
  EXPECT_EQ(LevelZone::RowCounts("space", 15), (std::vector<int>{3, 3, 3, 3, 3}));
}

TEST(LevelZoneLayoutTest, AZoneWithoutLevelsHasNoAnchorAndASingleLevelSitsInTheMiddle) {
  EXPECT_TRUE(LevelZone::AnchorPositions("forest", 0).empty());
  // One row of one anchor makes both centring terms zero, which leaves only the 0.8 offset of the
  // whole map.
  const std::vector<Vec2> one = LevelZone::AnchorPositions("forest", 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0].x, 0.0f);
  EXPECT_FLOAT_EQ(one[0].y, 0.8f);
}

TEST(LevelZoneLayoutTest, MoreThanFifteenLevelsAreLoggedAndGetMoreRows) {
  // The capture has to exist before the call whose message it should hold.
  engine::LogCapture log;
  const std::vector<int> rows = LevelZone::RowCounts("big", 16);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't fit all levels in zone: big"));
  EXPECT_EQ(rows.size(), 10u);  // 16 / 1.5
  ExpectGrid(LevelZone::AnchorPositions("big", 16), rows, "16 levels");
  // Cleared so that the count below belongs to the 15-level call alone: 15 is the last number that
  // fits without an error.
  log.Clear();
  LevelZone::RowCounts("space", 15);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Rows of 1, 3 and 2: the single anchor hangs from the middle one, the three join up, and the middle
// one of three is as near to both of the two above it.
TEST(LevelZoneLayoutTest, ThreadsJoinRowNeighboursAndTheNearestAnchorsOfTheNextRow) {
  // Anchors are numbered through the rows: 0, then 1 to 3, then 4 and 5, at x = 0, then -5, 0, 5,
  // then -2.5, 2.5. Anchor 1 is nearest to 4 and anchor 3 to 5, while anchor 2 is 2.5 from both
  // and gets two threads.
  const auto threads = LevelZone::WebThreads({1, 3, 2});
  const std::set<std::pair<int, int>> got(threads.begin(), threads.end());
  // The set would hide a repeated pair, so its size is compared with that of the list first.
  EXPECT_EQ(got.size(), threads.size()) << "no thread twice";
  EXPECT_EQ(got, (std::set<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 3}, {1, 4}, {2, 4}, {2, 5}, {3, 5}, {4, 5}}));
  EXPECT_TRUE(LevelZone::WebThreads({}).empty());
  EXPECT_TRUE(LevelZone::WebThreads({1}).empty());
}

// --- The map in a scene ---------------------------------------------------------------------------

// An engine stepped a frame at a time with the game's inventory (six zones of ten levels), its
// thumbnails, the game's UI root with its screens, a camera where the map is seen from, the pooled
// entities and the onboarding point "levelsCompleted".
class LevelZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Connects the test screen's touches to this engine before anything that listens for them is
    // built; Press relies on it.
    test_support::TestScreen::FeedTouches(eng);
    inventory = Inventory::Load(Inventory::RESOURCE_NAME, &save);
    // Needs the loaded inventory, since the thumbnails are registered for its levels. The unlock
    // tests later tell a revealed level from a locked one by these image names.
    LevelThumbnails::RegisterAll(*inventory, "");
    MakeUi();
    engine::SceneObject* cameraObject = engine::SceneObject::Create("camera");
    cameraObject->SetTag("MainCamera");
    // The nodes lie around z = 0, so the camera looks at them from 35 units away. ScreenOf uses
    // the same camera, which keeps computed presses and drawn nodes in agreement.
    cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -35.0f});
    camera = cameraObject->AddComponent<engine::Camera>();
    // Clears the UI layer's bit and keeps the rest, so this camera draws the map but not the UI.
    camera->SetCullingMask(~(1u << Qel::Layers::UI));
    EffectBuilders::RegisterFromAsset("entityManager");
    LevelZoneBuilder::RegisterBuilders();
    entities = Qel::Entities::EntityManager::LoadAsset("entityManager");
    ASSERT_NE(entities, nullptr);
    entities->Init(engine::SceneObject::Create("entityPools"));
    // The condition reads allFound when it is evaluated, not now, so a test can still set the flag
    // after SetUp.
    onboarding.RegisterOnboardingPoint(OnboardingTriggers::LEVELS_COMPLETED, [this] { return allFound; });
    onboarding.Init();
    levels = LevelIds(ZONE);
    ASSERT_EQ(static_cast<int>(levels.size()), ZONE_LEVELS);
  }
  void TearDown() override {
    // The zone goes first, while the entities, the UI and the inventory its context points to are
    // still alive.
    zone.reset();
    // The services are global and hold a raw pointer to this fixture's inventory; without the
    // reset the next test would start with a dangling one.
    Qel::ScreenServices::Get() = Qel::ScreenServices{};
  }

  void MakeUi() {
    // Set before the UI is built, so that screens which look up the inventory through the services
    // find this one.
    Qel::ScreenServices::Get().inventory = inventory.get();
    Qel::Ui::RegisterBuilders();
    engine::SceneObject* root = engine::Resources::Instantiate(Qel::UiBuilders::UI_ROOT);
    ui = root ? root->GetComponent<Qel::Ui>() : nullptr;
    ASSERT_NE(ui, nullptr);
    // Stands in for the app around the UI: always loaded, never on its way out, and a quit that
    // does nothing.
    Qel::QelUI::AppHooks hooks;
    hooks.isLoaded = [] { return true; };
    hooks.isInExitState = [] { return false; };
    hooks.quit = [] {};
    ui->SetAppHooks(hooks);
    ui->Init();
  }

  // Each callback only records that it was called, or with what, so a test can check what the zone
  // asked of its surroundings. The records belong to the fixture and keep adding up when one test
  // makes several zones.
  LevelZone::Context Context() {
    LevelZone::Context c;
    c.inventory = inventory.get();
    c.entities = entities.get();
    c.ui = ui;
    c.onboarding = &onboarding;
    c.nodeColor = {1.3f, 1.2f, 0.7f, 1.0f};
    c.cancelSwipe = [this] { ++swipesCancelled; };
    c.setPreview = [this](bool previewing) { previews.push_back(previewing); };
    c.setSelectedLevel = [this](const std::string& id) { selectedLevel = id; };
    c.onLevelUnlocked = [this] { ++unlockedCalls; };
    c.openFeedback = [this] { ++feedbackOpened; };
    // The order matters: the save is counted, then onSave looks at the state about to be written,
    // and only then is it written. The inventory is looked up through the fixture at each call, so
    // this also works after a test has loaded a new one.
    c.saveGame = [this] {
      ++saves;
      if (onSave) onSave();
      inventory->SaveNow();
    };
    return c;
  }
  LevelZone& MakeZone(State state = State::INTERACTIVE) {
    // The assignment destroys the zone of an earlier call before the new one is initialised, so a
    // test may call this in a loop. Levels are given to the player beforehand, because Init builds
    // the nodes from the inventory.
    zone = std::make_unique<LevelZone>(Context());
    zone->OnLevelSelected.Add([this](const Qel::CatalogItemDefinition* item) { selectedItems.push_back(item); });
    zone->Init(ZONE);
    zone->Show(0.0f, state);
    return *zone;
  }

  std::vector<std::string> LevelIds(const std::string& zoneId) {
    Inventory::CatalogItemSpan found;
    inventory->GetLevelsInZone(zoneId, found);
    std::vector<std::string> ids;
    for (const Qel::CatalogItemDefinition* item : found) ids.push_back(item->Id);
    return ids;
  }
  // An unseen level is owned but not acknowledged, which is what CoShowNewUnlocks looks for. A
  // seen one counts as already shown and earns no gem.
  void Own(const std::string& id, bool seen) {
    Qel::OwnedItem* item = inventory->AwardItem(id, 1);
    ASSERT_NE(item, nullptr) << id;
    if (seen) item->Acknowledge(Qel::AcknowledgeLevel::SEEN);
  }
  int Gems() const { return inventory->GetCurrency(Qel::CurrencyCodes::PREMIUM); }
  Qel::Entities::EntityPool& WebPool() {
    for (const auto& c : entities->EntityClasses())
      if (c && c->EntityId() == WebNode::ENTITY_ID) return c->GetPool();
    // A function that returns a reference can't use ASSERT, so the failure is recorded and some
    // pool is returned to let the test run on to its end.
    ADD_FAILURE() << "no webNode class";
    return entities->EntityClasses().front()->GetPool();
  }

  // One frame, then what the collection state does every frame.
  void Frame() {
    // The engine goes first so that the zone sees this frame's input in the same frame. Tests
    // without a fixture zone may call this too.
    eng.Frame();
    if (zone) zone->UpdateDreamscape();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Rounds up to whole frames, so 0.02 s takes 2. The small subtraction keeps a quotient such as
  // 9.0000004 from becoming 10 frames.
  void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds / DT - 1e-3f))); }
  void Press(Vec2 screen) {
    // Down and up go into separate frames, so the engine gets to handle each of them as a touch of
    // its own.
    engine::Input::PointerDown(0, screen, engine::TouchSource::Finger);
    Frame();
    engine::Input::PointerUp(0, screen);
    Frame();
  }
  Vec2 ScreenOf(Vec3 world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  bool RunUntilDone(engine::SequenceHandle& run, float maxSeconds = 20.0f) {
    // A sequence that has already ended costs no frame, and one that hangs is given up after
    // maxSeconds, by default about 1200 frames, with false as the result.
    for (int i = 0; i < static_cast<int>(maxSeconds / DT) && run.IsRunning(); ++i) Frame();
    return !run.IsRunning();
  }
  // The level at the first anchor of the top row: nothing lies above it.
  size_t TopIndex() const {
    const std::vector<Vec2> positions = LevelZone::AnchorPositions(ZONE, ZONE_LEVELS);
    size_t top = 0;
    // The strict comparison keeps the first of equal heights, hence the lowest index in the top
    // row.
    for (size_t i = 0; i < positions.size(); ++i)
      if (positions[i].y > positions[top].y) top = i;
    return top;
  }

  test_support::TestScreen display{540, 960};  // before everything that draws on it
  engine::Engine eng;
  // The save points to the store, and the inventory and the onboarding to the save. Members are
  // destroyed in reverse order, so each must stay declared before its users.
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save{store.get()};
  std::unique_ptr<Inventory> inventory;
  Qel::Ui* ui = nullptr;
  engine::Camera* camera = nullptr;
  std::unique_ptr<Qel::Entities::EntityManager> entities;
  Qel::OnboardingManager onboarding{"onboarding", &save};
  bool allFound = false;
  std::vector<std::string> levels;
  std::unique_ptr<LevelZone> zone;

  int swipesCancelled = 0, unlockedCalls = 0, feedbackOpened = 0, saves = 0;
  // Optional look at the state just before it is written; left empty, saveGame skips it.
  std::function<void()> onSave;
  std::vector<bool> previews;
  std::string selectedLevel;
  std::vector<const Qel::CatalogItemDefinition*> selectedItems;

 private:
};

TEST_F(LevelZoneTest, EachLevelHangsInCatalogOrderOnAPooledAnchorOfTheLayout) {
  LevelZone& map = MakeZone();
  engine::SceneObject* root = map.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), LevelZone::ROOT_NAME);
  EXPECT_EQ(map.ZoneId(), ZONE);
  const std::vector<Vec2> positions = LevelZone::AnchorPositions(ZONE, ZONE_LEVELS);
  ASSERT_EQ(map.DreamNodes().size(), levels.size());
  // For each level the chain is root, anchor, node. The node's world position equals the layout's,
  // so neither the root nor the anchor adds an offset of its own.
  for (size_t i = 0; i < levels.size(); ++i) {
    const DreamNode* node = map.DreamNodes()[i];
    EXPECT_EQ(node->Id(), levels[i]);
    engine::SceneObject* anchorObject = node->GetSceneObject()->Parent();
    ASSERT_NE(anchorObject, nullptr);
    const WebNode* anchor = anchorObject->GetComponent<WebNode>();
    ASSERT_NE(anchor, nullptr) << levels[i];
    EXPECT_TRUE(anchor->IsSpawned() && anchor->IsLevel());
    EXPECT_EQ(anchorObject->Parent(), root);
    const Vec3 at = node->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, positions[i].x) << levels[i];
    EXPECT_FLOAT_EQ(at.y, positions[i].y) << levels[i];
    EXPECT_EQ(map.FindNode(levels[i]), node);
  }
  EXPECT_EQ(map.FindNode("nowhere"), nullptr);
  EXPECT_EQ(entities->GetNumActiveEntities(LevelZone::WEB_NODE), ZONE_LEVELS);
  // The web: one thread per pair the layout joins, drawn behind the nodes.
  engine::SceneObject* web = root->Find("web");
  ASSERT_NE(web, nullptr);
  // The expected number comes from the same static functions the layout tests check, so it follows
  // the zone's own split into rows.
  EXPECT_EQ(static_cast<size_t>(web->ChildCount()),
            LevelZone::WebThreads(LevelZone::RowCounts(ZONE, ZONE_LEVELS)).size());
  const auto* thread = web->GetChild(0)->GetComponent<engine::LineRenderer>();
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->SortingLayer(), static_cast<int>(Qel::Layers::SortingLayerIds::Level));
  // Within one sorting layer the lower order is drawn first, which puts the threads behind the
  // nodes.
  EXPECT_LT(thread->SortingOrder(), map.DreamNodes()[0]->Sprite()->SortingOrder());
  EXPECT_EQ(map.Web(), web);
  map.Hide(0.0f);
  EXPECT_FALSE(web->ActiveSelf()) << "no threads left behind a hidden map";
  EXPECT_FALSE(map.DreamNodes()[0]->GetSceneObject()->ActiveSelf());
  map.Show(0.0f, State::INTERACTIVE);
  EXPECT_TRUE(web->ActiveSelf());
  // The bounds hold every node and the origin.
  const LevelZone::Bounds& b = map.GetBounds();
  // The box is given as centre and half size, so a point lies inside when its distance from the
  // centre is at most the extent on both axes.
  for (Vec2 p : positions) {
    EXPECT_LE(std::fabs(p.x - b.center.x), b.extents.x + 1e-4f);
    EXPECT_LE(std::fabs(p.y - b.center.y), b.extents.y + 1e-4f);
  }
}

// Destroying pooled anchors with the root would shrink the pool every time the zone changes.
TEST_F(LevelZoneTest, ReleaseReturnsTheAnchorsToTheirPoolAndDestroysTheRest) {
  Qel::Entities::EntityPool& pool = WebPool();
  // Active and waiting copies together are the pool's whole stock. It must stay the same however
  // often zones come and go.
  const int copies = pool.GetNumActive() + pool.GetNumInactive();
  EXPECT_EQ(copies, 15) << "as allocated";
  for (const char* next : {"forest", "ocean", "space"}) {
    // One zone object is reused for all three maps, as in a change of zone. In the first round
    // Release comes before any Init and must simply do nothing.
    if (!zone) zone = std::make_unique<LevelZone>(Context());
    zone->Release();
    zone->Init(next);
    // These references turn false once their object is destroyed, so they can be tested after the
    // release, where plain pointers could not.
    const engine::ObjectRef<DreamNode> node(zone->DreamNodes().front());
    const engine::ObjectRef<> root(zone->Root());
    zone->Release();
    // The destruction is given one frame to take effect before the references are checked.
    Frames(1);
    EXPECT_FALSE(root) << next;
    EXPECT_FALSE(node) << next << ": the nodes go with the root, not into the pool";
    EXPECT_EQ(entities->GetNumActiveEntities(LevelZone::WEB_NODE), 0) << next;
    EXPECT_EQ(pool.GetNumInactive(), copies) << next;
    // A dream node left hanging on its anchor would come back with it under the next zone, so each
    // waiting copy must have no children.
    for (int i = 0; i < pool.Container()->ChildCount(); ++i)
      EXPECT_EQ(pool.Container()->GetChild(i)->ChildCount(), 0) << next << ": an anchor goes home bare";
    // Leaves a live map behind, so the next round's first Release has real anchors to return, and
    // the count after the loop sees the last zone's ten.
    zone->Init(next);
  }
  EXPECT_EQ(entities->GetNumActiveEntities(LevelZone::WEB_NODE), ZONE_LEVELS);
  EXPECT_EQ(pool.GetNumActive() + pool.GetNumInactive(), copies);
}

// Without the game's pools (tools, tests) the anchors are plain objects that go with the root.
TEST_F(LevelZoneTest, WithoutPoolsTheAnchorsArePlainAndGoWithTheRoot) {
  LevelZone::Context c = Context();
  c.entities = nullptr;
  // A local zone, not the fixture's, so Frame does not update it and it is released by hand.
  LevelZone map(c);
  map.Init(ZONE);
  ASSERT_EQ(map.DreamNodes().size(), levels.size());
  const engine::ObjectRef<> anchor(map.DreamNodes()[0]->GetSceneObject()->Parent());
  ASSERT_TRUE(anchor);
  EXPECT_EQ(anchor->Parent(), map.Root());
  EXPECT_EQ(entities->GetNumActiveEntities(LevelZone::WEB_NODE), 0);
  map.Release();
  Frames(1);
  EXPECT_FALSE(anchor);
}

// --- The new levels' show --------------------------------------------------------------------------

struct UnlockCase {
  // At least 1 and at most 9, because the first of the zone's ten levels is already taken as seen.
  int fresh;        // levels owned since the zone was last shown
  float firstWait;  // seconds before the first one is revealed
};

class LevelZoneUnlockTest : public LevelZoneTest, public ::testing::WithParamInterface<UnlockCase> {};

// Each gem is saved with its acknowledgement, in one forced save, before the tally runs.
TEST_P(LevelZoneUnlockTest, EachNewLevelIsRevealedForOneGemAndSavedAsSeenOnce) {
  const UnlockCase c = GetParam();
  // A level seen earlier must neither be shown again nor pay a gem; with it in the zone, a payment
  // for every owned level would come out one too high.
  Own(levels[0], true);
  for (int i = 1; i <= c.fresh; ++i) Own(levels[static_cast<size_t>(i)], false);
  const int startGems = Gems();
  struct Saved {
    int gems;
    std::vector<bool> seen;
  };
  std::vector<Saved> saved;
  // Runs inside saveGame before the write, so each entry holds exactly what that save stores. It
  // reads the zone through the fixture, which is why it can be set before MakeZone.
  onSave = [&] {
    Saved s{Gems(), {}};
    for (int i = 1; i <= c.fresh; ++i) s.seen.push_back(!zone->FindNode(levels[static_cast<size_t>(i)])->NeedsAck());
    saved.push_back(s);
  };
  LevelZone& map = MakeZone(State::NON_INTERACTIVE);
  DreamNode* first = map.FindNode(levels[1]);
  ASSERT_EQ(first->ImageName(), LevelThumbnails::LOCKED_LEVEL) << "owned but unseen: still locked";

  // The sequence runs up to its first wait right here: the status bar is already up, and with two
  // new levels the first one is revealed before any frame has passed.
  engine::SequenceHandle run = engine::StartSequence(map.Root(), map.CoShowNewUnlocks(false));
  EXPECT_TRUE(ui->Status()->IsShowing());
  if (c.firstWait > 0.0f) {
    // Stops 0.1 s before the end of the pause, then steps 0.15 s, so the reveal must fall within
    // that narrow window.
    Seconds(c.firstWait - 0.1f);
    EXPECT_EQ(first->ImageName(), LevelThumbnails::LOCKED_LEVEL) << "the pause before a lone level";
    EXPECT_EQ(saves, 0);
    Seconds(0.15f);
  }
  EXPECT_EQ(first->ImageName(), LevelThumbnails::ThumbnailName(levels[1]));
  // Never a gem that is not saved yet: a game left during the tally neither loses it nor gets it again.
  bool tallied = false;
  for (int i = 0; i < 1200 && run.IsRunning(); ++i) {
    // Gem and save have to happen in the same step. At each frame the gems earned equal the saves
    // made, so leaving the game between two frames finds them in agreement.
    ASSERT_EQ(Gems() - startGems, saves) << "frame " << i;
    // The tally comes and goes during the run, so it is remembered rather than asked for at the
    // end.
    tallied = tallied || ui->Status()->IsTallying();
    Frame();
  }
  ASSERT_FALSE(run.IsRunning());
  EXPECT_TRUE(tallied) << "the status bar counts the gems";

  EXPECT_EQ(Gems(), startGems + c.fresh);
  ASSERT_EQ(saves, c.fresh);
  for (int k = 0; k < c.fresh; ++k) {
    // With two new levels the first save holds one more gem and seen = {true, false}, the second
    // two more gems and {true, true}.
    EXPECT_EQ(saved[static_cast<size_t>(k)].gems, startGems + k + 1) << "save " << k;
    for (int i = 0; i < c.fresh; ++i)
      EXPECT_EQ(saved[static_cast<size_t>(k)].seen[static_cast<size_t>(i)], i <= k) << "save " << k << ", level " << i;
  }
  // One call for the whole show, whether it revealed one level or two.
  EXPECT_EQ(unlockedCalls, 1);
  Seconds(1.0f);
  EXPECT_FALSE(ui->Status()->IsShowing());

  // After a restart the same levels come back acknowledged: no show and no gem.
  zone.reset();
  // Loading from the same save object plays the part of a restart. The zone was let go first
  // because its context points to the old inventory, and the services are pointed at the new one
  // next.
  inventory = Inventory::Load(Inventory::RESOURCE_NAME, &save);
  Qel::ScreenServices::Get().inventory = inventory.get();
  EXPECT_EQ(Gems(), startGems + c.fresh);
  LevelZone& again = MakeZone(State::NON_INTERACTIVE);
  EXPECT_EQ(again.FindNode(levels[1])->ImageName(), LevelThumbnails::ThumbnailName(levels[1]));
  engine::SequenceHandle rerun = engine::StartSequence(again.Root(), again.CoShowNewUnlocks(false));
  // Nothing is left to show, so the sequence ends within its own start.
  EXPECT_FALSE(rerun.IsRunning());
  EXPECT_EQ(Gems(), startGems + c.fresh);
  EXPECT_EQ(saves, c.fresh);
}

INSTANTIATE_TEST_SUITE_P(NewLevels, LevelZoneUnlockTest,
                         ::testing::Values(UnlockCase{2, 0.0f}, UnlockCase{1, LevelZone::SINGLE_UNLOCK_PAUSE}),
                         [](const ::testing::TestParamInfo<UnlockCase>& info) {
                           // Test names must differ within a suite. Any count other than 1 is
                           // called TwoLevels, so a further case needs a name of its own here.
                           return info.param.fresh == 1 ? std::string("OneLevel") : std::string("TwoLevels");
                         });

TEST_F(LevelZoneTest, WhenEveryDreamIsFoundThePlayerIsAskedForFeedbackOnce) {
  // Unseen on purpose, so the question has to come in a run that also has a level to reveal.
  Own(levels[0], false);
  allFound = true;
  LevelZone& map = MakeZone(State::NON_INTERACTIVE);
  engine::SequenceHandle run = engine::StartSequence(map.Root(), map.CoShowNewUnlocks(true));
  // Up, and taking its answer once its transition has finished.
  Qel::UIDialogGeneric* dialog = nullptr;
  for (int i = 0; i < 600; ++i) {
    Frame();
    dialog = dynamic_cast<Qel::UIDialogGeneric*>(ui->DialogManager()->CurrentDialog());
    // Both conditions matter: the click is sent only when the button accepts input and the dialog
    // has stopped moving.
    if (dialog && dialog->m_button0->Interactable() && !dialog->HasPendingTransitions()) break;
  }
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->m_title->Text(), Qel::Localisation::Localise("GAME/BETA_COMPLETE_TITLE"));
  EXPECT_TRUE(run.IsRunning()) << "waits for the answer";
  dialog->m_button0->OnPointerClick();
  ASSERT_TRUE(RunUntilDone(run, 5.0f));
  EXPECT_EQ(feedbackOpened, 1);
  EXPECT_TRUE(onboarding.HasTriggered(OnboardingTriggers::LEVELS_COMPLETED));
}

// --- Presses ---------------------------------------------------------------------------------------

TEST_F(LevelZoneTest, APressSelectsOnlyAnOwnedNodeWithinReach) {
  const size_t top = TopIndex();
  // Any index other than the top one will do, since no other level is owned in this test.
  const size_t lockedIndex = top == 0 ? 1 : 0;
  Own(levels[top], true);
  struct Case {
    const char* what;
    size_t node;
    float above;  // world units straight up from the node
    bool selects;
  };
  // Rows are 5 apart, so 2.5 up from a node is where the reach ends. The top row is used because
  // elsewhere that point would lie midway to the row above.
  const Case cases[] = {{"just within reach", top, 2.5f, true},
                        {"just beyond reach", top, 2.6f, false},
                        {"on a locked level", lockedIndex, 0.0f, false}};
  for (const Case& c : cases) {
    LevelZone& map = MakeZone();
    // Cleared after MakeZone, so that anything the replaced zone reports on its way out, perhaps
    // with a level still selected, does not count for this case.
    previews.clear();
    const Vec3 at = map.DreamNodes()[c.node]->GetTransform().Position() + Vec3{0.0f, c.above, 0.0f};
    Press(ScreenOf(at));
    EXPECT_EQ(map.SelectedNode() != nullptr, c.selects) << c.what;
    EXPECT_EQ(previews, c.selects ? std::vector<bool>{true} : std::vector<bool>{}) << c.what;
    EXPECT_EQ(swipesCancelled, c.selects ? 1 : 0) << c.what;
    swipesCancelled = 0;
  }
}

TEST_F(LevelZoneTest, TheSelectedLevelComesForwardWithItsNameAndAnyPressSendsItBack) {
  const size_t top = TopIndex();
  const std::string id = levels[top];
  Own(id, true);
  LevelZone& map = MakeZone();
  DreamNode* node = map.DreamNodes()[top];
  // Taken before the press, since the node leaves this place as soon as it is selected.
  const Vec3 home = node->GetTransform().Position();
  Press(ScreenOf(home));
  ASSERT_EQ(map.SelectedNode(), node);
  EXPECT_EQ(selectedLevel, id);
  ASSERT_EQ(selectedItems.size(), 1u);
  EXPECT_EQ(selectedItems[0], inventory->GetCatalogItemById(id));
  Seconds(0.7f);
  // The chosen node travels to the world origin, and the 0.7 s before this must be long enough for
  // the whole move.
  EXPECT_NEAR(Vec3::Distance(node->GetTransform().Position(), {0.0f, 0.0f, 0.0f}), 0.0f, 1e-4f);
  EXPECT_NEAR(node->GetTransform().LocalScale().x, DreamNode::SELECTED_SCALE, 1e-4f);
  std::string term = "LEVEL/" + id;
  // Localisation terms are in capitals, so an id of bonsai gives LEVEL/BONSAI. The parameter is
  // unsigned because toupper is undefined for negative values.
  std::transform(term.begin(), term.end(), term.begin(), [](unsigned char ch) { return std::toupper(ch); });
  ASSERT_TRUE(map.IsLabelShown());
  EXPECT_EQ(map.LabelText(), Qel::Localisation::Localise(term));
  // Without this the comparison above would also hold if both sides were just the bare term.
  EXPECT_NE(map.LabelText(), term) << "localised";
  const Vec3 label = map.Label()->GetTransform().Position();
  EXPECT_NEAR(label.x, 0.0f, 1e-4f);
  EXPECT_NEAR(label.y, LevelZone::LABEL_OFFSET_Y, 1e-4f);
  for (const DreamNode* other : map.DreamNodes())
    EXPECT_NEAR(other->Alpha(), other == node ? 1.0f : 0.0f, 1e-6f) << "the others fade out";

  // The nearest a node can be is (5, -9.2), about 4.1 units away and beyond the reach of 2.5, so
  // this press hits no level at all.
  Press(ScreenOf({8.0f, -12.0f, 0.0f}));  // anywhere
  EXPECT_EQ(map.SelectedNode(), nullptr);
  EXPECT_EQ(previews, (std::vector<bool>{true, false}));
  EXPECT_FALSE(map.IsLabelShown());
  Seconds(0.7f);
  EXPECT_NEAR(Vec3::Distance(node->GetTransform().Position(), home), 0.0f, 1e-4f);
  EXPECT_NEAR(node->GetTransform().LocalScale().x, DreamNode::UNSELECTED_SCALE, 1e-4f);
  for (const DreamNode* other : map.DreamNodes()) EXPECT_NEAR(other->Alpha(), 1.0f, 1e-6f);

  // A press on a locked level while one is shown only sends it back.
  Press(ScreenOf(home));
  ASSERT_EQ(map.SelectedNode(), node);
  const size_t lockedIndex = top == 0 ? 1 : 0;
  // Waits until the node has arrived, so the next press meets a level fully shown and not one
  // still on its way.
  Seconds(0.7f);
  Press(ScreenOf(map.DreamNodes()[lockedIndex]->GetTransform().Position()));
  EXPECT_EQ(map.SelectedNode(), nullptr);

  // A level still shown when its zone goes takes the screen out of its preview with it.
  Seconds(0.7f);
  Press(ScreenOf(home));
  ASSERT_EQ(map.SelectedNode(), node);
  // Only what Release reports is of interest from here: exactly one false, which ends the preview.
  previews.clear();
  map.Release();
  EXPECT_EQ(previews, std::vector<bool>{false});
  EXPECT_EQ(map.SelectedNode(), nullptr);
}

TEST_F(LevelZoneTest, PressesOnTheUiOrWhileNotInteractiveLeaveTheMapAlone) {
  const size_t top = TopIndex();
  Own(levels[top], true);
  LevelZone& map = MakeZone(State::NON_INTERACTIVE);
  // Computed once and used for all three presses on the level; it stays valid because nothing
  // moves until a level is selected.
  const Vec2 at = ScreenOf(map.DreamNodes()[top]->GetTransform().Position());
  Press(at);
  EXPECT_EQ(map.SelectedNode(), nullptr) << "not interactive";

  map.SetState(State::INTERACTIVE);
  Press(at);
  ASSERT_NE(map.SelectedNode(), nullptr);
  // A button over the map, as the screen's "Remember" button is while a level is shown.
  engine::SceneObject* button = Qel::BuildKit::FullScreen("remember", ui->ScreenCanvas()->GetSceneObject());
  // Fully transparent, yet it must still catch the touch: what counts is that UI lies under the
  // finger, not that it can be seen.
  button->AddComponent<engine::UiImage>()->SetColor(engine::Rgba::Clear());
  Frames(1);
  Press(at);
  // The same point sends a level back in the test above, so only the button over the map can
  // explain that it stays selected here.
  Press(ScreenOf({8.0f, -12.0f, 0.0f}));
  EXPECT_NE(map.SelectedNode(), nullptr) << "a press on a button is the button's";
  EXPECT_EQ(previews, std::vector<bool>{true});
}

// --- The picture -----------------------------------------------------------------------------------

class LevelZoneScreenshotTest : public LevelZoneTest {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    LevelZoneTest::SetUp();
    std::string error;
    // The window has the size of the test screen, so points from ScreenOf can be used as pixels of
    // the picture.
    ASSERT_TRUE(m_gl.Open(540, 960, &error)) << error;
  }
  void TearDown() override {
    m_gl.Close();
    LevelZoneTest::TearDown();
  }
  static float Brightness(engine::Rgba c) { return (c.r + c.g + c.b) / 3.0f; }
  float At(const engine::Image& shot, Vec3 world) const {
    const Vec2 s = ScreenOf(world);
    // Screen y counts from the bottom and image rows from the top: in a picture 960 high, y = 0 is
    // row 959.
    return Brightness(shot.ColorAt(static_cast<int>(s.x), 959 - static_cast<int>(s.y)));
  }
  // The brightest pixel of a box of half sizes (dx, dy) pixels around a world point.
  float Brightest(const engine::Image& shot, Vec3 world, int dx, int dy) const {
    const Vec2 s = ScreenOf(world);
    float best = 0.0f;
    // The offsets reach to both sides, so half sizes of 20 cover 41 by 41 pixels. The row
    // subtracts y for the same flip as in At.
    for (int y = -dy; y <= dy; ++y)
      for (int x = -dx; x <= dx; ++x)
        best = std::max(best, Brightness(shot.ColorAt(static_cast<int>(s.x) + x, 959 - static_cast<int>(s.y) - y)));
    return best;
  }

  test_support::GlWindowRig m_gl;
};

TEST_F(LevelZoneScreenshotTest, OwnedDreamsShowTheirPicturesLockedOnesGlowFaintlyAndTheChosenOneFillsTheView) {
  const size_t top = TopIndex();
  Own(levels[top], true);
  Own(levels[0], true);
  // Picks a level that is neither the first nor the top one, as those two are owned here.
  const size_t locked = top == 1 ? 2 : 1;
  LevelZone& map = MakeZone();
  Seconds(0.5f);
  const engine::Image shot = m_gl.Shoot(eng.GetScene(), "orbdream_level_zone");
  ASSERT_EQ(shot.width, 540);
  // A thumbnail may be dark at its very centre, so the brightest pixel of a box is taken; for the
  // dot below a single pixel is enough.
  for (size_t owned : {top, size_t{0}})
    EXPECT_GT(Brightest(shot, map.DreamNodes()[owned]->GetTransform().Position(), 20, 20), 0.3f) << levels[owned];
  const Vec3 dot = map.DreamNodes()[locked]->GetTransform().Position();
  EXPECT_GT(At(shot, dot), 0.3f) << "a locked dream is a small glowing dot";
  EXPECT_LT(At(shot, dot + Vec3{0.0f, 1.2f, 0.0f}), 0.15f) << "and only a dot";
  // The lowest row lies at -9.2, so this point is 7.8 units beneath it and clear of nodes and
  // threads.
  EXPECT_LT(At(shot, {0.0f, -17.0f, 0.0f}), 0.05f) << "below the web the view is dark";

  Press(ScreenOf(map.DreamNodes()[top]->GetTransform().Position()));
  ASSERT_NE(map.SelectedNode(), nullptr);
  Seconds(0.8f);
  const engine::Image chosen = m_gl.Shoot(eng.GetScene(), "orbdream_level_zone_chosen");
  EXPECT_GT(Brightest(chosen, {0.0f, 0.0f, 0.0f}, 40, 40), 0.6f) << "the chosen dream glows in the middle";
  // The box is wide and flat, 241 by 29 pixels, to fit a line of text whose letters may leave gaps
  // at any single point.
  EXPECT_GT(Brightest(chosen, {0.0f, LevelZone::LABEL_OFFSET_Y, 0.0f}, 120, 14), 0.5f) << "with its name below";
  // The same point was brighter than 0.3 in the first picture; its position was read before the
  // press, so both pictures are measured at one place.
  EXPECT_LT(At(chosen, dot), 0.15f) << "the others have faded";
}

}  // namespace
