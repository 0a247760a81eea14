// Collects the contacts Box2D reports during a step, so that the world can hand them to behaviours
// after the step (never inside it: callbacks may then create, destroy or switch bodies freely).
// Contacts are counted per collider pair: a circle resting on two edges of one outline is one
// contact, entered once and left once.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "engine/core/math.h"

namespace engine {

class Collider2D;

struct ContactEvent {
  enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
  Kind kind = Kind::CollisionEnter;
  Collider2D* a = nullptr;  // null once the collider was disabled or destroyed
  Collider2D* b = nullptr;
  std::array<Vec2, 2> points{};
  int pointCount = 0;
  Vec2 normal;     // from a towards b
  Vec2 velocityA;  // at the first contact point (or the body centre)
  Vec2 velocityB;
};

class ContactListener : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  // Keeps a kinematic body (simulated as a heavy dynamic one, see RigidBody2D) from being pushed by
  // or pushing static and other kinematic colliders: such contacts are reported but never solved.
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  // Everything collected since the last call, in the order it happened.
  std::vector<ContactEvent> TakeEvents();
  bool HasEvents() const { return !m_events.empty(); }
  // Drops a collider that is being disabled or destroyed: its touching pairs end silently and its
  // events (pending, or in `delivering`) are voided.
  void Forget(const Collider2D* collider, std::vector<ContactEvent>* delivering);
  int TouchingPairCount() const { return static_cast<int>(m_touching.size()); }

 private:
  struct PairKey {
    const Collider2D* first;
    const Collider2D* second;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      auto a = reinterpret_cast<std::uintptr_t>(k.first), b = reinterpret_cast<std::uintptr_t>(k.second);
      return std::hash<std::uintptr_t>{}(a * 31u ^ b);
    }
  };
  struct PairState {
    int count = 0;       // Box2D contacts (fixture children) touching for this pair
    bool trigger = false;
  };
  static PairKey KeyOf(const Collider2D* a, const Collider2D* b) {
    return a < b ? PairKey{a, b} : PairKey{b, a};
  }

  std::unordered_map<PairKey, PairState, PairHash> m_touching;
  std::vector<ContactEvent> m_events;
};

}  // namespace engine
