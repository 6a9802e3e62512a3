#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component_base.h"

namespace engine {

class Transform;
class World;

// A scene object: a name, an active flag, a physics layer (0..31), a transform and components.
// Created with World::CreateObject, destroyed with World::Destroy (at the end of the frame).
// Engine thread only.
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Own flag, and whether this object and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating wakes and enables the components of every object that becomes active in the
  // hierarchy, parent before children, once all of them count as active (a wake finds the
  // components of its active children, whose own wake may not have run yet); deactivating
  // disables them and stops their routines.
  void SetActive(bool active);
  // Wakes the quiet hooks of every component on this object (see Component::QuietHooks).
  void WakeQuietComponents();

  int layer() const { return layer_; }
  // Layers outside 0..31 are refused with an error log line.
  void SetLayer(int layer);

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  // Kept alive when another scene is loaded (set on the hierarchy's root).
  bool keepAcrossLoads() const;

  // Creates a T(args...) on this object. On an object active in the hierarchy its OnWake and
  // (when enabled) OnEnable run before this returns; OnStart follows in the next first-run phase.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  // First component of type T (or derived from T) on this object, enabled or not.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object, then its descendants depth first. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same into `found` (emptied first), whose memory is kept: for callers that ask every
  // frame and must not allocate.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const;
  // This object, then its parents up to the root. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // All components in order of addition (the transform first).
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class World;
  friend class WorldImpl;
  friend class Transform;
  GameObject(World& world, std::string name);

  void Attach(std::unique_ptr<Component> component);
  // Pre-order walk over this object and its descendants (skipping inactive ones unless asked)
  // until `visit` returns true; returns whether it did.
  bool VisitTree(const std::function<bool(const GameObject&)>& visit, bool includeInactive) const;
  const GameObject* parentObject() const;

  World* world_;
  std::string name_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool keepAcrossLoads_ = false;
  bool destroyRequested_ = false;
  bool dying_ = false;    // its destruction hooks are running or done
  size_t worldSlot_ = 0;  // index in the World's object list
};

namespace detail {
// Lets Component's constructor find its owner while AddComponent builds it.
struct ComponentConstruction {
  ComponentConstruction(GameObject& owner, uint32_t hookMask);
  ~ComponentConstruction();
  ComponentConstruction(const ComponentConstruction&) = delete;
  ComponentConstruction& operator=(const ComponentConstruction&) = delete;

 private:
  GameObject* previousOwner_;
  uint32_t previousMask_;
};
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component type");
  std::unique_ptr<T> created;
  {
    detail::ComponentConstruction scope(*this, HookMaskOf<T>());
    created = std::make_unique<T>(std::forward<Args>(args)...);
  }
  T& result = *created;
  Attach(std::move(created));
  return result;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  }
  return found;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}

template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject().GetComponents<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject().GetComponentInParent<T>(includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitTree(
      [&](const GameObject& o) {
        found = o.GetComponent<T>();
        return found != nullptr;
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  GetComponentsInChildren(found, includeInactive);
  return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
  found.clear();
  VisitTree(
      [&](const GameObject& o) {
        for (const auto& c : o.components_) {
          if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return false;
      },
      includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o != nullptr; o = o->parentObject()) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine

// Most users of GameObject also use its transform.
#include "engine/transform.h"
