// Physics2D: the static calls over the current world.
#include "engine/physics/physics_2d.h"

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"

namespace engine {
namespace {
// Passes gravity and the ray and overlap queries on to whichever world is current at the moment of
// the call. World() looks it up and logs the name of the call when there is none; the callers then
// return a zero vector, an empty optional, 0 or null. ClosestPoint and LayerMask do without a
// current world.
PhysicsWorld* World(const char* call) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) Log::Error(std::string("Physics2D.") + call + ": no PhysicsWorld is alive");
  return w;
}
}  // namespace

Vec2 Physics2D::Gravity() {
  PhysicsWorld* w = World("Gravity");
  return w ? w->Gravity() : Vec2{};
}

void Physics2D::SetGravity(Vec2 gravity) {
  if (PhysicsWorld* w = World("SetGravity")) w->SetGravity(gravity);
}

std::optional<Vec2> Physics2D::ClosestPoint(const Collider2D& collider, Vec2 point) {
  return collider.ClosestPoint(point);  // asks the collider's own world, whichever is current
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
  PhysicsWorld* w = World("Raycast");
  return w ? w->Raycast(origin, direction, distance, layerMask) : std::nullopt;
}

int Physics2D::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask, std::span<Collider2D*> results) {
  PhysicsWorld* w = World("OverlapCircle");
  return w ? w->OverlapCircle(center, radius, layerMask, results) : 0;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
  PhysicsWorld* w = World("OverlapPoint");
  return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

std::uint32_t Physics2D::LayerMask(std::initializer_list<int> layers) {
  std::uint32_t mask = 0;
  // Layers outside 0 to 31 are skipped, since a shift that far is undefined. Layers 0 and 3 give 1
  // | 8 = 9; an empty list gives 0, which matches nothing.
  for (int layer : layers)
    if (layer >= 0 && layer < 32) mask |= 1u << layer;
  return mask;
}

}  // namespace engine
