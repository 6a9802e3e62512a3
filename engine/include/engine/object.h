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

  // The live object with this id, or nullptr once it has been destroyed.
  static Object* Resolve(ObjectId id);

 private:
  ObjectId id_;
};

}  // namespace engine
