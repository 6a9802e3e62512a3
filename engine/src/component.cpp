/*
 * Gives each component its owner while it is being constructed, and passes its later requests on
 * to the world. A ComponentConstruction scope puts the owner and hook mask into thread-local
 * variables, and the Component constructor picks them up there, so derived constructors need not
 * hand them on. Enabling, quieting and routines then go through the owner's world.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "world_impl.h"

namespace engine {
namespace detail {
namespace {
// The object whose AddComponent is constructing a component on this thread.
thread_local GameObject* constructingOwner = nullptr;
thread_local uint32_t constructingMask = kHookAllPerFrame;
}  // namespace

ComponentConstruction::ComponentConstruction(GameObject& owner, uint32_t hookMask)
    : previousOwner_(constructingOwner), previousMask_(constructingMask) {
  constructingOwner = &owner;
  constructingMask = hookMask;
}

ComponentConstruction::~ComponentConstruction() {
  // Putting back the outer values lets scopes nest, and happens even when a constructor throws.
  constructingOwner = previousOwner_;
  constructingMask = previousMask_;
}
}  // namespace detail

Component::Component() : owner_(detail::constructingOwner), hookMask_(detail::constructingMask) {
  // A component built inside another's constructor must not inherit this one's owner.
  detail::constructingOwner = nullptr;
  detail::constructingMask = kHookAllPerFrame;
}

Component::~Component() = default;

Transform& Component::transform() const {
  return owner_->transform();
}

World& Component::world() const {
  return owner_->world();
}

void Component::SetEnabled(bool enabled) {
  // A repeated call must not count as a change of the hierarchy.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  WorldImpl& w = world().impl();
  ++w.hierarchyChanges;
  if (enabled) {
    // Otherwise just the flag is stored: a component not yet woken, or on an inactive object, is
    // not enabled from here.
    if (woken_ && owner_->activeInHierarchy()) w.Enable(*this);
  } else {
    w.Disable(*this);
  }
}

void Component::QuietHooks(uint32_t mask) {
  world().impl().SetQuiet(*this, mask);
}

void Component::WakeHooks() {
  if (quietMask_ != 0) world().impl().SetQuiet(*this, 0);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  return world().impl().routines.Start(*this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
  world().impl().routines.Stop(handle);
}

void Component::StopRoutine(std::string_view name) {
  world().impl().routines.Stop(*this, name);
}

void Component::StopAllRoutines() {
  world().impl().routines.StopAll(*this);
}

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
  // mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace engine
