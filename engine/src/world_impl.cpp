#include "world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/hook_call.h"
#include "engine/log.h"
#include "engine/transform.h"

namespace engine {
namespace {

constexpr int kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2, kDrawDebug = 3;
constexpr uint32_t kListBits[4] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate, kHookDrawDebug};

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
  o.activeInHierarchy_ = active;
  // Hooks may add components or change the state again; re-check after each one.
  for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_ == active; ++i) {
    Component& c = *o.components_[i];
    if (active) {
      Wake(c);
      if (o.activeInHierarchy_) Enable(c);
    } else {
      Disable(c);
    }
  }
  if (!active) routines.StopAllOnObject(o);
  if (o.activeInHierarchy_ != active) return;
  Transform& t = o.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    SetHierarchyActive(child, active && child.activeSelf_);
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
  objects.clear();  // anything left after that is freed without hooks
}

// ---------------------------------------------------------------- hook lists

void WorldImpl::AddToLists(Component& c) {
  for (int k = 0; k < 4; ++k) {
    if ((c.hookMask_ & kListBits[k]) == 0 || c.listSlot_[k] >= 0) continue;
    c.listSlot_[k] = static_cast<int32_t>(lists[k].items.size());
    lists[k].items.push_back(&c);
  }
}

void WorldImpl::RemoveFromLists(Component& c) {
  for (int k = 0; k < 4; ++k) {
    if (c.listSlot_[k] < 0) continue;
    lists[k].items[static_cast<size_t>(c.listSlot_[k])] = nullptr;
    ++lists[k].holes;
    c.listSlot_[k] = -1;
  }
}

void WorldImpl::CompactLists() {
  for (int k = 0; k < 4; ++k) {
    HookList& list = lists[k];
    if (list.holes == 0) continue;
    size_t out = 0;
    for (Component* c : list.items) {
      if (c == nullptr) continue;
      c->listSlot_[k] = static_cast<int32_t>(out);
      list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = 0;
  }
}

void WorldImpl::CompactObjects() {
  if (objectHoles == 0) return;
  size_t out = 0;
  for (auto& o : objects) {
    if (!o) continue;
    o->worldSlot_ = out;
    objects[out++] = std::move(o);
  }
  objects.resize(out);
  objectHoles = 0;
}

// ---------------------------------------------------------------- frame

template <void (Component::*Hook)()>
void WorldImpl::RunList(HookList& list, const char* hookName) {
  // Components that join the list during this pass wait for the next frame.
  const size_t n = list.items.size();
  size_t i = 0;
  Component* current = nullptr;
  while (i < n) {
    try {
      for (; i < n; ++i) {
        current = list.items[i];
        if (current != nullptr) (current->*Hook)();
      }
    } catch (...) {
      LogHookException(current, hookName, std::current_exception());
      ++i;
    }
  }
}

void WorldImpl::RunStarts() {
  // Components enabled by an OnStart are started in the same pass.
  for (size_t i = 0; i < startQueue.size(); ++i) {
    Component* c = startQueue[i];
    if (c == nullptr) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    SafeHook(*c, "OnStart", [&] { c->OnStart(); });
    if (c->live_) AddToLists(*c);
  }
  startQueue.clear();
}

void WorldImpl::RunFixedSteps(float dt) {
  const double step = time.fixedDeltaTime_;
  time.fixedAccumulator_ += dt;
  // The tolerance keeps a frame of exactly one step from being rounded short.
  while (time.fixedAccumulator_ + 1e-9 >= step) {
    time.fixedAccumulator_ -= step;
    time.fixedSinceStart_ += step;
    time.inFixedStep_ = true;
    phase = FramePhase::kFixedUpdate;
    RunList<&Component::OnFixedUpdate>(lists[kFixedUpdate], "OnFixedUpdate");
    if (fixedStep) {
      phase = FramePhase::kPhysicsStep;
      try {
        fixedStep->Step(time.fixedDeltaTime_);
      } catch (...) {
        LogHookException(nullptr, "physics step", std::current_exception());
      }
      phase = FramePhase::kPhysicsEvents;
      try {
        fixedStep->DispatchEvents();
      } catch (...) {
        LogHookException(nullptr, "physics events", std::current_exception());
      }
    }
    time.inFixedStep_ = false;
  }
  if (time.fixedAccumulator_ < 0) time.fixedAccumulator_ = 0;
}

void WorldImpl::LoadPendingScene() {
  if (!pendingScene) return;
  const std::string name = std::move(*pendingScene);
  pendingScene.reset();
  for (const auto& o : objects) {
    if (o && o->transform().parent() == nullptr && !o->keepAcrossLoads_) RequestDestroy(*o);
  }
  ProcessDestruction();
  activeScene = name;
  for (const auto& [sceneName, build] : scenes) {
    if (sceneName != name) continue;
    try {
      build(world);
    } catch (...) {
      LogHookException(nullptr, ("building scene \"" + name + "\"").c_str(),
                       std::current_exception());
    }
    break;
  }
  try {
    world.sceneLoaded.Invoke(name);
  } catch (...) {
    LogHookException(nullptr, "sceneLoaded", std::current_exception());
  }
  ProcessDestruction();
}

void WorldImpl::RunFrame(float dt) {
  if (phase != FramePhase::kIdle) {
    Log::Error("World::Frame called from inside a frame; ignored");
    return;
  }
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  dt = std::min(dt, time.maximumDeltaTime_);
  ++time.frameCount_;
  time.deltaTime_ = dt;
  time.sinceStart_ += dt;

  phase = FramePhase::kInput;
  if (inputSource) {
    try {
      inputSource->Sample(inputState, time.sinceStart_);
    } catch (...) {
      LogHookException(nullptr, "input source", std::current_exception());
    }
  }
  input.Apply(inputState);
  try {
    poses.Apply(time.sinceStart_);
  } catch (...) {
    LogHookException(nullptr, "pose provider", std::current_exception());
  }
  if (!pendingReads.empty()) {
    readsInFlight.swap(pendingReads);
    for (auto& r : readsInFlight) r->Perform();
    readsInFlight.clear();
  }
  debug.BeginFrame(time.sinceStart_);

  RunFixedSteps(dt);

  phase = FramePhase::kStart;
  RunStarts();
  phase = FramePhase::kUpdate;
  RunList<&Component::OnUpdate>(lists[kUpdate], "OnUpdate");
  phase = FramePhase::kRoutines;
  routines.RunFrame();
  phase = FramePhase::kLateUpdate;
  RunList<&Component::OnLateUpdate>(lists[kLateUpdate], "OnLateUpdate");
  phase = FramePhase::kDrawDebug;
  debug.BeginOverlay();
  RunList<&Component::OnDrawDebug>(lists[kDrawDebug], "OnDrawDebug");

  phase = FramePhase::kEndOfFrame;
  ProcessDestruction();
  LoadPendingScene();
  CompactLists();
  CompactObjects();
  if (fixedStep) {
    try {
      fixedStep->OnFrameEnd();
    } catch (...) {
      LogHookException(nullptr, "physics frame end", std::current_exception());
    }
  }
  phase = FramePhase::kIdle;
}

}  // namespace engine
