// The Component class alone. Code that writes or uses components includes "engine/component.h",
// which also brings the object and transform they reach; this header is what game_object.h and
// transform.h build on, so that no two headers include each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
// Physics types, declared in engine/physics/.
class Collider;
struct Collision;

// Per-frame hooks a component type overrides; the World only calls the ones in its mask.
enum HookBits : uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookDrawDebug = 1u << 3,
  kHookAllPerFrame = kHookUpdate | kHookLateUpdate | kHookFixedUpdate | kHookDrawDebug,
  // Set when the type overrides none of the trigger and collision hooks: the physics dispatch
  // then passes it by. Unset by default, so a type of unknown make is always called.
  kHookNoContacts = 1u << 4,
};

// Base of all behaviour attached to a scene object. Created only through
// GameObject::AddComponent<T>(), owned by its object, destroyed by World::Destroy (at the end of
// the frame). gameObject(), transform() and world() are already valid in the constructor.
//
// Lifecycle (all hooks are called by the World on the engine thread, and an exception escaping
// one is logged and swallowed):
//  - OnWake: once, when the object is first active in the hierarchy (even if this component is
//    disabled).
//  - OnEnable / OnDisable: when the component becomes / stops being active and enabled.
//  - OnStart: once, in the first-run phase of the first frame in which it is active and enabled,
//    before its first OnUpdate / OnFixedUpdate.
//  - OnUpdate, OnLateUpdate, OnFixedUpdate, OnDrawDebug: every frame / fixed step while active
//    and enabled, after OnStart.
//  - Trigger and collision hooks: called by the physics dispatch after each fixed step.
//  - OnDestroy: when it is destroyed, if it ever woke.
// Per-frame hooks a type does not override are never called (see HookMaskOf).
class Component : public Object {
 public:
  Component();
  ~Component() override;

  virtual void OnWake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnTriggerBegin(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerEnd(Collider& other) { (void)other; }
  virtual void OnCollisionBegin(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionEnd(const Collision& collision) { (void)collision; }
  virtual void OnDrawDebug() {}
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

  GameObject& gameObject() const { return *owner_; }
  // False only for a component built outside GameObject::AddComponent (which is not supported).
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;
  World& world() const;

  // The component's own flag; a disabled component gets no per-frame hooks.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // Destroy() has been requested; the component lives until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // Timed routines owned by this component. The first step runs at once, inside StartRoutine.
  // Routines stop when the object is deactivated or destroyed (not when only the component is
  // disabled). Starting one on an inactive object logs an error and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine, std::string name = "");
  void StopRoutine(RoutineHandle handle);
  // Stops every routine of this component started under `name`.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  // Shortcuts to the owning object's lookups (defined in game_object.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Readable type name (demangled), used in log lines.
  std::string typeName() const;

  // False when the type overrides none of the trigger and collision hooks.
  bool hearsContacts() const { return (hookMask_ & kHookNoContacts) == 0; }

  // Quiet hooks: the per-frame hooks in `mask` (HookBits) are passed over, the component keeping
  // its place in their order, until WakeHooks(). For a component whose hooks would do nothing
  // until something touches it, so that a scene full of idle ones costs nothing per frame. A
  // change of the pose of its object or of an ancestor wakes it, and so does being disabled;
  // anything else that gives its hooks work must call WakeHooks().
  void QuietHooks(uint32_t mask);
  void WakeHooks();
  uint32_t quietHooks() const { return quietMask_; }

 private:
  friend class GameObject;
  friend class World;
  friend class WorldImpl;

  GameObject* owner_ = nullptr;
  uint32_t hookMask_ = kHookAllPerFrame;
  uint32_t quietMask_ = 0;  // per-frame hooks passed over (see QuietHooks)
  bool enabled_ = true;
  bool woken_ = false;
  bool live_ = false;  // OnEnable delivered, OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;  // OnDestroy delivered
  // Positions in the World's per-hook lists (-1: not listed).
  int32_t listSlot_[4] = {-1, -1, -1, -1};
};

// Which hooks T overrides, found at compile time: `&T::OnUpdate` has the type
// `void (Component::*)()` exactly when no class between Component and T declares OnUpdate.
// An override that is not accessible here counts as overridden (it is then simply called).
#define KOVA_ENGINE_OVERRIDES(T, Hook, Params) \
  (!requires { requires std::is_same_v<decltype(&T::Hook), void(Component::*) Params>; })

template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t mask = 0;
  if constexpr (KOVA_ENGINE_OVERRIDES(T, OnUpdate, ())) mask |= kHookUpdate;
  if constexpr (KOVA_ENGINE_OVERRIDES(T, OnLateUpdate, ())) mask |= kHookLateUpdate;
  if constexpr (KOVA_ENGINE_OVERRIDES(T, OnFixedUpdate, ())) mask |= kHookFixedUpdate;
  if constexpr (KOVA_ENGINE_OVERRIDES(T, OnDrawDebug, ())) mask |= kHookDrawDebug;
  constexpr bool contacts = KOVA_ENGINE_OVERRIDES(T, OnTriggerBegin, (Collider&)) ||
                            KOVA_ENGINE_OVERRIDES(T, OnTriggerStay, (Collider&)) ||
                            KOVA_ENGINE_OVERRIDES(T, OnTriggerEnd, (Collider&)) ||
                            KOVA_ENGINE_OVERRIDES(T, OnCollisionBegin, (const Collision&)) ||
                            KOVA_ENGINE_OVERRIDES(T, OnCollisionStay, (const Collision&)) ||
                            KOVA_ENGINE_OVERRIDES(T, OnCollisionEnd, (const Collision&));
  if constexpr (!contacts) mask |= kHookNoContacts;
  return mask;
}

#undef KOVA_ENGINE_OVERRIDES

}  // namespace engine
