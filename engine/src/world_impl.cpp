// Lifecycle of objects and components: activation, enabling, destruction.
#include "world_impl.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/hook_call.h"
#include "engine/log.h"
#include "engine/transform.h"

namespace engine {
namespace {

// Collects `root` and its descendants, pre-order.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  Transform& t = root.transform();
  for (int i = 0; i < t.childCount(); ++i) CollectTree(t.GetChild(i)->gameObject(), out);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void WorldImpl::OnAttached(Component& c) {
  GameObject& o = c.gameObject();
  if (!o.activeInHierarchy() || o.destroyRequested_) return;
  Wake(c);
  if (c.enabled_ && o.activeInHierarchy()) Enable(c);
}

void WorldImpl::Wake(Component& c) {
  if (c.woken_) return;
  c.woken_ = true;
  SafeHook(c, "OnWake", [&] { c.OnWake(); });
}

void WorldImpl::Enable(Component& c) {
  if (c.live_ || !c.woken_ || !c.enabled_ || c.destroyRequested_) return;
  GameObject& o = c.gameObject();
  if (!o.activeInHierarchy() || o.destroyRequested_) return;
  c.live_ = true;
  if (c.started_) {
    AddToLists(c);
  } else if (!c.startQueued_) {
    c.startQueued_ = true;
    startQueue.push_back(&c);
  }
  SafeHook(c, "OnEnable", [&] { c.OnEnable(); });
}

void WorldImpl::Disable(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  RemoveFromLists(c);
  SafeHook(c, "OnDisable", [&] { c.OnDisable(); });
}

void WorldImpl::SetHierarchyActive(GameObject& o, bool active) {
  if (o.activeInHierarchy_ == active) return;
  if (active && o.destroyRequested_) return;  // a dying object is not brought back
  ++hierarchyChanges;
  if (active) {
    Activate(o);
    return;
  }
  o.activeInHierarchy_ = false;
  // Hooks may add components or change the state again; re-check after each one.
  for (size_t i = 0; i < o.components_.size() && !o.activeInHierarchy_; ++i) {
    Disable(*o.components_[i]);
  }
  routines.StopAllOnObject(o);
  if (o.activeInHierarchy_) return;
  Transform& t = o.transform();
  for (int i = 0; i < t.childCount(); ++i) SetHierarchyActive(t.GetChild(i)->gameObject(), false);
}

void WorldImpl::Activate(GameObject& root) {
  // The whole subtree counts as active before the first hook runs, so that a wake that looks
  // for colliders or components in its children finds them (their own wake may follow).
  // One list per level of activations nested in hooks, kept with its memory: an object shown
  // and hidden often (a marker) then activates without allocating.
  if (activationDepth == activationLists.size()) activationLists.emplace_back();
  std::vector<Ref<GameObject>>& activated = activationLists[activationDepth];
  activated.clear();
  struct Level {
    size_t& depth;
    explicit Level(size_t& d) : depth(d) { ++depth; }
    ~Level() { --depth; }
  } level(activationDepth);
  MarkActive(root, activated);
  // Parent before children. Hooks may deactivate, move or destroy what is still to come, and
  // add components: re-check after each one. Nothing wakes below a destruction requested
  // meanwhile.
  auto waking = [&root](const GameObject* o) {
    if (o == nullptr || !o->activeInHierarchy_) return false;
    for (const GameObject* p = o; p != nullptr; p = p->parentObject()) {
      if (p->destroyRequested_) return false;
      if (p == &root) break;
    }
    return true;
  };
  for (const Ref<GameObject>& r : activated) {
    for (size_t i = 0; waking(r.get()) && i < r->components_.size(); ++i) {
      Component& c = *r->components_[i];
      Wake(c);
      if (waking(r.get())) Enable(c);
    }
  }
}

void WorldImpl::MarkActive(GameObject& o, std::vector<Ref<GameObject>>& activated) {
  o.activeInHierarchy_ = true;
  activated.emplace_back(&o);
  Transform& t = o.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (child.activeSelf_ && !child.activeInHierarchy_ && !child.destroyRequested_) {
      MarkActive(child, activated);
    }
  }
}

void WorldImpl::RequestDestroy(GameObject& o) {
  if (o.destroyRequested_) return;
  o.destroyRequested_ = true;
  destroyObjects.emplace_back(&o);
}

void WorldImpl::RequestDestroy(Component& c) {
  if (dynamic_cast<Transform*>(&c) != nullptr) {
    Log::Error("The transform of \"" + c.gameObject().name() +
               "\" cannot be destroyed; destroy the object instead");
    return;
  }
  if (c.destroyRequested_) return;
  c.destroyRequested_ = true;
  destroyComponents.emplace_back(&c);
}

void WorldImpl::DestroyHierarchy(GameObject& root) {
  std::vector<GameObject*> tree;
  // Hooks may parent live objects into the dying tree; they go with it, hooks included.
  for (;;) {
    tree.clear();
    CollectTree(root, tree);
    std::vector<GameObject*> fresh;
    for (GameObject* o : tree) {
      if (!o->dying_) fresh.push_back(o);
    }
    if (fresh.empty()) break;
    for (GameObject* o : fresh) {
      o->dying_ = true;
      o->destroyRequested_ = true;
    }
    for (GameObject* o : fresh) {
      routines.StopAllOnObject(*o);
      for (size_t i = 0; i < o->components_.size(); ++i) Disable(*o->components_[i]);
      o->activeInHierarchy_ = false;
    }
    for (GameObject* o : fresh) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        Disable(c);  // enabled again by an OnDisable hook
        if (c.woken_ && !c.destroyed_) {
          c.destroyed_ = true;
          SafeHook(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
      }
    }
  }
  // Free children first so that no transform points at a freed parent.
  Transform& rt = root.transform();
  if (rt.parent_ != nullptr) {
    std::erase(rt.parent_->children_, &rt);
    rt.parent_ = nullptr;
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) ForgetComponent(*c);
    objects[o->worldSlot_].reset();
    ++objectHoles;
  }
}

void WorldImpl::ForgetComponent(Component& c) {
  ++componentSetChanges;
  ++hierarchyChanges;
  RemoveFromLists(c);
  if (c.startQueued_) {
    std::replace(startQueue.begin(), startQueue.end(), &c, static_cast<Component*>(nullptr));
  }
  routines.StopAll(c);
}

void WorldImpl::DestroyComponent(Component& c) {
  GameObject& o = c.gameObject();
  if (o.dying_) return;  // goes with its object
  routines.StopAll(c);
  Disable(c);
  if (c.woken_ && !c.destroyed_) {
    c.destroyed_ = true;
    SafeHook(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  if (o.dying_) return;  // its object was destroyed meanwhile
  Disable(c);            // in case OnDestroy enabled it again
  ForgetComponent(c);
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);  // frees it
}

void WorldImpl::ProcessDestruction() {
  // Hooks run here may request more destruction; it is done in the same pass.
  while (!destroyObjects.empty() || !destroyComponents.empty()) {
    std::vector<Ref<GameObject>> objs;
    std::vector<Ref<Component>> comps;
    objs.swap(destroyObjects);
    comps.swap(destroyComponents);
    for (const Ref<GameObject>& r : objs) {
      if (GameObject* o = r.get()) DestroyHierarchy(*o);
    }
    for (const Ref<Component>& r : comps) {
      if (Component* c = r.get()) DestroyComponent(*c);
    }
  }
}

void WorldImpl::DestroyAllNow() {
  // Hooks may create objects while the world is torn down; give them a few rounds.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (size_t i = 0; i < objects.size(); ++i) {
      GameObject* o = objects[i].get();
      if (o != nullptr && o->transform().parent() == nullptr) {
        RequestDestroy(*o);
        any = true;
      }
    }
    if (!any) break;
    phase = FramePhase::kEndOfFrame;
    ProcessDestruction();
    phase = FramePhase::kIdle;
  }
  // Anything left after that is freed without hooks, each object before its parent: the
  // teardown of a child may walk up its parents (a body that goes looks for a new owner of the
  // colliders below it), which must still be there.
  std::vector<std::pair<int, size_t>> deepestFirst;  // depth, slot
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i] == nullptr) continue;
    int depth = 0;
    for (const Transform* t = objects[i]->transform().parent(); t != nullptr; t = t->parent()) {
      ++depth;
    }
    deepestFirst.emplace_back(-depth, i);
  }
  std::sort(deepestFirst.begin(), deepestFirst.end());
  for (const auto& [depth, slot] : deepestFirst) objects[slot].reset();
  objects.clear();
}

}  // namespace engine
