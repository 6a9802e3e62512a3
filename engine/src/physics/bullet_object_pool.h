#pragma once

// Storage for the Bullet collision objects and shapes of one physics world, in blocks of
// consecutive slots. Bullet walks every object and every non-static body on each step
// (activation, island tags, forces, bounds), sleeping ones included, and the shapes of all
// that move; allocated one by one, they would lie between the engine's own objects and cost a
// cache miss or two each. Freed slots are reused first.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Makes objects of classes derived from Base, each at most SlotSize bytes.
template <class Base, size_t SlotSize>
class BulletObjectPool {
 public:
  // Destroys an object made by Make and gives its slot back.
  struct Release {
    BulletObjectPool* pool = nullptr;
    void operator()(Base* o) const {
      o->~Base();  // virtual: the derived object is destroyed whole
      pool->free_.push_back(o);
    }
  };
  template <class T>
  using Ptr = std::unique_ptr<T, Release>;

  BulletObjectPool() = default;
  BulletObjectPool(const BulletObjectPool&) = delete;
  BulletObjectPool& operator=(const BulletObjectPool&) = delete;

  template <class T, class... Args>
  Ptr<T> Make(Args&&... args) {
    static_assert(sizeof(T) <= sizeof(Slot) && alignof(T) <= alignof(Slot));
    return Ptr<T>(new (Take()) T(std::forward<Args>(args)...), Release{this});
  }

 private:
  struct alignas(16) Slot {
    std::byte bytes[SlotSize];
  };
  static constexpr size_t kBlockSlots = 64;

  void* Take() {
    if (!free_.empty()) {
      void* p = free_.back();
      free_.pop_back();
      return p;
    }
    if (blocks_.empty() || used_ == kBlockSlots) {
      blocks_.push_back(std::make_unique<Slot[]>(kBlockSlots));
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  size_t used_ = 0;  // slots handed out from the last block
  std::vector<void*> free_;
};

// Bodies, triggers and colliders without a body.
using CollisionObjectPool = BulletObjectPool<btCollisionObject, sizeof(btRigidBody)>;
// The collider shapes (compounds are few and stay on the heap).
using ShapePool =
    BulletObjectPool<btCollisionShape,
                     std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape),
                               sizeof(btCapsuleShapeX), sizeof(btCapsuleShapeZ)})>;

}  // namespace engine
