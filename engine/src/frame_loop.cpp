// The frame loop of a World: the per-hook lists and the phases of one frame.
#include <algorithm>
#include <cmath>

#include "engine/hook_call.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "world_impl.h"

namespace engine {
namespace {

// Indices into lists, listSlot_ and kListBits, whose entries must stay in this order.
constexpr int kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2, kDrawDebug = 3;
constexpr uint32_t kListBits[4] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate, kHookDrawDebug};

}  // namespace

// ---------------------------------------------------------------- hook lists

void WorldImpl::AddToLists(Component& c) {
  for (int k = 0; k < 4; ++k) {
    // A slot of 0 or more means the component is already listed, so adding it twice changes
    // nothing.
    if ((c.hookMask_ & kListBits[k]) == 0 || c.listSlot_[k] >= 0) continue;
    c.listSlot_[k] = static_cast<int32_t>(lists[k].items.size());
    lists[k].items.push_back(&c);
    lists[k].quiet.push_back((c.quietMask_ & kListBits[k]) != 0 ? 1 : 0);
  }
}

// Leaves a null hole instead of erasing, because RunList may be walking this very list and counts
// on its positions. CompactLists closes the holes at the end of the frame.
void WorldImpl::RemoveFromLists(Component& c) {
  for (int k = 0; k < 4; ++k) {
    if (c.listSlot_[k] < 0) continue;
    const auto slot = static_cast<size_t>(c.listSlot_[k]);
    lists[k].items[slot] = nullptr;
    lists[k].quiet[slot] = 0;
    ++lists[k].holes;
    c.listSlot_[k] = -1;
  }
  // Off the lists (disabled or gone), it comes back awake.
  SetQuiet(c, 0);
}

// Quiet entries keep their place in the lists, but RunList skips them. The transform's quiet_
// counts the components with a nonzero mask, so it changes just when a mask goes from zero to
// nonzero or back; going from one nonzero mask to another leaves it alone.
void WorldImpl::SetQuiet(Component& c, uint32_t mask) {
  mask &= kHookAllPerFrame;
  if (mask == c.quietMask_) return;
  Transform& t = c.transform();
  if (c.quietMask_ == 0) {
    ++t.quiet_;
    // Brought up to date, so that a later move of an ancestor reaches it (see MarkDirty).
    t.UpdateWorld();
  } else if (mask == 0) {
    --t.quiet_;
  }
  c.quietMask_ = mask;
  for (int k = 0; k < 4; ++k) {
    if (c.listSlot_[k] < 0) continue;
    lists[k].quiet[static_cast<size_t>(c.listSlot_[k])] = (mask & kListBits[k]) != 0 ? 1 : 0;
  }
}

void WorldImpl::WakeQuiet(GameObject& o) {
  for (const auto& c : o.components_) {
    if (c->quietMask_ != 0) SetQuiet(*c, 0);
  }
}

// Slides the live entries down in order and rewrites their slots. {A, null, B} becomes {A, B}, and
// B's slot goes from 2 to 1.
void WorldImpl::CompactLists() {
  for (int k = 0; k < 4; ++k) {
    HookList& list = lists[k];
    if (list.holes == 0) continue;
    size_t out = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
      Component* c = list.items[i];
      if (c == nullptr) continue;
      c->listSlot_[k] = static_cast<int32_t>(out);
      list.quiet[out] = list.quiet[i];
      list.items[out++] = c;
    }
    list.items.resize(out);
    list.quiet.resize(out);
    list.holes = 0;
  }
}

void WorldImpl::CompactObjects() {
  if (objectHoles == 0) return;
  size_t out = 0;
  for (auto& o : objects) {
    if (!o) continue;
    // Set before the move, which leaves o empty.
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
  // Kept outside the try, so the pass resumes behind a hook that threw: if the third of five
  // throws, the fourth and fifth still run.
  size_t i = 0;
  Component* current = nullptr;
  while (i < n) {
    try {
      for (; i < n; ++i) {
        // Both lists are read by index at each turn, because an earlier hook may have quieted or
        // removed this entry, or made the vectors grow.
        if (list.quiet[i] != 0) continue;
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
    // Asked again because OnStart may have changed it. Joining the lists after OnStart, and before
    // the update pass, lets the first OnUpdate come in the same frame.
    if (c->live_) AddToLists(*c);
  }
  startQueue.clear();
}

// Runs as many whole steps as the accumulated time holds and carries the rest over. With a step of
// 0.02 and an empty accumulator, a dt of 0.05 runs two steps and leaves 0.01.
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
      // The step and its events are guarded separately, so events are still dispatched after a
      // step that threw.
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
  // The tolerance can let a step run a hair early, which leaves a tiny negative remainder.
  if (time.fixedAccumulator_ < 0) time.fixedAccumulator_ = 0;
}

void WorldImpl::LoadPendingScene() {
  if (!pendingScene) return;
  // The request is taken and cleared before any callback runs, so a load asked for by the builder
  // or a listener stays pending for a later frame.
  const std::string name = std::move(*pendingScene);
  pendingScene.reset();
  for (const auto& o : objects) {
    // The root decides for its whole tree, as in GameObject::keepAcrossLoads, so children are not
    // looked at.
    if (o && o->transform().parent() == nullptr && !o->keepAcrossLoads_) RequestDestroy(*o);
  }
  // Done before the builder runs, so that the old scene's objects are dealt with before new ones
  // appear.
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
    // The first scene of that name wins. sceneLoaded follows even if its builder threw.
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
  // A hook that called this again would walk the lists in the middle of a pass and compact them
  // under it.
  if (phase != FramePhase::kIdle) {
    Log::Error("World::Frame called from inside a frame; ignored");
    return;
  }
  // A NaN or infinite dt would otherwise stay in the accumulated times for good.
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  // The cap bounds the number of fixed steps after a stall: with a maximum of 0.1, a frame of 2
  // seconds counts as 0.1.
  dt = std::min(dt, time.maximumDeltaTime_);
  ++time.frameCount_;
  time.deltaTime_ = dt;
  time.sinceStart_ += dt;
  Log::SetSceneTime(time.sinceStart_);  // the time the log's lines of this frame are stamped with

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
  if (frameObserver) {
    try {
      frameObserver(time, inputState, poses);
    } catch (...) {
      LogHookException(nullptr, "frame observer", std::current_exception());
    }
  }
  if (!pendingReads.empty()) {
    // Swapped out first, so a read queued while these are performed waits for the next frame and
    // does not disturb the loop.
    readsInFlight.swap(pendingReads);
    for (auto& r : readsInFlight) r->Perform();
    readsInFlight.clear();
  }
  debug.BeginFrame(time.sinceStart_);

  RunFixedSteps(dt);

  phase = FramePhase::kStart;
  // Comes after the fixed steps, so a component that joins the lists here gets its first
  // OnFixedUpdate in a later frame at the earliest.
  RunStarts();
  phase = FramePhase::kUpdate;
  RunList<&Component::OnUpdate>(lists[kUpdate], "OnUpdate");
  phase = FramePhase::kRoutines;
  routines.RunFrame();
  phase = FramePhase::kLateUpdate;
  RunList<&Component::OnLateUpdate>(lists[kLateUpdate], "OnLateUpdate");
  phase = FramePhase::kDrawDebug;
  // Clears the texts just before the overlay hooks, so those drawn earlier in the frame are gone
  // as well.
  debug.BeginOverlay();
  RunList<&Component::OnDrawDebug>(lists[kDrawDebug], "OnDrawDebug");

  phase = FramePhase::kEndOfFrame;
  ProcessDestruction();
  LoadPendingScene();
  // Slots may move here, since no RunList pass is under way. It follows destruction and scene
  // loading to close the holes they leave too.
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
