#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/world.h"

namespace Kova_Interaction_Core {

// A scene singleton of component type T (which derives from SingletonBehaviour<T>): Instance
// finds the active one or creates an object named after T carrying one.
template <class T>
class SingletonBehaviour : public engine::Component {
 public:
  static T* Instance(engine::World& world) {
    if (T* found = instance.get()) return found;
    T* found = world.FindObjectOfType<T>();
    if (found == nullptr) {
      engine::GameObject& object = world.CreateObject();
      found = &object.AddComponent<T>();
      object.SetName(found->typeName());
    }
    instance = found;
    return found;
  }
  static bool DoesExist() { return instance.get() != nullptr; }

  // Keeps the instance across scene loads; a duplicate destroys itself.
  void DontDestroy() {
    if (static_cast<engine::Component*>(instance.get()) == this) {
      world().DontDestroyOnLoad(gameObject());
    } else {
      world().Destroy(this);
    }
  }

  static void ResetForTests() { instance.reset(); }

 protected:
  static inline engine::Ref<T> instance;
};

}  // namespace Kova_Interaction_Core
