/*
 * Tells Bullet's broadphase whether two objects may form a pair, judging only by their WalkSide
 * summaries and leaving the layer test for last.
 */
#include "physics/physics_world_impl.h"

namespace engine {

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                         btBroadphaseProxy* p1) const {
  return impl->ObjectsMayInteract(
      WalkSide::Of(*static_cast<const btCollisionObject*>(p0->m_clientObject)),
      WalkSide::Of(*static_cast<const btCollisionObject*>(p1->m_clientObject)));
}

inline bool PhysicsWorld::Impl::LayersMeet(uint32_t layersA, uint32_t layersB) const {
  // Each round clears the lowest set bit: 0b1010 tests rows 1, then 3. Zero never reaches
  // __builtin_ctz, which is undefined for it.
  for (uint32_t m = layersA; m != 0; m &= m - 1) {
    if (layerRows[__builtin_ctz(m)] & layersB) return true;
  }
  return false;
}

inline bool PhysicsWorld::Impl::ObjectsMayInteract(const WalkSide& a, const WalkSide& b) const {
  if (!a.hasShapes || !b.hasShapes) return false;
  // Without the kNone test, two bodiless colliders would count as one body.
  if (a.body != kNone && a.body == b.body) return false;
  if (!RulesAllow(a.motion, a.trigger, b.motion, b.trigger)) return false;
  return LayersMeet(a.layers, b.layers);
}

}  // namespace engine
