#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/hook_call.h"
#include "engine/world.h"
#include "routine_scheduler.h"
#include "transform_journal.h"

namespace engine {

// Components that override one per-frame hook, in the order they became eligible. Removal leaves
// a hole (nullptr) that is compacted at the end of the frame, so iteration by index stays valid
// while hooks change the list.
struct HookList {
  std::vector<Component*> items;
  std::vector<uint8_t> quiet;  // beside items: 1 where the entry's hook is quiet
  size_t holes = 0;
};

// The state and lifecycle machinery behind World. Engine thread only.
class WorldImpl {
 public:
  explicit WorldImpl(World& world) : world(world), routines(world) {}

  // --- lifecycle ---
  void OnAttached(Component& c);
  void Wake(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  // Brings `o` and its subtree to `active` in the hierarchy, with the hooks that go with it.
  void SetHierarchyActive(GameObject& o, bool active);
  // Quiet hooks (Component::QuietHooks): `mask` becomes the component's quiet set.
  void SetQuiet(Component& c, uint32_t mask);
  void WakeQuiet(GameObject& o);
  void RequestDestroy(GameObject& o);
  void RequestDestroy(Component& c);
  void ProcessDestruction();
  void DestroyAllNow();

  // --- frame ---
  void RunFrame(float dt);

  World& world;
  Time time;
  FramePhase phase = FramePhase::kIdle;
  std::optional<float> fixedFrameTime;
  std::optional<std::chrono::steady_clock::time_point> lastRealFrame;

  TransformJournal journal;  // before the objects: their transforms leave it as they go
  std::vector<std::unique_ptr<GameObject>> objects;  // creation order; nullptr where freed
  size_t objectHoles = 0;
  // Moves on whenever a component is attached to or leaves any object: caches of what an
  // object's components are (the contact listeners of each collider) stay valid while it
  // stands still, without a look at the objects themselves.
  uint64_t componentSetChanges = 0;
  // Moves on whenever what a walk of the hierarchy would find may differ: a change of parent, a
  // component attached or gone, an object activated or deactivated, a component enabled or
  // disabled. A search of a subtree keeps its result while this stands still.
  uint64_t hierarchyChanges = 0;
  HookList lists[4];  // update, late update, fixed update, draw debug
  // Activate's lists of objects, one per nesting level (a deque: deeper levels never move
  // the shallower ones).
  std::deque<std::vector<Ref<GameObject>>> activationLists;
  size_t activationDepth = 0;
  std::vector<Component*> startQueue;
  std::vector<Ref<GameObject>> destroyObjects;
  std::vector<Ref<Component>> destroyComponents;
  RoutineScheduler routines;
  std::unique_ptr<FixedStepSystem> fixedStep;

  Input input;
  InputState inputState;
  std::shared_ptr<InputSource> inputSource;
  World::FrameObserver frameObserver;
  PoseProvider poses;
  DebugDraw debug;
  glm::vec2 screenSize{1920.0f, 1080.0f};

  std::vector<std::pair<std::string, std::function<void(World&)>>> scenes;
  std::string activeScene;
  std::optional<std::string> pendingScene;
  std::vector<std::shared_ptr<TextRequest>> pendingReads;
  std::vector<std::shared_ptr<TextRequest>> readsInFlight;
  bool quit = false;

 private:
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void CompactLists();
  void CompactObjects();
  void RunStarts();
  template <void (Component::*Hook)()>
  void RunList(HookList& list, const char* hookName);
  void RunFixedSteps(float dt);
  void LoadPendingScene();
  // Hooks and freeing of one hierarchy that is being destroyed.
  void DestroyHierarchy(GameObject& root);
  void DestroyComponent(Component& c);
  // Activation: marks `root` and its subtree active, then wakes and enables their components.
  void Activate(GameObject& root);
  void MarkActive(GameObject& o, std::vector<Ref<GameObject>>& activated);
  // Drops every reference the World keeps to a component that is about to be freed.
  void ForgetComponent(Component& c);
};

// Calls a hook with exception isolation.
template <class F>
void SafeHook(Component& c, const char* hook, F&& f) {
  try {
    std::forward<F>(f)();
  } catch (...) {
    LogHookException(&c, hook, std::current_exception());
  }
}

}  // namespace engine
