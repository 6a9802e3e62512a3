#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/object.h"

namespace engine {

// Weak handle to a scene object or component. It never dangles: once the target is destroyed
// the handle reads as absent (`!ref`, `ref.get() == nullptr`). Engine thread only.
template <class T>
class Ref {
  // The type check sits in get(), not here, so that a Ref may name a type that is only
  // declared at that point (two components that refer to each other).

 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? target->id() : ObjectId{}) {}
  Ref(T& target) : id_(target.id()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : id_(other.id()) {}

  // The target, or nullptr when it is gone (or was never set).
  T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an engine object type");
    Object* o = Object::Resolve(id_);
    if constexpr (std::is_same_v<T, Object>) {
      return o;
    } else {
      // The id was taken from a T, and a slot's generation changes when its object dies, so a
      // resolved object is always that same T.
      return static_cast<T*>(o);
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  // Handles compare by identity: two handles to the same (even destroyed) target are equal.
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  ObjectId id_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept {
    return std::hash<uint64_t>{}((uint64_t{r.id().generation} << 32) | r.id().index);
  }
};
