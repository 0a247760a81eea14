// Scene objects: callbacks as activation changes, parenting that keeps or resets placement,
// component lookup, and Euler helpers.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

using engine::Engine;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// Counts callbacks per instance, so a test can tell a repeated call from a missing one. The counts
// are read through the pointer AddComponent returns, which is valid only until the owning object
// is destroyed.
struct Counted : engine::Behaviour {
  int awake = 0, enable = 0, disable = 0, destroy = 0;
  void Awake() override { ++awake; }
  void OnEnable() override { ++enable; }
  void OnDisable() override { ++disable; }
  void OnDestroy() override { ++destroy; }
};
// A second component type with no behaviour, so that lookups by type have something to tell apart
// from Counted.
struct Other : engine::Behaviour {};

// Compares axis by axis with a small tolerance, because positions that pass through rotation and
// scale pick up rounding errors.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SceneObjectTest, AwakeWaitsForTheFirstActivationAndEnableFollowsTheHierarchy) {
  Engine e;
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::Create("child", parent);
  parent->SetActive(false);
  // The child's own flag is on, but its parent is off, so the new component is not active in the
  // hierarchy and Awake has to wait.
  Counted* c = child->AddComponent<Counted>();
  EXPECT_EQ(c->awake, 0);
  parent->SetActive(true);
  EXPECT_EQ(c->awake, 1);
  EXPECT_EQ(c->enable, 1);
  child->SetActive(false);
  parent->SetActive(false);  // already off below: no second OnDisable
  EXPECT_EQ(c->disable, 1);
  child->SetActive(true);    // still off through the parent
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_EQ(c->enable, 1);
  // The child's own flag was switched back on earlier, so the parent alone now brings it back.
  // This is the second OnEnable, while Awake stays at one.
  parent->SetActive(true);
  c->SetEnabled(false);
  // Repeating the same state is not a change. The two disables counted below are the one from the
  // hierarchy and the one from the line above.
  c->SetEnabled(false);
  EXPECT_EQ(c->enable, 2);
  EXPECT_EQ(c->disable, 2);
  EXPECT_EQ(c->awake, 1);
  // Destruction is deferred: the child leaves its parent's list during the next frame, not inside
  // this call.
  engine::Destroy(child);
  e.Frame();
  EXPECT_EQ(parent->ChildCount(), 0);
}

TEST(SceneObjectTest, OnDestroyRunsOnlyForAwokenBehaviours) {
  Engine e;
  SceneObject* off = SceneObject::Create("off");
  off->SetActive(false);
  // Writes through a pointer to a bool owned by the test, because the component itself no longer
  // exists when the result is checked.
  struct Flag : engine::Behaviour {
    bool* destroyed;
    explicit Flag(bool* d) : destroyed(d) {}
    void OnDestroy() override { *destroyed = true; }
  };
  bool destroyed = false;
  off->AddComponent<Flag>(&destroyed);
  engine::Destroy(off);
  e.Frame();
  EXPECT_FALSE(destroyed);
}

TEST(SceneObjectTest, ParentingKeepsOrResetsTheWorldPlacement) {
  Engine e;
  SceneObject* parent = SceneObject::Create("parent");
  // Together these three calls map a child's local point to world space by doubling it, turning it
  // 90 degrees about z and adding (10, 0, 0).
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  SceneObject* keep = SceneObject::Create("keep");
  keep->GetTransform().SetPosition({10, 2, 0});
  keep->SetParent(parent, true);
  ExpectNear(keep->GetTransform().Position(), {10, 2, 0});
  ExpectNear(keep->GetTransform().LocalPosition(), {1, 0, 0});  // rotated a quarter turn, halved
  // The world scale was 1 before parenting, so under a parent scaled by 2 the local scale has to
  // become 0.5.
  ExpectNear(keep->GetTransform().LossyScale(), {1, 1, 1});

  SceneObject* reset = SceneObject::Create("reset");
  reset->GetTransform().SetPosition({1, 0, 0});
  reset->SetParent(parent, false);
  ExpectNear(reset->GetTransform().LocalPosition(), {1, 0, 0});
  // Local (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and moves by the parent's position to
  // (10, 2, 0).
  ExpectNear(reset->GetTransform().Position(), {10, 2, 0});

  // Moving the parent moves the child's world placement (the cached matrix is refreshed).
  parent->GetTransform().SetPosition({0, 0, 0});
  ExpectNear(keep->GetTransform().Position(), {0, 2, 0});
  // Detaching with the keep flag turns the current world placement into the local one, so the
  // object must not jump.
  keep->SetParent(nullptr, true);
  ExpectNear(keep->GetTransform().Position(), {0, 2, 0});
  EXPECT_EQ(keep->Parent(), nullptr);
  // An object cannot go under its own child.
  parent->SetParent(reset);
  // The reset object is already a child of parent, so accepting the call would close a cycle. It
  // is refused and parent stays a root.
  EXPECT_EQ(parent->Parent(), nullptr);
}

TEST(SceneObjectTest, ComponentLookupOnSelfChildrenAndParents) {
  Engine e;
  SceneObject* root = SceneObject::Create("root");
  SceneObject* mid = SceneObject::Create("mid", root);
  SceneObject* leaf = SceneObject::Create("leaf", mid);
  Counted* onLeaf = leaf->AddComponent<Counted>();
  Other* onRoot = root->AddComponent<Other>();
  EXPECT_EQ(root->GetComponentInChildren<Counted>(), onLeaf);
  EXPECT_EQ(leaf->GetComponentInParent<Other>(), onRoot);
  EXPECT_EQ(mid->GetComponent<Counted>(), nullptr);
  mid->SetActive(false);
  // Inactive objects are skipped by default, and leaf is inactive through mid although its own
  // flag is on. Passing true includes them.
  EXPECT_EQ(root->GetComponentInChildren<Counted>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Counted>(true), onLeaf);
  std::vector<engine::Behaviour*> all;
  root->GetComponentsInChildren(all, true);
  // The search begins with the object itself: the Other on root and the Counted on leaf make two.
  EXPECT_EQ(all.size(), 2u);
  // A path given to an object starts below it, while a path given to the scene starts with the
  // root object's name.
  EXPECT_EQ(root->Find("mid/leaf"), leaf);
  EXPECT_EQ(e.GetScene().Find("root/mid/leaf"), leaf);
}

TEST(SceneObjectTest, EulerAnglesRoundTripInTheZThenXThenYOrder) {
  const Vec3 cases[] = {{0, 0, 90}, {30, 0, 0}, {0, 45, 0}, {10, 20, 30}, {350, 200, 5}};
  for (Vec3 angles : cases) {
    Quat q = Quat::Euler(angles);
    // The test compares rotations and not angles, because different angle triples can describe one
    // rotation: 350 degrees may come back as -10.
    Quat back = Quat::Euler(q.EulerAngles());
    EXPECT_LT(Quat::Angle(q, back), 0.01f) << angles.x << " " << angles.y << " " << angles.z;
  }
  // A z turn of 90 degrees takes +x to +y.
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3{1, 0, 0}, {0, 1, 0});
  // z is applied first, then x: (1,0,0) -> z90 -> (0,1,0) -> x90 -> (0,0,1).
  ExpectNear(Quat::Euler(90, 0, 90) * Vec3{1, 0, 0}, {0, 0, 1});
}

}  // namespace
