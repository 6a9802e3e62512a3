#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/debug_draw.h"
#include "engine/fixed_step_system.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/pose_provider.h"
#include "engine/text_request.h"
#include "engine/time.h"

namespace engine {

class Camera;
class WorldImpl;

// Where a World is in its frame.
enum class FramePhase {
  kIdle,           // between frames
  kInput,          // input snapshot, poses, file reads
  kFixedUpdate,    // OnFixedUpdate hooks of one fixed step
  kPhysicsStep,    // FixedStepSystem::Step
  kPhysicsEvents,  // FixedStepSystem::DispatchEvents
  kStart,          // OnStart of new components
  kUpdate,         // OnUpdate
  kRoutines,       // timed routines
  kLateUpdate,     // OnLateUpdate
  kDrawDebug,      // OnDrawDebug
  kEndOfFrame,     // deferred destruction, scene load
};

// The scene: objects, time, input, the frame loop, scenes and render state. Engine thread only:
// one thread creates a World, runs its frames and touches its objects.
//
// One Frame(), in order:
//   1. input snapshot, pose provider, pending file reads;
//   2. fixed steps of 0.02 s while the accumulated frame time allows, each: OnFixedUpdate hooks,
//      one FixedStepSystem::Step, then its DispatchEvents (trigger and collision hooks);
//   3. OnStart of components that have not run yet;
//   4. OnUpdate; 5. timed routines; 6. OnLateUpdate; 7. OnDrawDebug;
//   8. deferred destruction, then a pending scene load.
// An exception escaping any hook is logged (engine::Log, exception level) and the frame goes on.
class World {
 public:
  World();
  ~World();  // destroys every object (OnDisable / OnDestroy run)
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Objects ---
  // A new active root object (or a child of `parent`), with its transform at the identity.
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Takes effect at the end of the frame (or of the next frame when called between frames):
  // OnDisable and OnDestroy run, children go too, weak references read as absent afterwards.
  void Destroy(GameObject* object);
  void Destroy(GameObject& object) { Destroy(&object); }
  // A component (not the transform, which lives as long as its object).
  void Destroy(Component* component);
  // Keeps the object's hierarchy (from its root) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Live objects in creation order; inactive ones only when asked.
  std::vector<GameObject*> objects(bool includeInactive = false) const;
  // Calls `visit` on live objects in creation order until it returns true; returns whether it did.
  bool VisitObjects(const std::function<bool(GameObject&)>& visit,
                    bool includeInactive = false) const;
  // First active object with this name, or nullptr.
  GameObject* Find(std::string_view name) const;
  // Components of type T on objects active in the hierarchy (or all, when asked).
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  // The first active, enabled camera marked isMain, or nullptr.
  Camera* mainCamera() const;
  // Moves on whenever a walk of the hierarchy could find something else: an object reparented,
  // activated or deactivated, a component attached, destroyed, enabled or disabled. A search
  // that remembers this count need not walk again while it stands still.
  uint64_t hierarchyChanges() const;
  // Moves on whenever a component is attached to or leaves any object: what an object's
  // GetComponent finds stays the same while it stands still.
  uint64_t componentSetChanges() const;

  // --- Frame and time ---
  // One frame of the fixed frame time when one is set, otherwise of the real time since the
  // previous frame.
  void Frame();
  // One frame of `dt` seconds (negative or non-finite values count as 0).
  void Frame(float dt);
  void RunFrames(int count);
  // Fixed frame time mode (tests, scenarios): every Frame() lasts `dt`. nullopt: real time.
  void SetFixedFrameTime(std::optional<float> dt);
  std::optional<float> fixedFrameTime() const;
  const Time& time() const;
  float deltaTime() const { return time().deltaTime(); }
  FramePhase phase() const;

  // --- Fixed-step system (physics) ---
  void SetFixedStepSystem(std::unique_ptr<FixedStepSystem> system);
  FixedStepSystem* fixedStepSystem() const;

  // --- Input, poses, debug drawing, screen ---
  const Input& input() const;
  void SetInputSource(std::shared_ptr<InputSource> source);
  PoseProvider& poseProvider();
  // Told once per frame, once its input sample and poses are in and before any hook runs (a
  // recording of the session keeps them). Empty: none.
  using FrameObserver = std::function<void(const Time&, const InputState&, const PoseProvider&)>;
  void SetFrameObserver(FrameObserver observer);
  DebugDraw& debug();
  const DebugDraw& debug() const;
  glm::vec2 screenSize() const;  // pixels
  void SetScreenSize(glm::vec2 size);

  // --- Scenes ---
  // A scene is a function that builds its objects in this World.
  void RegisterScene(std::string name, std::function<void(World&)> build);
  bool HasScene(std::string_view name) const;
  // Loads the scene at the end of the frame: destroys every object not kept across loads, then
  // builds the scene. An unknown name logs an error and returns false.
  bool LoadScene(std::string_view name);
  const std::string& activeSceneName() const;
  // Raised after a scene has been built, with its name.
  CallbackList<const std::string&> sceneLoaded;

  // --- Application events ---
  void SetFocus(bool focused);  // OnApplicationFocus on every active component
  void SetPause(bool paused);   // OnApplicationPause on every active component
  void Quit();                  // OnApplicationQuit on every active component, once
  bool quitRequested() const;

  // --- Files ---
  // Reads a "file://" URL as text; done at the start of the next frame.
  std::shared_ptr<TextRequest> ReadText(std::string url);

  WorldImpl& impl() const { return *impl_; }

 private:
  std::unique_ptr<WorldImpl> impl_;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  VisitObjects(
      [&found](GameObject& o) {
        for (const auto& c : o.components()) {
          if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return false;
      },
      includeInactive);
  return found;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  VisitObjects(
      [&found](GameObject& o) {
        found = o.GetComponent<T>();
        return found != nullptr;
      },
      includeInactive);
  return found;
}

}  // namespace engine
