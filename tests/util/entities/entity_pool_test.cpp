// Pools: copies made in blocks and named in order, reuse without new copies, what a spawn sets and
// a despawn resets, the double-despawn guard, and copies and pools outliving one another.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "entity_test_kinds.h"
#include "util/entities/entity_extensions.h"

namespace {

using namespace entity_test;
using Qel::Entities::EntityExtensions;
using Qel::Entities::EntityPool;

// Exercises entity pools through a manager and compares pool counts, copy identities and hook
// counters before and after spawning and despawning. RegisterKind counts the objects its builder
// makes, which separates a reused copy from a new one. Spawned copies sit at the top level of the
// scene, and despawned ones go back under their class's container. The last test ends the manager
// before the engine, to check that neither side needs the other to go first.
std::vector<std::unique_ptr<EntityManager::EntityClass>> One(std::unique_ptr<EntityManager::EntityClass> c) {
  std::vector<std::unique_ptr<EntityManager::EntityClass>> v;
  // The class is moved in because an initializer list would have to copy its elements, which
  // unique_ptr does not allow.
  v.push_back(std::move(c));
  return v;
}

TEST(EntityPoolTest, ThreeAtOnceFromPoolsOfOneMakesExactlyThreeCopiesNamedInOrder) {
  auto made = RegisterKind<CountingEntity>("PoolTest/ripple", "ripple");
  ManagerWorld w(One(Class("PoolTest/ripple", 1, 1)));
  EXPECT_EQ(*made, 2);  // the source and the one copy made ahead
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(w.manager.Spawn("ripple", "", {})->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"ripple0", "ripple1", "ripple2"}));
  // One source plus three copies. The first spawn takes the copy made ahead, and the next two each
  // add a block of one.
  EXPECT_EQ(*made, 1 + 3);
  const EntityPool& pool = ClassOf(w.manager, "ripple")->GetPool();
  EXPECT_EQ(pool.GetNumActive(), 3);
  EXPECT_EQ(pool.GetNumInactive(), 0);
  EXPECT_EQ(pool.SpawnCount(), 3);
}

TEST(EntityPoolTest, AWarmPoolHandsOutItsOwnCopiesAgainLastReturnedFirst) {
  auto made = RegisterKind<CountingEntity>("PoolTest/ripple", "ripple");
  // Two copies are made ahead, and no more than two are out at once, so the block of three is
  // never needed. If it were, the builder count would be 6 rather than 3.
  ManagerWorld w(One(Class("PoolTest/ripple", 2, 3)));
  std::set<EntityBase*> seen;
  for (int round = 0; round < 50; ++round) {
    EntityBase* a = w.manager.Spawn("ripple", "", {});
    EntityBase* b = w.manager.Spawn("ripple", "", {});
    seen.insert(a);
    seen.insert(b);
    a->Despawn();
    b->Despawn();
    // Entity b was returned after a, so it lies on top of the free list and comes out first.
    EXPECT_EQ(w.manager.Spawn("ripple", "", {}), b);  // the free list is a stack
    b->Despawn();
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(*made, 1 + 2);
  // OnAllocate runs once in a copy's life, however often the copy is spawned, unlike Initialize,
  // which runs at each spawn.
  for (EntityBase* e : seen) EXPECT_EQ(static_cast<CountingEntity*>(e)->allocations, 1);
}

TEST(EntityPoolTest, ASpawnPlacesTheCopyAtTheTopLevelAndADespawnHidesItUnderItsContainer) {
  const engine::Quat sourceTilt = engine::Quat::Euler(0, 0, 30);
  // The source gets a scale and tilt of its own so that the scale check below can tell the spawn's
  // values from inherited ones.
  RegisterKind<CountingEntity>("PoolTest/ripple", "ripple", {2, 2, 2}, sourceTilt);
  ManagerWorld w(One(Class("PoolTest/ripple")));
  auto* e = static_cast<CountingEntity*>(w.manager.Spawn("ripple", "", {3, 4, 0}));
  ASSERT_NE(e, nullptr);
  // The velocity is set so that the next spawn has something to clear. The pool holds one copy, so
  // that spawn gets this same entity back.
  e->SetVelocity({1, 0, 0});
  e->Despawn();
  e = static_cast<CountingEntity*>(w.manager.Spawn("ripple", "", {5, 6, 0}));
  engine::SceneObject* o = e->GetSceneObject();
  EXPECT_EQ(o->Parent(), nullptr);
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_EQ(e->Position(), engine::Vec2(5, 6));
  EXPECT_EQ(e->Velocity(), engine::Vec2());
  EXPECT_EQ(o->GetTransform().LocalScale(), engine::Vec3::One());  // the spawn's own scale
  EXPECT_EQ(e->EntityTransform(), &o->GetTransform());
  EXPECT_EQ(e->initializations, 2);

  // Despawning through the scene object has to find the entity on it and end in the same state as
  // calling Despawn on the entity.
  w.manager.Despawn(o);
  EXPECT_FALSE(e->IsSpawned());
  EXPECT_EQ(e->EntityTransform(), nullptr);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(o->Parent(), ClassOf(w.manager, "ripple")->Container());
  EXPECT_EQ(ClassOf(w.manager, "ripple")->Container()->Parent(), w.container);
  EXPECT_EQ(e->despawns, 2);
}

TEST(EntityPoolTest, ASpawnWithoutRotationOrScaleTakesIdentityAndUnitScaleOverTheSource) {
  RegisterKind<CountingEntity>("PoolTest/ripple", "ripple", {2, 2, 2}, engine::Quat::Euler(0, 0, 30));
  ManagerWorld w(One(Class("PoolTest/ripple")));
  const engine::Quat turn = engine::Quat::Euler(0, 0, 90);
  EntityBase* turned = w.manager.Spawn("ripple", "", {}, turn, engine::Vec3{3, 3, 1});
  EntityBase* plain = w.manager.Spawn("ripple", "", {});
  // Rotations are compared by the angle between them, which tolerates rounding in the quaternion
  // arithmetic.
  EXPECT_LT(engine::Quat::Angle(turned->GetTransform().LocalRotation(), turn), 0.01f);
  EXPECT_EQ(turned->GetTransform().LocalScale(), (engine::Vec3{3, 3, 1}));
  EXPECT_LT(engine::Quat::Angle(plain->GetTransform().LocalRotation(), engine::Quat::Identity()), 0.01f);
  EXPECT_EQ(plain->GetTransform().LocalScale(), engine::Vec3::One());
}

TEST(EntityPoolTest, DespawningTwiceLogsTheNameAndChangesNoCount) {
  RegisterKind<CountingEntity>("PoolTest/ripple", "ripple");
  ManagerWorld w(One(Class("PoolTest/ripple", 2)));
  auto* e = static_cast<CountingEntity*>(w.manager.Spawn("ripple", "", {}));
  e->Despawn();
  const EntityPool& pool = ClassOf(w.manager, "ripple")->GetPool();
  // The counts are taken after the first, valid despawn, so any later change could only come from
  // the repeated ones.
  const int active = pool.GetNumActive(), free = pool.GetNumInactive(), spawned = pool.SpawnCount();

  engine::LogCapture capture;
  e->Despawn();
  w.manager.Despawn(e->GetSceneObject());
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "EntityBase.Despawn Attempting double despawn on " + e->Name()));
  // One error comes from the entity's own Despawn and one from the manager's, so both routes meet
  // the same guard.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
  EXPECT_EQ(pool.GetNumActive(), active);
  EXPECT_EQ(pool.GetNumInactive(), free);
  EXPECT_EQ(pool.SpawnCount(), spawned);
  EXPECT_EQ(e->despawns, 1);
  // Only one of the two free copies is that entity: it is not handed out twice.
  EntityBase* first = w.manager.Spawn("ripple", "", {});
  EntityBase* second = w.manager.Spawn("ripple", "", {});
  EXPECT_NE(first, second);
}

TEST(EntityPoolTest, DespawnAllOfTypeReturnsEveryEntityOfThatClassOnly) {
  RegisterKind<CountingEntity>("PoolTest/ripple", "ripple");
  RegisterKind<OtherEntity>("PoolTest/burst", "burst");
  std::vector<std::unique_ptr<EntityManager::EntityClass>> classes;
  classes.push_back(Class("PoolTest/ripple"));
  classes.push_back(Class("PoolTest/burst"));
  ManagerWorld w(std::move(classes));
  std::vector<EntityBase*> ripples;
  for (int i = 0; i < 4; ++i) ripples.push_back(w.manager.Spawn("ripple", "", {}));
  EntityBase* burst = w.manager.Spawn("burst", "", {});

  w.manager.DespawnAllOfType("ripple");
  for (EntityBase* r : ripples) {
    EXPECT_FALSE(r->IsSpawned());
    EXPECT_TRUE(EntityExtensions::IsNullOrDespawned(r));
    EXPECT_EQ(static_cast<CountingEntity*>(r)->despawns, 1);
  }
  EXPECT_EQ(w.manager.GetNumActiveEntities("ripple"), 0);
  // The pool grew from one copy to four, and it keeps all four instead of shrinking back.
  EXPECT_EQ(ClassOf(w.manager, "ripple")->GetPool().GetNumInactive(), 4);
  EXPECT_TRUE(EntityExtensions::NotNullOrDespawned(burst));
  EXPECT_FALSE(EntityExtensions::NotNullOrDespawned(nullptr));

  w.manager.Spawn("ripple", "", {});
  // The burst from before is still active here, so this call has something to remove while the new
  // ripple stays.
  w.manager.DespawnAllExcept("ripple");
  EXPECT_EQ(w.manager.GetNumActiveEntities("ripple"), 1);
  EXPECT_EQ(w.manager.GetNumActiveEntities("burst"), 0);
  w.manager.DespawnAll();
  EXPECT_EQ(w.manager.GetNumActiveEntities("ripple"), 0);
}

// The engine is declared outside the inner block so that it outlives the manager. ManagerWorld
// would not do, as it ends both together.
TEST(EntityPoolTest, ACopyTheSceneDestroysLeavesItsPoolAndCopiesOutliveTheirPool) {
  RegisterKind<CountingEntity>("PoolTest/ripple", "ripple");
  engine::Engine e;
  {
    std::vector<std::unique_ptr<EntityManager::EntityClass>> classes;
    classes.push_back(Class("PoolTest/ripple", 2));
    EntityManager manager(std::move(classes));
    manager.Init(nullptr);
    EntityBase* doomed = manager.Spawn("ripple", "", {});
    EntityBase* kept = manager.Spawn("ripple", "", {});
    engine::Destroy(doomed->GetSceneObject());
    // Destruction takes effect in the frame, and the pool drops the copy from its active count
    // then.
    e.Frame();
    EXPECT_EQ(manager.GetNumActiveEntities("ripple"), 1);
    kept->Despawn();
    // Only the despawned copy is free: the destroyed one must not return to the free list, or a
    // later spawn would hand out a dead object.
    EXPECT_EQ(ClassOf(manager, "ripple")->GetPool().GetNumInactive(), 1);
    // This leaves an active copy behind when the manager is destroyed at the end of the block.
    EXPECT_NE(manager.Spawn("ripple", "", {}), nullptr);
  }
  // The manager is gone; its copies are still in the scene and go with it without calling back.
  e.Frame();
}

}  // namespace
