/*
 * Ties an object to its components and reports changes of activity, layer and components to the
 * world. The constructor makes the transform before anything else, so it is the first component
 * and transform_ can be used without a null check. Parent and child links live in the transforms,
 * so walks through the tree go by way of them.
 */
#include "engine/game_object.h"

#include <string>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "world_impl.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  std::unique_ptr<Transform> t;
  {
    // Must be in place while the Transform is constructed, because the Component constructor takes
    // its owner and hook mask from it.
    detail::ComponentConstruction scope(*this, HookMaskOf<Transform>());
    t.reset(new Transform());
  }
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Newest first, so the transform is the last to go.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const GameObject* parent = parentObject();
  // Under an inactive parent the object stays inactive in the hierarchy; its own flag is still
  // remembered.
  const bool inHierarchy = active && (parent == nullptr || parent->activeInHierarchy());
  world_->impl().SetHierarchyActive(*this, inHierarchy);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer " + std::to_string(layer) + " of object \"" + name_ +
               "\" is out of range 0..31; kept " + std::to_string(layer_));
    return;
  }
  if (layer != layer_) world_->impl().journal.Record(*transform_);
  layer_ = layer;
}

void GameObject::WakeQuietComponents() {
  if (transform_->quiet_ != 0) world_->impl().WakeQuiet(*this);
}

bool GameObject::keepAcrossLoads() const {
  // While an object has a parent, its own flag has no effect.
  return transform_->root().gameObject().keepAcrossLoads_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Taken before the move, which leaves the pointer null.
  Component& c = *component;
  components_.push_back(std::move(component));
  ++world_->impl().componentSetChanges;
  ++world_->impl().hierarchyChanges;
  world_->impl().OnAttached(c);
}

bool GameObject::VisitTree(const std::function<bool(const GameObject&)>& visit,
                           bool includeInactive) const {
  // An inactive object hides its whole subtree. The walk is depth first, parents before children,
  // and ends at the first visit that returns true.
  if (!includeInactive && !activeInHierarchy_) return false;
  if (visit(*this)) return true;
  for (int i = 0; i < transform_->childCount(); ++i) {
    if (transform_->GetChild(i)->gameObject().VisitTree(visit, includeInactive)) return true;
  }
  return false;
}

const GameObject* GameObject::parentObject() const {
  Transform* p = transform_->parent();
  return p != nullptr ? &p->gameObject() : nullptr;
}

}  // namespace engine
