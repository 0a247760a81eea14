// The entity manager: lookups that miss, spawns of the wrong kind, closest-entity search, templates,
// asset loading, the update pass, pre-warming and despawning objects that are no entities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/log.h"
#include "entity_test_kinds.h"
#include "support/temp_folder.h"

namespace {

using namespace entity_test;
using engine::LogLevel;
namespace fs = std::filesystem;

using Classes = std::vector<std::unique_ptr<EntityManager::EntityClass>>;

// Both classes have one entity allocated up front and grow by one. The tests look them up by the
// name of the object the builder makes, "ripple", not by the builder's own name
// "ManagerTest/ripple".
Classes RippleAndBurst() {
  RegisterKind<CountingEntity>("ManagerTest/ripple", "ripple");
  RegisterKind<OtherEntity>("ManagerTest/burst", "burst");
  Classes classes;
  classes.push_back(Class("ManagerTest/ripple"));
  classes.push_back(Class("ManagerTest/burst"));
  return classes;
}

// One class with two templates. WideTemplate derives from SizeTemplate, so SizedEntity takes both.
// The sizes 0.5 and 3 differ from SizedEntity's initial 0 and SizeTemplate's default 1, so a size
// read back tells which template was applied.
Classes SizedClass() {
  RegisterKind<SizedEntity>("ManagerTest/blob", "blob");
  RegisterTemplate<SizeTemplate>("ManagerTest/small", "small", 0.5f);
  RegisterTemplate<WideTemplate>("ManagerTest/wide", "wide", 3.0f);
  Classes classes;
  classes.push_back(Class("ManagerTest/blob", 1, 1, {"ManagerTest/small", "ManagerTest/wide"}));
  return classes;
}

TEST(EntityManagerTest, AnIdThatNamesNoClassGivesNothingAndSaysSo) {
  ManagerWorld w(RippleAndBurst());
  engine::LogCapture capture;
  EXPECT_EQ(w.manager.Spawn("nothing", "", {}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "nothing does not exist"));
  std::span<EntityBase* const> active;
  EXPECT_FALSE(w.manager.GetActiveEntities("nothing", active));
  EXPECT_TRUE(active.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Entity Does Not Exist in Manager"));
  EXPECT_EQ(w.manager.GetNumActiveEntities("nothing"), 0);
  EXPECT_EQ(w.manager.DoOnActiveEntities<EntityBase>("nothing", [](EntityBase*) {}), 0);
  EXPECT_EQ(w.manager.GetTemplateList("nothing"), nullptr);
  // The template is null, so the call has to stop at the missing class before it needs the
  // template.
  w.manager.AddEntityTemplate("nothing", nullptr);
  w.manager.RemoveEntityTemplate("nothing", "small");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "AddEntityTemplate: Missing entity class nothing"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "RemoveEntityTemplate: Missing entity class nothing"));
  w.manager.DespawnAllOfType("nothing");  // nothing to do, nothing to say
  // The single error is the one GetActiveEntities logged. Counting, visiting, listing templates
  // and despawning by an unknown id must add none, while a failed spawn is only a warning.
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(EntityManagerTest, ATypedSpawnOfAnotherKindGivesNoneAndPutsTheEntityBack) {
  ManagerWorld w(RippleAndBurst());
  engine::LogCapture capture;
  // The pool of "ripple" holds CountingEntity objects, so the typed spawn takes one, finds the
  // wrong kind and must return it. An entity left active would show in the count two lines below.
  EXPECT_EQ(w.manager.Spawn<OtherEntity>("ripple", "", {}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "EntityManager: Incorrect type trying to spawn "));
  EXPECT_EQ(w.manager.GetNumActiveEntities("ripple"), 0);
  // An unknown id fails before there is an entity whose type could be checked, hence a different
  // message from the one for a wrong kind.
  EXPECT_EQ(w.manager.Spawn<CountingEntity>("nowhere", "", {}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "EntityManager: Didnt spawn nowhere"));
  CountingEntity* ripple = w.manager.Spawn<CountingEntity>("ripple", "", {});
  ASSERT_NE(ripple, nullptr);
  EXPECT_TRUE(ripple->IsSpawned());
}

TEST(EntityManagerTest, ClosestActiveComparesSquaredDistanceStrictlyWithMinDist) {
  struct Case {
    std::vector<float> distances;  // along x from the query point, in spawn order
    // Compared with the squared distance, so 4.0 means a reach of 2 units.
    double minDist;
    std::optional<int> expected;   // index of the entity found
  };
  // At 1.9 the square is 3.61, below 4, so the entity is found; at 2.0 it is exactly 4 and is not.
  // With 1.0 and -1.0 both squares are 1, and the first spawned wins because a later one must be
  // strictly closer. With minDist 0.1, 0.5 gives 0.25 and misses while 0.2 gives 0.04 and is
  // found.
  const Case cases[] = {
      {{1.9f}, 4.0, 0},       {{2.0f}, 4.0, std::nullopt}, {{2.0f, 1.9f}, 4.0, 1},
      {{1.5f, 0.5f}, 4.0, 1}, {{1.0f, -1.0f}, 4.0, 0},     {{0.5f, 0.2f}, 0.1, 1},
      {{}, 4.0, std::nullopt}};
  for (const Case& c : cases) {
    // A new world for each case keeps entities of earlier cases out of the search.
    ManagerWorld w(RippleAndBurst());
    std::vector<EntityBase*> spawned;
    for (float d : c.distances) spawned.push_back(w.manager.Spawn("ripple", "", {10.0f + d, 20.0f, 0.0f}));
    CountingEntity* found = w.manager.GetClosestActiveOfType<CountingEntity>("ripple", {10, 20}, c.minDist);
    EntityBase* expected = c.expected ? spawned[*c.expected] : nullptr;
    EXPECT_EQ(found, expected) << "case with minDist " << c.minDist << " and " << c.distances.size() << " entities";
  }
}

TEST(EntityManagerTest, DoesTemplateExistOnUntemplatedAndTemplatedClasses) {
  Classes classes = RippleAndBurst();
  // The temporary list lives until the loop ends, so its owning pointers can be moved out one by
  // one.
  for (auto& c : SizedClass()) classes.push_back(std::move(c));
  ManagerWorld w(std::move(classes));
  struct Case {
    const char* classId;
    const char* templateName;
    bool exists;
  };
  // A class without templates exists only under the empty template name, and a templated one only
  // under the names of its templates. So "ripple" with "" is found but "blob" with "" is not.
  const Case cases[] = {{"ripple", "", true},  {"ripple", "small", false}, {"ripple", "x", false},
                        {"blob", "small", true}, {"blob", "wide", true},   {"blob", "", false},
                        {"blob", "huge", false}, {"nothing", "", false}};
  for (const Case& c : cases)
    EXPECT_EQ(w.manager.DoesEntityExist(c.classId, c.templateName), c.exists) << c.classId << " / " << c.templateName;
}

TEST(EntityManagerTest, ATemplatedClassSpawnsWithTheNamedTemplate) {
  ManagerWorld w(SizedClass());
  engine::LogCapture capture;
  auto* small = w.manager.Spawn<SizedEntity>("blob", "small", {});
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->size, 0.5f);
  EXPECT_EQ(w.manager.Spawn("blob", "huge", {}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Spawning blob Missing Template huge"));

  auto* wide = w.manager.GetTemplate<WideTemplate>("blob", "wide");
  ASSERT_NE(wide, nullptr);
  // The name matches, but the typed lookup also checks the component's type and gives null when it
  // does not fit.
  EXPECT_EQ(w.manager.GetTemplate<WideTemplate>("blob", "small"), nullptr);  // a SizeTemplate only
  // No class id is passed here: the manager finds the class from the type of the template.
  auto* byTemplate = w.manager.Spawn<SizedEntity>(w.manager.GetTemplate<SizeTemplate>("blob", "small"), {1, 1, 0});
  ASSERT_NE(byTemplate, nullptr);
  EXPECT_EQ(byTemplate->Template()->Id(), "small");
  // The class is entered under SizeTemplate: a WideTemplate finds it by derivation only.
  EXPECT_EQ(w.manager.Spawn(wide, {}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "wide does not exist"));
  // Unlike the spawn above, this lookup does find the class for a derived template, so the two
  // must not be taken as interchangeable.
  EXPECT_EQ(w.manager.GetClassByTemplate(wide), ClassOf(w.manager, "blob"));
  EXPECT_EQ(w.manager.GetClassByEntity(small), ClassOf(w.manager, "blob"));
  EXPECT_EQ(w.manager.GetTemplateList("blob")->size(), 2u);
  EXPECT_TRUE(ClassOf(w.manager, "blob")->HasTemplate(wide));
}

TEST(EntityManagerTest, TemplatesAddedAtRunTimeAreLookedUpButNotListed) {
  ManagerWorld w(SizedClass());
  engine::SceneObject* o = engine::SceneObject::Create("giant");
  auto* giant = o->AddComponent<SizeTemplate>();
  giant->size = 9.0f;
  // This template is made by hand rather than from the class's builder list, so the test calls
  // Init itself before handing it over.
  giant->Init();
  w.manager.AddEntityTemplate("blob", giant);
  EXPECT_TRUE(w.manager.DoesEntityExist("blob", "giant"));
  // Still the two configured templates: the list does not grow with a template added later,
  // although lookup by name and spawning accept it.
  EXPECT_EQ(w.manager.GetTemplateList("blob")->size(), 2u);
  EXPECT_EQ(w.manager.Spawn<SizedEntity>("blob", "giant", {})->size, 9.0f);
  w.manager.RemoveEntityTemplate("blob", "giant");
  EXPECT_FALSE(w.manager.DoesEntityExist("blob", "giant"));

  // A template of a type the kind does not take still spawns the entity, without a template.
  auto* tint = engine::SceneObject::Create("tint")->AddComponent<ColourTemplate>();
  tint->Init();
  w.manager.AddEntityTemplate("blob", tint);
  // Sends the "giant" entity back to the pool, so the next spawn can reuse an entity that has
  // already carried a template. The null Template() below then also shows that nothing is left
  // over from the earlier use.
  w.manager.DespawnAll();
  auto* untemplated = static_cast<SizedEntity*>(w.manager.Spawn("blob", "tint", {}));
  ASSERT_NE(untemplated, nullptr);
  EXPECT_TRUE(untemplated->IsSpawned());
  EXPECT_EQ(untemplated->Template(), nullptr);
  engine::LogCapture capture;
  // The object passed as the template carries no template component at all, which makes Init fail.
  // A template of the wrong type, as with "tint", only leaves the entity without one.
  EXPECT_FALSE(untemplated->Init(engine::SceneObject::Create("plain"), {}, engine::Quat::Identity(), {1, 1, 1}));
  EXPECT_TRUE(
      capture.Contains(LogLevel::Error, "Expected to find component of type EntityTemplateBase but found none"));
}

TEST(EntityManagerTest, TwoTemplatesOfOneNameInAClassAreAConfigurationError) {
  RegisterKind<SizedEntity>("ManagerTest/blob", "blob");
  RegisterTemplate<SizeTemplate>("ManagerTest/small", "small");
  Classes classes;
  // The same builder listed twice gives two templates named "small". Building the manager accepts
  // this; the clash is only found in Init, which throws.
  classes.push_back(Class("ManagerTest/blob", 1, 1, {"ManagerTest/small", "ManagerTest/small"}));
  // Declared before the manager so that it is destroyed after it, since locals go in reverse
  // order.
  engine::Engine e;
  EntityManager manager(std::move(classes));
  EXPECT_THROW(manager.Init(nullptr), std::runtime_error);
}

TEST(EntityManagerTest, TheUpdatePassReachesEveryActiveEntityEvenWhenOneDespawnsItself) {
  RegisterKind<TickingEntity>("ManagerTest/ticker", "ticker");
  RegisterKind<CountingEntity>("ManagerTest/ripple", "ripple");
  Classes classes;
  classes.push_back(Class("ManagerTest/ticker", 3));
  classes.push_back(Class("ManagerTest/ripple"));
  ManagerWorld w(std::move(classes));
  auto* first = static_cast<TickingEntity*>(w.manager.Spawn("ticker", "", {}));
  auto* second = static_cast<TickingEntity*>(w.manager.Spawn("ticker", "", {}));
  auto* third = static_cast<TickingEntity*>(w.manager.Spawn("ticker", "", {}));
  // Set after the spawn, because Initialize resets only the update count. The first entity then
  // leaves the active list in the middle of the second pass.
  first->despawnOnUpdate = 2;
  for (int i = 0; i < 3; ++i) w.manager.UpdateEntities();
  EXPECT_FALSE(first->IsSpawned());
  EXPECT_EQ(first->updates, 2);
  // Had the removal made the pass skip the next entity, one of the others would have ended with 2
  // updates instead of 3.
  EXPECT_EQ(second->updates, 3);
  EXPECT_EQ(third->updates, 3);
  w.manager.UpdateEntitiesFixed();  // kinds that do not take part are left alone
  w.manager.UpdateEntitiesLate();
  // The callback removes the entity being visited, so the walk has to cope with a shrinking list
  // and still count both remaining entities.
  EXPECT_EQ(w.manager.DoOnActiveEntities<TickingEntity>("ticker", [](TickingEntity* t) { t->Despawn(); }), 2);
  EXPECT_EQ(w.manager.GetNumActiveEntities("ticker"), 0);
}

TEST(EntityManagerTest, PreWarmingSpawnsEveryTemplateForOneFrame) {
  ManagerWorld w(SizedClass());
  // The sequence runs up to its first wait at once, so both entities are already active on the
  // next line, before a frame has passed.
  engine::StartSequence(w.manager.PreWarmEntities("blob", {4, 5}));
  std::span<EntityBase* const> active;
  ASSERT_TRUE(w.manager.GetActiveEntities("blob", active));
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[1]->Position(), engine::Vec2(4, 5));
  w.engine.Frame();
  EXPECT_EQ(w.manager.GetNumActiveEntities("blob"), 0);
  // One entity was allocated up front and two templates were spawned, so the pool grew by one and
  // now holds both.
  EXPECT_EQ(ClassOf(w.manager, "blob")->GetPool().GetNumInactive(), 2);
}

TEST(EntityManagerTest, DespawningAnObjectThatIsNoEntityLogsAndDestroysIt) {
  ManagerWorld w(RippleAndBurst());
  engine::SceneObject* stray = engine::SceneObject::Create("stray");
  engine::LogCapture capture;
  w.manager.Despawn(stray);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "EntityManager:Tried to Despawn a non BaseEntitystray"));
  // Destruction is only pending at this point, so the object can still be read.
  EXPECT_TRUE(stray->IsDestroyPending());
  w.manager.Despawn(nullptr);
  // Still one line, the one for the stray object: despawning null logs nothing.
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(EntityManagerTest, ShiftAllMovesActiveEntitiesInWorldSpace) {
  ManagerWorld w(RippleAndBurst());
  EntityBase* ripple = w.manager.Spawn("ripple", "", {1, 2, 0});
  EntityBase* burst = w.manager.Spawn("burst", "", {3, 4, 0});
  w.manager.ShiftAll({10, -10, 0});
  EXPECT_EQ(ripple->Position(), engine::Vec2(11, -8));
  EXPECT_EQ(burst->Position(), engine::Vec2(13, -6));
}

// The asset root is global, so each test saves it, points it at a temporary folder and puts it
// back, or later tests would look for their assets there.
class EntityManagerAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = engine::Resources::AssetRoot();
    m_root = m_temp.Path();
    engine::Resources::SetAssetRoot(m_root);
  }
  void TearDown() override { engine::Resources::SetAssetRoot(m_previous); }
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // an asset is loaded from it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(m_root / (name + ".json")) << text; }
  test_support::TempFolder m_temp{"entities"};
  fs::path m_root, m_previous;
};

TEST_F(EntityManagerAssetTest, AnAssetListsClassesWithDefaultsAndAbsentEntries) {
  Write("entities", R"({"classes": [
      {"source": "ManagerTest/ripple"},
      null,
      {"source": "ManagerTest/blob", "PreAlloc": 3, "AllocBlock": 2, "templates": ["ManagerTest/small"]},
      {"source": "ManagerTest/ripple", "PreAlloc": 5},
      {"source": "ManagerTest/unbuilt"}]})");
  // Called only to register the builders; the returned class lists are dropped, as the classes
  // come from the asset.
  RippleAndBurst();
  SizedClass();
  engine::Engine e;
  std::unique_ptr<EntityManager> manager = EntityManager::LoadAsset("entities");
  ASSERT_NE(manager, nullptr);
  // Captured from after loading, so the duplicate name and the missing builder are shown to be
  // reported by Init, not by LoadAsset.
  engine::LogCapture capture;
  manager->Init(engine::SceneObject::Create("entityPool"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Multiple Entities defined with same name! ripple"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "ManagerTest/unbuilt"));
  const auto& classes = manager->EntityClasses();
  // Null, duplicate and unbuildable entries all keep their place, so indices match the order in
  // the asset.
  ASSERT_EQ(classes.size(), 5u);
  EXPECT_EQ(classes[1], nullptr);
  EXPECT_EQ(classes[0]->GetPool().GetNumInactive(), 1);  // PreAlloc 1 by default
  EXPECT_EQ(classes[2]->GetPool().GetNumInactive(), 3);
  EXPECT_EQ(classes[2]->GetPool().AllocBlock, 2);
  EXPECT_TRUE(classes[2]->IsTemplated());
  EXPECT_FALSE(classes[4]->IsValid());
  // The first "ripple" is the one spawned.
  EXPECT_EQ(manager->Spawn("ripple", "", {})->ParentPool(), &classes[0]->GetPool());
}

TEST_F(EntityManagerAssetTest, AMissingOrMisshapenAssetGivesNoManager) {
  Write("notAList", R"({"classes": 5})");
  engine::LogCapture capture;
  EXPECT_EQ(EntityManager::LoadAsset("noSuchAsset"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "EntityManager: asset noSuchAsset not found"));
  // Here the file exists and parses, but "classes" is a number instead of a list, which gives its
  // own message.
  EXPECT_EQ(EntityManager::LoadAsset("notAList"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "EntityManager: asset notAList does not fit"));
}

}  // namespace
