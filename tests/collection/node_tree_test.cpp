// The node tree: its segment and line geometry, how a tree grows (the fan, names, depths, breadth
// first order), that no two branches ever cross and grown nodes keep their distance over many
// seeds, that a seed always grows the same tree, that growth ends by itself when nothing more may
// grow, and the placer component that runs it.
#include "collection/node_tree.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "collection/node_placer.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Node = NodeTree::Node;
using Settings = NodeTree::Settings;

constexpr double DEGREES = 180.0 / 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Segment crossing in the plane

struct SegmentCase {
  const char* what;
  Vec2 a, b, x, y;
  bool crossing;
};

class SegmentCrossingTest : public ::testing::TestWithParam<SegmentCase> {};

// The answer must not depend on which end of either segment comes first, or which segment does.
TEST_P(SegmentCrossingTest, GivesTheSameAnswerInEveryArgumentOrder) {
  const SegmentCase& c = GetParam();
  const Vec2 first[2][2] = {{c.a, c.b}, {c.b, c.a}};
  const Vec2 second[2][2] = {{c.x, c.y}, {c.y, c.x}};
  for (const auto& s : first) {
    for (const auto& t : second) {
      EXPECT_EQ(NodeTree::TestLineSegmentIntersect(s[0], s[1], t[0], t[1]), c.crossing) << c.what;
      EXPECT_EQ(NodeTree::TestLineSegmentIntersect(t[0], t[1], s[0], s[1]), c.crossing) << c.what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCrossingTest,
    ::testing::Values(SegmentCase{"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
                      SegmentCase{"parallel, side by side", {0, 0}, {4, 1}, {0, 1}, {4, 2}, false},
                      SegmentCase{"parallel, one over the other's middle", {0, 0}, {4, 0}, {1, 0.5f}, {3, 0.5f}, false},
                      SegmentCase{"collinear and apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
                      SegmentCase{"collinear, meeting end to end", {0, 0}, {1, 1}, {1, 1}, {3, 3}, false},
                      SegmentCase{"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
                      SegmentCase{"collinear, one inside the other", {0, 0}, {0, 5}, {0, 1}, {0, 2}, true},
                      SegmentCase{"a fan meeting at its parent", {0, 0}, {1, 1}, {0, 0}, {-1, 1}, false},
                      SegmentCase{"an end on the other's middle", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true},
                      SegmentCase{"lines crossing past the segments", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
                      SegmentCase{"nearly touching", {0, 0}, {2, 0}, {1, 1e-4f}, {1, 1}, false},
                      SegmentCase{"a point inside a segment", {1, 0}, {1, 0}, {0, 0}, {2, 0}, true},
                      SegmentCase{"a point at a segment's end", {2, 0}, {2, 0}, {0, 0}, {2, 0}, false}));

// Sibling branches share their parent's position exactly; however awkward the numbers, meeting
// there is never a crossing, while the two branches of an X around a shared point always cross.
TEST(SegmentCrossingFanTest, BranchesMeetingAtTheirParentNeverCrossButAnXAlwaysDoes) {
  const engine::Random::State saved = engine::Random::GetState();
  engine::Random::InitState(41);
  for (int i = 0; i < 2000; ++i) {
    const Vec2 parent{engine::Random::Range(-30.0f, 30.0f), engine::Random::Range(-30.0f, 30.0f)};
    const float turn = engine::Random::Range(0.5f, 179.0f) * engine::DEG2RAD;
    const float angle = engine::Random::Range(0.0f, 360.0f) * engine::DEG2RAD;
    const Vec2 u{std::cos(angle), std::sin(angle)};
    const Vec2 v{std::cos(angle + turn), std::sin(angle + turn)};
    const Vec2 one = parent + u * engine::Random::Range(0.1f, 9.0f);
    const Vec2 other = parent + v * engine::Random::Range(0.1f, 9.0f);
    ASSERT_FALSE(NodeTree::TestLineSegmentIntersect(one, parent, parent, other)) << i;
    ASSERT_FALSE(NodeTree::TestLineSegmentIntersect(parent, one, other, parent)) << i;
    const Vec2 behind = parent - v * engine::Random::Range(0.1f, 9.0f);
    const Vec2 before = parent - u * engine::Random::Range(0.1f, 9.0f);
    ASSERT_TRUE(NodeTree::TestLineSegmentIntersect(before, one, behind, other)) << i;
  }
  engine::Random::SetState(saved);
}

// ---------------------------------------------------------------------------------------------
// Line geometry in space

struct SideCase {
  Vec3 p;
  int side;
};

TEST(LineGeometryTest, PointOnWhichSideOfLineSegment) {
  const Vec3 a{1, 1, 0};
  const Vec3 b{5, 1, 0};
  const SideCase cases[] = {{{0, 1, 0}, 1},  {{1, 1, 0}, 1}, {{1, 3, 0}, 1},    {{3, 1, 0}, 0},
                            {{3, -2, 0}, 0}, {{5, 1, 0}, 0}, {{4.9f, 2, 0}, 2}, {{6, 1, 0}, 2}};
  for (const SideCase& c : cases) {
    EXPECT_EQ(NodeTree::PointOnWhichSideOfLineSegment(a, b, c.p), c.side) << c.p.x << ", " << c.p.y;
  }
}

TEST(LineGeometryTest, ClosestPointsOfSkewLinesAndNoneForParallelOnes) {
  Vec3 p1{9, 9, 9};
  Vec3 p2{9, 9, 9};
  ASSERT_TRUE(NodeTree::ClosestPointsOnTwoLines(p1, p2, {0, 0, 0}, {2, 0, 0}, {3, 2, 1}, {0, -1, 0}));
  EXPECT_NEAR(p1.x, 3.0f, 1e-5f);
  EXPECT_NEAR(p1.y, 0.0f, 1e-5f);
  EXPECT_NEAR(p1.z, 0.0f, 1e-5f);
  EXPECT_NEAR(p2.x, 3.0f, 1e-5f);
  EXPECT_NEAR(p2.y, 0.0f, 1e-5f);
  EXPECT_NEAR(p2.z, 1.0f, 1e-5f);

  const Vec3 parallel[][4] = {
      {{0, 0, 0}, {1, 2, 3}, {5, 0, 0}, {2, 4, 6}},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-3, 0, 0}},
      // parallel, though rounding leaves a denominator just off zero
      {{0, 0, 0}, Vec3{0.3f, 0.7f, 0}.Normalized(), {5, 0, 0}, (Vec3{0.3f, 0.7f, 0} * 0.3f).Normalized()},
      {{0, 0, 0}, {1, 2, 3}, {5, 0, 0}, Vec3{1, 2, 3} * 0.1f}};
  for (const auto& lines : parallel) {
    p1 = p2 = Vec3{9, 9, 9};
    EXPECT_FALSE(NodeTree::ClosestPointsOnTwoLines(p1, p2, lines[0], lines[1], lines[2], lines[3]));
    EXPECT_EQ(p1, Vec3());
    EXPECT_EQ(p2, Vec3());
  }
}

struct CrossingCase3 {
  const char* what;
  Vec3 a1, a2, b1, b2;
  bool crossing;
};

TEST(LineGeometryTest, AreLineSegmentsCrossingThroughTheLinesClosestPoints) {
  const CrossingCase3 cases[] = {
      {"an X in the plane", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true},
      {"skew, crossing as seen along the common normal", {0, 0, 0}, {2, 0, 0}, {1, -1, 5}, {1, 1, 5}, true},
      {"lines crossing past the first segment", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false},
      {"parallel", {0, 0, 0}, {1, 2, 0}, {1, 0, 0}, {2.5f, 3, 0}, false},
      {"a segment of no length", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {2, 2, 0}, false},
  };
  for (const CrossingCase3& c : cases) {
    EXPECT_EQ(NodeTree::AreLineSegmentsCrossing(c.a1, c.a2, c.b1, c.b2), c.crossing) << c.what;
  }
}

TEST(LineGeometryTest, LineLineIntersectionOnlyForCoplanarLinesThatAreNotParallel) {
  Vec3 p{9, 9, 9};
  ASSERT_TRUE(NodeTree::LineLineIntersection(p, {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {0, 1, 0}));
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);

  const Vec3 misses[][4] = {{{0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {0, 1, 0}},  // skew
                            {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}}};  // parallel
  for (const auto& lines : misses) {
    p = Vec3{9, 9, 9};
    EXPECT_FALSE(NodeTree::LineLineIntersection(p, lines[0], lines[1], lines[2], lines[3]));
    EXPECT_EQ(p, Vec3());
  }
}

// ---------------------------------------------------------------------------------------------
// Nodes

TEST(NodeTreeNodeTest, SiblingsAndEdgeChildren) {
  Node parent;
  Node left, middle, right, stranger;
  EXPECT_EQ(parent.GetEdgeChild(-1), nullptr);
  EXPECT_EQ(parent.GetEdgeChild(1), nullptr);
  parent.children = {&left, &middle, &right};

  struct Case {
    const Node* child;
    const Node* previous;
    const Node* next;
  };
  const Case cases[] = {
      {&left, nullptr, &middle}, {&middle, &left, &right}, {&right, &middle, nullptr}, {&stranger, nullptr, nullptr}};
  for (const Case& c : cases) {
    const auto [previous, next] = parent.GetSiblings(c.child);
    EXPECT_EQ(previous, c.previous);
    EXPECT_EQ(next, c.next);
  }
  EXPECT_EQ(parent.GetEdgeChild(-1), &left);
  EXPECT_EQ(parent.GetEdgeChild(0), &right);
  EXPECT_EQ(parent.GetEdgeChild(3), &right);
}

// A hand-made web: the parent P between a left sibling L, with a chain of rightmost children
// running six levels up on the far left, and a right sibling R with two children.
class NeighbourCollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Link(root, p, {0, 1});
    Link(root, r, {10, 1});
    root.children = {&l, &p, &r};
    Link(r, r0, {10, 11});
    Link(r, r1, {20, 30});
    l.m_pos = {-10, 1};
    l.parent = &root;
    Node* above = &l;
    for (int k = 0; k < 6; ++k) {
      Link(*above, chain[k], {-10, 11.0f + 10.0f * static_cast<float>(k)});
      above = &chain[k];
    }
  }
  static void Link(Node& parent, Node& child, Vec2 pos) {
    child.m_pos = pos;
    child.parent = &parent;
    parent.children.push_back(&child);
  }
  bool Blocked(Vec2 end, float minRadius = 1.0f) const {
    return NodeTree::CheckCollisionNeighbours(p, end - p.m_pos, minRadius);
  }

  Node root, l, p, r, r0, r1;  // r0 is the right sibling's leftmost child, the one facing p
  Node chain[6];               // chain[k] is k + 1 levels above L
};

TEST_F(NeighbourCollisionTest, LooksDownTheFacingEdgesOfTheNeighboursOnly) {
  EXPECT_FALSE(Blocked({0, 10}));
  EXPECT_TRUE(Blocked({-12, 30}));     // crosses the chain between its second and third levels
  EXPECT_TRUE(Blocked({9.5f, 1}));     // ends by the right sibling
  EXPECT_TRUE(Blocked({9.6f, 11}));    // by its child on the side facing p
  EXPECT_FALSE(Blocked({19.5f, 30}));  // its other child is not on that edge
  EXPECT_TRUE(Blocked({-9.5f, 41}));   // by the fourth level up the chain
  EXPECT_FALSE(Blocked({-9.5f, 51}));  // the fifth is farther down the edge than the test looks
  EXPECT_FALSE(NodeTree::CheckCollisionNeighbours(root, {-9.5f, 1}, 1.0f));  // the root has no siblings
}

// ---------------------------------------------------------------------------------------------
// Growing trees

Settings MakeSettings(int count, float minRadius, Qel::RandomRange length, Qel::RandomRange spread,
                      float maxWidth = 10.0f) {
  Settings s;
  s.m_count = count;
  s.minRadius = minRadius;
  s.branchLength = length;
  s.spreadAngle = spread;
  s.maxWidth = maxWidth;
  return s;
}

// Whether two closed segments share any point, worked out apart from the tree's own test: by the
// lines' parameters, in double.
bool ClosedSegmentsMeet(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
  const double rx = double(p2.x) - p1.x, ry = double(p2.y) - p1.y;
  const double sx = double(q2.x) - q1.x, sy = double(q2.y) - q1.y;
  const double qx = double(q1.x) - p1.x, qy = double(q1.y) - p1.y;
  const double denominator = rx * sy - ry * sx;
  const double alongR = qx * sy - qy * sx;
  const double alongS = qx * ry - qy * rx;
  if (denominator == 0.0) {
    if (alongS != 0.0) return false;  // parallel lines
    const double rr = rx * rx + ry * ry;
    const double t0 = (qx * rx + qy * ry) / rr;
    const double t1 = t0 + (sx * rx + sy * ry) / rr;
    return std::max(t0, t1) >= 0.0 && std::min(t0, t1) <= 1.0;
  }
  const double t = alongR / denominator;
  const double u = alongS / denominator;
  return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

bool ShareANode(const Node& a, const Node& b) { return a.parent == b.parent || a.parent == &b || b.parent == &a; }

// The branch slot a node was grown in, read back from its name.
int SlotOf(const Node& n) {
  const std::string prefix = n.parent->name + " - ";
  EXPECT_EQ(n.name.compare(0, prefix.size(), prefix), 0) << n.name;
  return std::stoi(n.name.substr(prefix.size()));
}

// Degrees counter-clockwise from +x, kept in −90 … 270 so a fan around straight up reads smoothly.
double AngleOf(Vec2 v) {
  double a = std::atan2(double(v.y), double(v.x)) * DEGREES;
  return a < -90.0 ? a + 360.0 : a;
}

void ExpectSameTree(const NodeTree& a, const NodeTree& b) {
  ASSERT_EQ(a.NodeCount(), b.NodeCount());
  for (int i = 0; i < a.NodeCount(); ++i) {
    EXPECT_EQ(a.NodeAt(i).name, b.NodeAt(i).name);
    EXPECT_EQ(a.GetNode(i), b.GetNode(i));
  }
}

struct GrowthCase {
  const char* what;
  Settings settings;
  int seeds;
  // Each node gets one turn at its fan, so a crowded tree can shut itself in below the count (the
  // defaults do for about one seed in fifty); with room to spare it always gets there.
  bool roomy;
};

class NodeTreeGrowthTest : public ::testing::TestWithParam<GrowthCase> {
 protected:
  // Every branch's length, its fan's width, its slot, its name and depth, and the order it was
  // made in, checked against the settings.
  static void ExpectGrownByTheFan(const NodeTree& tree, const Settings& s) {
    for (int i = 1; i < tree.NodeCount(); ++i) {
      const Node& n = tree.NodeAt(i);
      ASSERT_NE(n.parent, nullptr) << n.name;
      EXPECT_EQ(n.depth, n.parent->depth + 1) << n.name;
      EXPECT_GE(n.depth, tree.NodeAt(i - 1).depth) << "breadth first: " << n.name;
      const int slot = SlotOf(n);
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, NodeTree::BRANCH_SLOTS);
      const Vec2 offset = n.m_pos - n.parent->m_pos;
      EXPECT_GE(offset.Length(), s.branchLength.min - 1e-4f) << n.name;
      EXPECT_LE(offset.Length(), s.branchLength.max + 1e-4f) << n.name;
      // Slot k lies at 90 + spread/2 − spread × k/5 degrees.
      const double spread = (AngleOf(offset) - 90.0) / (0.5 - slot / 5.0);
      EXPECT_GE(spread, s.spreadAngle.min - 1e-2) << n.name;
      EXPECT_LE(spread, s.spreadAngle.max + 1e-2) << n.name;
      for (const Node* sibling : n.parent->children) {
        if (sibling == &n) continue;
        const double other = (AngleOf(sibling->m_pos - n.parent->m_pos) - 90.0) / (0.5 - SlotOf(*sibling) / 5.0);
        EXPECT_NEAR(spread, other, 1e-2) << "one fan width per parent: " << n.name;
      }
    }
    for (int i = 0; i < tree.NodeCount(); ++i) {
      const Node& n = tree.NodeAt(i);
      if (!(std::abs(n.m_pos.x) < s.maxWidth)) {
        EXPECT_TRUE(n.children.empty()) << "too wide to grow: " << n.name;
      }
      for (size_t c = 0; c < n.children.size(); ++c) {
        EXPECT_EQ(n.children[c]->parent, &n);
        if (c > 0) {
          EXPECT_LT(SlotOf(*n.children[c - 1]), SlotOf(*n.children[c])) << "slot order: " << n.name;
        }
      }
    }
  }

  // No two branches share a point unless they share a node, and a grown node keeps minRadius from
  // every other grown node except its own parent and children (a branch may be shorter).
  static void ExpectPlanarAndSpaced(const NodeTree& tree, float minRadius) {
    for (int i = 1; i < tree.NodeCount(); ++i) {
      const Node& a = tree.NodeAt(i);
      for (int j = i + 1; j < tree.NodeCount(); ++j) {
        const Node& b = tree.NodeAt(j);
        if (!ShareANode(a, b)) {
          ASSERT_FALSE(ClosedSegmentsMeet(a.m_pos, a.parent->m_pos, b.m_pos, b.parent->m_pos))
              << a.name << " x " << b.name;
        }
        if (b.parent != &a) {
          ASSERT_GE(Vec2::Distance(a.m_pos, b.m_pos), minRadius - 1e-4f) << a.name << " near " << b.name;
        }
      }
    }
  }
};

TEST_P(NodeTreeGrowthTest, GrowsByTheFanWithNoBranchesCrossingAndNodesKeptApart) {
  const GrowthCase& c = GetParam();
  Settings s = c.settings;
  NodeTree tree;
  for (int seed = 0; seed < c.seeds; ++seed) {
    s.seed = seed;
    tree.Generate(s);
    if (c.roomy) {
      ASSERT_EQ(tree.NodeCount(), s.m_count) << c.what << ", seed " << seed;
    } else {
      ASSERT_LE(tree.NodeCount(), s.m_count) << c.what << ", seed " << seed;
    }
    ExpectGrownByTheFan(tree, s);
    ExpectPlanarAndSpaced(tree, s.minRadius);
    if (HasFailure()) FAIL() << c.what << ", seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, NodeTreeGrowthTest,
    ::testing::Values(GrowthCase{"the defaults", Settings{}, 500, false},
                      GrowthCase{"the default fan with room", MakeSettings(30, 3.0f, {3.0f, 7.0f}, {30.0f, 70.0f}), 500,
                                 true},
                      GrowthCase{"a wide fan", MakeSettings(60, 2.0f, {1.0f, 6.0f}, {20.0f, 170.0f}), 500, true},
                      GrowthCase{"fans turning back down, packed close",
                                 MakeSettings(120, 0.5f, {0.5f, 8.0f}, {0.0f, 340.0f}, 6.0f), 200, true}));

TEST(NodeTreeTest, ASeedAlwaysGrowsTheSameTreeAndAnotherSeedAnother) {
  Settings s;
  s.m_count = 25;
  s.minRadius = 3.0f;
  for (int seed = 0; seed < 20; ++seed) {
    NodeTree first, again, other;
    s.seed = seed;
    first.Generate(s);
    engine::Random::InitState(seed + 1000);  // whatever the generator was doing before
    again.Generate(s);
    ExpectSameTree(first, again);
    s.seed = seed + 1;
    other.Generate(s);
    bool differs = false;
    const int shared = std::min(first.NodeCount(), other.NodeCount());
    for (int i = 1; i < shared; ++i) differs |= first.GetNode(i) != other.GetNode(i);
    EXPECT_TRUE(differs) << "seed " << seed;
  }
}

TEST(NodeTreeTest, LeavesTheGlobalGeneratorWhereItWas) {
  engine::Random::InitState(77);
  engine::Random::Value();
  const engine::Random::State before = engine::Random::GetState();
  NodeTree tree;
  Settings s;
  s.seed = 5;
  tree.Generate(s);
  EXPECT_EQ(engine::Random::GetState(), before);
}

struct StopCase {
  const char* what;
  Settings settings;
  int fewest;
  int most;
  int deepest;
};

Settings Without(int count, float maxWidth, float minRadius) {
  Settings s;
  s.m_count = count;
  s.maxWidth = maxWidth;
  s.minRadius = minRadius;
  return s;
}

// With a count far beyond what the settings leave room for, growth ends when every node has had
// its turn at its fan. Only grown nodes block a new end, and never the branch's own parent, so
// with an endless radius a chain of three still grows: the root's first child, and its first.
TEST(NodeTreeTest, StopsByItselfWhenNothingMoreMayGrow) {
  constexpr int32_t ENDLESS = 500;  // finite, so a broken rule fails here rather than growing for ever
  const StopCase cases[] = {
      {"a count of one", Without(1, 10.0f, 5.0f), 1, 1, 0},
      {"a count of zero", Without(0, 10.0f, 5.0f), 1, 1, 0},
      {"a negative count", Without(-4, 10.0f, 5.0f), 1, 1, 0},
      {"no node narrow enough to grow", Without(ENDLESS, 0.0f, 5.0f), 1, 1, 0},
      {"only the root narrow enough", Without(ENDLESS, 0.1f, 5.0f), 2, 6, 1},
      {"every other end too close", Without(ENDLESS, 10.0f, 1000.0f), 3, 3, 2},
  };
  NodeTree tree;
  for (const StopCase& c : cases) {
    for (int seed = 0; seed < 50; ++seed) {
      Settings s = c.settings;
      s.seed = seed;
      tree.Generate(s);
      EXPECT_GE(tree.NodeCount(), c.fewest) << c.what;
      EXPECT_LE(tree.NodeCount(), c.most) << c.what;
      ASSERT_NE(tree.GetRoot(), nullptr);
      EXPECT_EQ(tree.GetRoot(), &tree.NodeAt(0));
      EXPECT_EQ(tree.GetRoot()->ToString(), "0");
      EXPECT_EQ(tree.GetRoot()->parent, nullptr);
      EXPECT_EQ(tree.GetNode(0), Vec3());
      EXPECT_EQ(tree.Edges().size(), static_cast<size_t>(tree.NodeCount() - 1));
      for (int i = 0; i < tree.NodeCount(); ++i) EXPECT_LE(tree.NodeAt(i).depth, c.deepest) << c.what;
    }
  }
}

TEST(NodeTreeTest, EachGenerationReplacesTheLast) {
  NodeTree tree;
  Settings s;
  s.m_count = 30;
  tree.Generate(s);
  s.m_count = 4;
  s.seed = 9;
  tree.Generate(s);
  NodeTree fresh;
  fresh.Generate(s);
  ExpectSameTree(tree, fresh);
  EXPECT_EQ(tree.NodeCount(), 4);
}

TEST(NodeTreeTest, SettingsReadFromAnAssetKeepTheirDefaults) {
  const auto s =
      nlohmann::json::parse(R"({"m_count": 4, "spreadAngle": {"min": 10, "max": 20}, "seed": 7})").get<Settings>();
  EXPECT_EQ(s.m_count, 4);
  EXPECT_EQ(s.spreadAngle.min, 10.0f);
  EXPECT_EQ(s.spreadAngle.max, 20.0f);
  EXPECT_EQ(s.seed, 7);
  EXPECT_EQ(s.branchLength.min, 3.0f);
  EXPECT_EQ(s.branchLength.max, 7.0f);
  EXPECT_EQ(s.maxWidth, 10.0f);
  EXPECT_EQ(s.minRadius, 5.0f);
  const nlohmann::json written = Settings{};
  EXPECT_EQ(written, nlohmann::json::parse(R"({"m_count": 10, "branchLength": {"min": 3, "max": 7},
      "spreadAngle": {"min": 30, "max": 70}, "maxWidth": 10, "minRadius": 5, "seed": 0})"));
}

// ---------------------------------------------------------------------------------------------
// The placer

TEST(NodePlacerTest, GrowsOnlyWhenAskedAndHandsOutTheBranches) {
  engine::Engine eng;
  engine::SceneObject* web = engine::SceneObject::Create("web");
  auto* placer = web->AddComponent<NodePlacer>();
  eng.RunFrames(2);
  EXPECT_EQ(placer->TotalNodes(), 0);
  EXPECT_TRUE(placer->Edges().empty());

  Settings s;
  s.m_count = 12;
  s.seed = 3;
  placer->SetSettings(s);
  placer->Generate();
  ASSERT_EQ(placer->TotalNodes(), 12);
  NodeTree expected;
  expected.Generate(s);
  ExpectSameTree(placer->Placement(), expected);

  const std::vector<NodeTree::Edge> edges = placer->Edges();
  ASSERT_EQ(edges.size(), 11u);
  for (int i = 1; i < placer->TotalNodes(); ++i) {
    const Node& n = placer->Placement().NodeAt(i);
    EXPECT_EQ(edges[static_cast<size_t>(i - 1)].from, Vec3(n.parent->m_pos));
    EXPECT_EQ(edges[static_cast<size_t>(i - 1)].to, placer->Placement().GetNode(i));
  }
}

}  // namespace
