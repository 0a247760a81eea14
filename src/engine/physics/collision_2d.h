// What a 2D contact callback receives: the collider on the other side, its body, where the two
// touch and how fast they met. Copied out of the physics step, so it stays valid after it.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class RigidBody2D;

struct Collision2D {
  static constexpr int MAX_CONTACT_POINTS = 2;

  Collider2D* collider = nullptr;          // the other collider
  RigidBody2D* rigidbody = nullptr;        // the other collider's body; null for a body-less (static) collider
  Collider2D* otherCollider = nullptr;     // this side's collider (the one whose object gets the call)
  RigidBody2D* otherRigidbody = nullptr;   // this side's body, or null
  // World points where the two touch (none for triggers).
  std::array<Vec2, MAX_CONTACT_POINTS> contacts{};
  int contactCount = 0;
  // Unit normal pointing from the other collider towards this one: the way this object is pushed.
  // Zero for triggers.
  Vec2 normal;
  // This side's velocity minus the other side's at the first contact point, world units per second:
  // how fast this object ran into the other.
  Vec2 relativeVelocity;
};

}  // namespace engine
