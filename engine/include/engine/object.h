#pragma once

#include <cstdint>

namespace engine {

// Identity of a live engine object: a slot index plus the slot's generation. A slot's generation
// moves on when its object dies, so an old id never names a newer object.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

namespace detail {
// The process-wide handle table as Resolve reads it (kept by object.cpp): a slot per id index,
// with the generation that names its live object.
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct HandleSlots {
  const HandleSlot* data = nullptr;
  uint32_t size = 0;
};
inline HandleSlots g_handleSlots;
}  // namespace detail

// Base of everything a weak reference can point at (scene objects and components).
// Construction registers the object in the process-wide handle table, destruction retires its id.
// Threading: engine objects are created, destroyed and resolved on the engine thread only.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }

  // The live object with this id, or nullptr once it has been destroyed. Inline: every weak
  // reference that is followed asks it.
  static Object* Resolve(ObjectId id) {
    if (id.generation == 0 || id.index >= detail::g_handleSlots.size) return nullptr;
    const detail::HandleSlot& slot = detail::g_handleSlots.data[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }

 private:
  ObjectId id_;
};

}  // namespace engine
