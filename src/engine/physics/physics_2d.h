// The game's short way to the current PhysicsWorld: gravity and the queries, as static calls.
// Without a current world each call logs an error and answers "nothing".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>

#include "engine/physics/physics_world.h"

namespace engine {

class Physics2D {
 public:
  static Vec2 Gravity();
  static void SetGravity(Vec2 gravity);
  // In the collider's own world (none when it is in no world).
  static std::optional<Vec2> ClosestPoint(const Collider2D& collider, Vec2 point);
  static std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction,
                                             float distance = std::numeric_limits<float>::infinity(),
                                             std::uint32_t layerMask = ALL_LAYERS);
  static int OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask, std::span<Collider2D*> results);
  static Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = ALL_LAYERS);
  // Layer bits of the given layers, for masks.
  static std::uint32_t LayerMask(std::initializer_list<int> layers);
};

}  // namespace engine
