// The tree's growth and collision rules, and the segment geometry behind them. Crossing is decided
// by orientation signs computed in double: for float inputs of like size the coordinate
// differences are exact, so each sign is exact, and a shared endpoint gives exactly zero. That is
// what lets sibling branches meet at their parent without being taken for a crossing, where a
// closest-point test would wobble either way on rounding.
#include "collection/node_tree.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "util/random/random_state_save.h"
#include "util/random/random_utils.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float FAN_MIDDLE = 90.0f;          // degrees: straight up
constexpr int MAX_EDGE_LEVELS = 4;           // levels below a neighbouring sibling the cheap test walks
constexpr float MIN_SEGMENT_LENGTH = 1e-5f;  // world units: shorter segments have no direction
constexpr double PARALLEL_SIN2 = 1e-12;      // sin² of the angle below which two lines count as parallel

// Sign of the turn a → b → c: 1 counter-clockwise, −1 clockwise, 0 collinear.
int Orientation(Vec2 a, Vec2 b, Vec2 c) {
  const double abx = static_cast<double>(b.x) - a.x;
  const double aby = static_cast<double>(b.y) - a.y;
  const double acx = static_cast<double>(c.x) - a.x;
  const double acy = static_cast<double>(c.y) - a.y;
  const double cross = abx * acy - aby * acx;
  return (cross > 0.0) - (cross < 0.0);
}

// For p collinear with a–b: whether it lies on the closed segment.
bool Within(Vec2 a, Vec2 b, Vec2 p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// An endpoint p of one segment lying on the other segment a–b counts as a crossing unless it is
// also an endpoint of a–b.
bool TouchesInside(int orientation, Vec2 a, Vec2 b, Vec2 p) {
  return orientation == 0 && p != a && p != b && Within(a, b, p);
}

// Collinear, non-degenerate segments: whether they overlap along a stretch rather than at most
// meeting end to end.
bool OverlapAlongStretch(Vec2 a, Vec2 b, Vec2 x, Vec2 y) {
  const bool alongX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  const auto lo = [alongX](Vec2 p, Vec2 q) { return alongX ? std::min(p.x, q.x) : std::min(p.y, q.y); };
  const auto hi = [alongX](Vec2 p, Vec2 q) { return alongX ? std::max(p.x, q.x) : std::max(p.y, q.y); };
  return std::min(hi(a, b), hi(x, y)) > std::max(lo(a, b), lo(x, y));
}

Vec3 DirectionOf(Vec3 from, Vec3 to) {
  const Vec3 d = to - from;
  return d.Length() < MIN_SEGMENT_LENGTH ? Vec3{} : d.Normalized();
}

// Whether the branch start → end runs into node n: crosses n's branch to its parent, or ends
// closer than minRadius to n. n must have a parent.
bool Blocks(const NodeTree::Node& n, Vec2 start, Vec2 end, float minRadius) {
  return NodeTree::TestLineSegmentIntersect(n.m_pos, n.parent->m_pos, start, end) ||
         Vec2::Distance(n.m_pos, end) < minRadius;
}

// Walks from a sibling down its children on the side facing the new branch.
bool BlocksAlongEdge(const NodeTree::Node* n, int direction, Vec2 start, Vec2 end, float minRadius) {
  for (int level = 0; n != nullptr && level <= MAX_EDGE_LEVELS; ++level) {
    if (Blocks(*n, start, end, minRadius)) return true;
    n = n->GetEdgeChild(direction);
  }
  return false;
}

}  // namespace

std::pair<NodeTree::Node*, NodeTree::Node*> NodeTree::Node::GetSiblings(const Node* child) const {
  const auto it = std::find(children.begin(), children.end(), child);
  if (it == children.end()) return {nullptr, nullptr};
  Node* previous = it == children.begin() ? nullptr : *(it - 1);
  Node* next = it + 1 == children.end() ? nullptr : *(it + 1);
  return {previous, next};
}

NodeTree::Node* NodeTree::Node::GetEdgeChild(int direction) const {
  if (children.empty()) return nullptr;
  return direction < 0 ? children.front() : children.back();
}

void NodeTree::Generate(const Settings& settings) {
  m_allNodes.clear();
  const Qel::RandomStateSave saved(settings.seed);
  m_root = AddNode(nullptr, 0, {});
  // Breadth first. Each node is visited once and tries at most five branches, and the walk never
  // passes the last node made, so a generation tries at most 5 × (nodes made) branches: it ends
  // by itself when nothing more may grow, whatever the count asks for.
  for (size_t i = 0; i < m_allNodes.size() && NodeCount() < settings.m_count; ++i) Grow(*m_allNodes[i], settings);
  saved.RestorePrevious();
}

engine::Vec3 NodeTree::GetNode(int i) const { return Vec3(m_allNodes[static_cast<size_t>(i)]->m_pos); }

std::vector<NodeTree::Edge> NodeTree::Edges() const {
  std::vector<Edge> edges;
  edges.reserve(m_allNodes.size());
  for (const auto& n : m_allNodes) {
    if (n->parent != nullptr) edges.push_back({Vec3(n->parent->m_pos), Vec3(n->m_pos)});
  }
  return edges;
}

NodeTree::Node* NodeTree::AddNode(Node* parent, int slot, Vec2 pos) {
  auto node = std::make_unique<Node>();
  node->name = parent == nullptr ? "0" : parent->name + " - " + std::to_string(slot);
  node->m_pos = pos;
  node->depth = parent == nullptr ? 0 : parent->depth + 1;
  node->parent = parent;
  m_allNodes.push_back(std::move(node));
  return m_allNodes.back().get();
}

// Tries the five slots of one node's fan in a random order; the children are listed in slot order
// once all are made, so siblings read left to right.
void NodeTree::Grow(Node& parent, const Settings& settings) {
  parent.children.clear();
  if (!(std::abs(parent.m_pos.x) < settings.maxWidth)) return;
  std::array<int, BRANCH_SLOTS> order{};
  std::iota(order.begin(), order.end(), 0);
  Qel::RandomUtils::Shuffle(order);
  const float spread = settings.spreadAngle.GetValue();
  std::array<Node*, BRANCH_SLOTS> bySlot{};
  for (int k : order) {
    if (NodeCount() >= settings.m_count) break;
    const float length = settings.branchLength.GetValue();
    const float angle = (FAN_MIDDLE + spread / 2.0f - spread * static_cast<float>(k) / BRANCH_SLOTS) * engine::DEG2RAD;
    const Vec2 offset{length * std::cos(angle), length * std::sin(angle)};
    if (CheckCollisionBruteForce(parent, offset, settings.minRadius)) continue;
    bySlot[static_cast<size_t>(k)] = AddNode(&parent, k, parent.m_pos + offset);
  }
  for (Node* child : bySlot) {
    if (child != nullptr) parent.children.push_back(child);
  }
}

bool NodeTree::CheckCollisionBruteForce(const Node& parent, Vec2 offset, float minRadius) const {
  const Vec2 start = parent.m_pos;
  const Vec2 end = start + offset;
  for (const auto& n : m_allNodes) {
    if (n.get() == &parent || n->parent == nullptr) continue;
    if (Blocks(*n, start, end, minRadius)) return true;
  }
  return false;
}

bool NodeTree::CheckCollisionNeighbours(const Node& parent, Vec2 offset, float minRadius) {
  if (parent.parent == nullptr) return false;
  const Vec2 start = parent.m_pos;
  const Vec2 end = start + offset;
  const auto [left, right] = parent.parent->GetSiblings(&parent);
  return BlocksAlongEdge(left, 1, start, end, minRadius) || BlocksAlongEdge(right, -1, start, end, minRadius);
}

bool NodeTree::TestLineSegmentIntersect(Vec2 a, Vec2 b, Vec2 x, Vec2 y) {
  const int o1 = Orientation(a, b, x);
  const int o2 = Orientation(a, b, y);
  const int o3 = Orientation(x, y, a);
  const int o4 = Orientation(x, y, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;  // a clean crossing inside both
  // A segment of no length is a point: it crosses only by lying inside the other segment.
  if (a == b) return x != y && TouchesInside(o3, x, y, a);
  if (x == y) return TouchesInside(o1, a, b, x);
  if (o1 == 0 && o2 == 0) return OverlapAlongStretch(a, b, x, y);
  return TouchesInside(o1, a, b, x) || TouchesInside(o2, a, b, y) || TouchesInside(o3, x, y, a) ||
         TouchesInside(o4, x, y, b);
}

bool NodeTree::AreLineSegmentsCrossing(Vec3 a1, Vec3 a2, Vec3 b1, Vec3 b2) {
  Vec3 closestA;
  Vec3 closestB;
  if (!ClosestPointsOnTwoLines(closestA, closestB, a1, DirectionOf(a1, a2), b1, DirectionOf(b1, b2))) return false;
  return PointOnWhichSideOfLineSegment(a1, a2, closestA) == 0 && PointOnWhichSideOfLineSegment(b1, b2, closestB) == 0;
}

bool NodeTree::ClosestPointsOnTwoLines(Vec3& closestPointLine1, Vec3& closestPointLine2, Vec3 linePoint1, Vec3 lineVec1,
                                       Vec3 linePoint2, Vec3 lineVec2) {
  closestPointLine1 = {};
  closestPointLine2 = {};
  // In double, and with a small tolerance on the denominator (sin² of the angle between the lines
  // times their lengths²): directions that are parallel but were rounded apart would otherwise
  // give closest points at random far places.
  const auto dot = [](Vec3 u, Vec3 v) {
    return static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y + static_cast<double>(u.z) * v.z;
  };
  const double a = dot(lineVec1, lineVec1);
  const double e = dot(lineVec2, lineVec2);
  const double b = dot(lineVec1, lineVec2);
  const double denominator = a * e - b * b;
  if (denominator <= PARALLEL_SIN2 * a * e) return false;
  const Vec3 r = linePoint1 - linePoint2;
  const double c = dot(lineVec1, r);
  const double f = dot(lineVec2, r);
  const double s = (b * f - c * e) / denominator;
  const double t = (a * f - c * b) / denominator;
  closestPointLine1 = linePoint1 + lineVec1 * static_cast<float>(s);
  closestPointLine2 = linePoint2 + lineVec2 * static_cast<float>(t);
  return true;
}

bool NodeTree::LineLineIntersection(Vec3& intersection, Vec3 linePoint1, Vec3 lineVec1, Vec3 linePoint2,
                                    Vec3 lineVec2) {
  const Vec3 between = linePoint2 - linePoint1;
  const Vec3 cross12 = Vec3::Cross(lineVec1, lineVec2);
  const Vec3 cross32 = Vec3::Cross(between, lineVec2);
  const float planar = Vec3::Dot(between, cross12);
  const float crossSqr = cross12.SqrLength();
  if (std::abs(planar) < 1e-4f && crossSqr > 1e-4f) {
    const float s = Vec3::Dot(cross32, cross12) / crossSqr;
    intersection = linePoint1 + lineVec1 * s;
    return true;
  }
  intersection = {};
  return false;
}

int NodeTree::PointOnWhichSideOfLineSegment(Vec3 linePoint1, Vec3 linePoint2, Vec3 point) {
  const Vec3 lineVec = linePoint2 - linePoint1;
  const Vec3 pointVec = point - linePoint1;
  if (Vec3::Dot(pointVec, lineVec) <= 0.0f) return 1;
  return pointVec.Length() <= lineVec.Length() ? 0 : 2;
}
