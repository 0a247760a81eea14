// Grows a planar tree of points from the origin for branching node maps (the web of dreams): every
// node sprouts up to five branches upward in a fan, and a branch is dropped when it would cross an
// existing branch or end too close to an existing node. Also owns the small segment and line
// geometry the growth needs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json_record.h"
#include "engine/core/math.h"
#include "util/random/random_range.h"

class NodeTree {
 public:
  static constexpr int BRANCH_SLOTS = 5;  // branches a node may sprout, slot 0 leftmost

  // Authored on the NodePlacer; members missing from an asset keep these defaults.
  struct Settings {
    int32_t m_count = 10;                        // nodes to grow, the root included
    Qel::RandomRange branchLength{3.0f, 7.0f};   // world units, drawn per branch
    Qel::RandomRange spreadAngle{30.0f, 70.0f};  // degrees: the fan's width, drawn per parent
    float maxWidth = 10.0f;                      // world units: only nodes with |x| below this grow
    float minRadius = 5.0f;                      // world units: a new end keeps this far from other grown nodes
    int32_t seed = 0;                            // seeds the global generator for one generation

    ENGINE_JSON_RECORD(Settings, m_count, branchLength, spreadAngle, maxWidth, minRadius, seed)
  };

  struct Node {
    std::string name;             // "0" for the root, else the parent's name + " - " + the slot
    engine::Vec2 m_pos;           // world units
    std::vector<Node*> children;  // in slot order
    int32_t depth = 0;            // root 0
    Node* parent = nullptr;       // none for the root

    const std::string& ToString() const { return name; }
    // The children just before and just after `child`; none at either end, or both when `child`
    // is not one of ours.
    std::pair<Node*, Node*> GetSiblings(const Node* child) const;
    // First child for a negative direction, last child otherwise; none without children.
    Node* GetEdgeChild(int direction) const;
  };

  // One branch, from the parent's position to the child's, as GetNode gives them (z = 0).
  struct Edge {
    engine::Vec3 from;
    engine::Vec3 to;
  };

  NodeTree() = default;
  NodeTree(const NodeTree&) = delete;
  NodeTree& operator=(const NodeTree&) = delete;

  // Replaces the tree with a new one grown from `settings`. The global generator is seeded with
  // settings.seed for the growth and put back afterwards. Always makes the root, even for a count
  // below 1; stops short of the count when no branch is left that may grow.
  void Generate(const Settings& settings);

  const Node* GetRoot() const { return m_root; }
  int NodeCount() const { return static_cast<int>(m_allNodes.size()); }
  // The i-th node in creation order (breadth first), as (x, y, 0). i must be below NodeCount().
  engine::Vec3 GetNode(int i) const;
  const Node& NodeAt(int i) const { return *m_allNodes[static_cast<size_t>(i)]; }
  // Every branch, in the creation order of the child ends. Positions stay valid after the next
  // Generate; Node references do not.
  std::vector<Edge> Edges() const;

  // True when the branch from `parent` to parent.m_pos + offset is blocked: it crosses the branch
  // of some node (other than `parent`) to that node's parent, or ends closer than `minRadius` to
  // such a node. The root has no branch and is never in the way.
  bool CheckCollisionBruteForce(const Node& parent, engine::Vec2 offset, float minRadius) const;
  // The same test against only the outer branches of the parent's neighbouring siblings: from the
  // sibling on the left down its rightmost children, and from the one on the right down its
  // leftmost children, at most four levels each. Cheaper, and blind to the rest of the tree, which
  // is why Generate uses the brute-force test.
  static bool CheckCollisionNeighbours(const Node& parent, engine::Vec2 offset, float minRadius);

  // Geometry. TestLineSegmentIntersect is exact in sign for float inputs of like size: segments
  // cross when they share a point, except when all they share is an endpoint of both (sibling
  // branches meeting at their parent). Collinear segments cross only where they overlap along a
  // stretch; parallel ones never do.
  static bool TestLineSegmentIntersect(engine::Vec2 a, engine::Vec2 b, engine::Vec2 x, engine::Vec2 y);
  // Through the closest points of the two infinite lines: true when each lies on its own segment,
  // whatever the distance between them (so two skew segments in 3D "cross" as seen along their
  // common normal). Parallel and near-parallel lines never cross.
  static bool AreLineSegmentsCrossing(engine::Vec3 a1, engine::Vec3 a2, engine::Vec3 b1, engine::Vec3 b2);
  // Closest points of two infinite lines given by a point and a direction; false, and both points
  // at the origin, when the lines are parallel.
  static bool ClosestPointsOnTwoLines(engine::Vec3& closestPointLine1, engine::Vec3& closestPointLine2,
                                      engine::Vec3 linePoint1, engine::Vec3 lineVec1, engine::Vec3 linePoint2,
                                      engine::Vec3 lineVec2);
  // Where two lines meet: true when they are coplanar and not parallel; otherwise false and the
  // origin.
  static bool LineLineIntersection(engine::Vec3& intersection, engine::Vec3 linePoint1, engine::Vec3 lineVec1,
                                   engine::Vec3 linePoint2, engine::Vec3 lineVec2);
  // 1 when p lies behind a (its projection on a → b is not positive), 0 when it lies over the
  // segment (no farther from a than b is), 2 when beyond b.
  static int PointOnWhichSideOfLineSegment(engine::Vec3 linePoint1, engine::Vec3 linePoint2, engine::Vec3 point);

 private:
  Node* AddNode(Node* parent, int slot, engine::Vec2 pos);
  void Grow(Node& parent, const Settings& settings);

  std::vector<std::unique_ptr<Node>> m_allNodes;  // creation order; owns every node
  Node* m_root = nullptr;
};
