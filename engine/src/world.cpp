/*
 * Forwards the World's public calls to the WorldImpl it owns, which holds the objects, clock,
 * input and scenes and runs the lifecycle. Creating an object takes effect at once, activation
 * hooks included, while destroying, loading a scene and reading text only leave a request there. A
 * freed object leaves a null slot in the object list, so each walk over that list checks for null.
 * Hooks can call back into the World in the middle of a call, which is why some walks go by index
 * or over a list of references collected first.
 */
#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/hook_call.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "world_impl.h"

namespace engine {

World::World() : impl_(std::make_unique<WorldImpl>(*this)) {}

// The teardown runs in the destructor's body, while impl_ is still set, so hooks that call back
// into the World during it still reach its state.
World::~World() {
  impl_->DestroyAllNow();
  impl_->fixedStep.reset();  // after the colliders have unregistered in OnDisable / OnDestroy
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  WorldImpl& w = *impl_;
  std::unique_ptr<GameObject> created(new GameObject(*this, std::move(name)));
  GameObject& o = *created;
  // The index is read before the push, so it names the slot the object is about to fill: with
  // three slots in the list it is 3. DestroyHierarchy later frees the object through this index.
  o.worldSlot_ = w.objects.size();
  w.objects.push_back(std::move(created));
  if (parent != nullptr) {
    o.transform().SetParent(parent, false);  // also settles the active state
    // If the object did not end up under `parent`, it falls through and is activated here.
    // SetHierarchyActive returns at once when the object is already active.
    if (o.transform().parent() == parent) return o;
  }
  w.SetHierarchyActive(o, true);
  return o;
}

uint64_t World::hierarchyChanges() const {
  return impl_->hierarchyChanges;
}

uint64_t World::componentSetChanges() const {
  return impl_->componentSetChanges;
}

// Null is ignored. Otherwise the object is only flagged and queued, and it stays in memory until
// ProcessDestruction runs; a second request for it changes nothing.
void World::Destroy(GameObject* object) {
  if (object != nullptr) impl_->RequestDestroy(*object);
}

void World::Destroy(Component* component) {
  if (component != nullptr) impl_->RequestDestroy(*component);
}

// The flag goes on the root of the object's tree, so marking a child marks the root above it.
void World::DontDestroyOnLoad(GameObject& object) {
  object.transform().root().gameObject().keepAcrossLoads_ = true;
}

std::vector<GameObject*> World::objects(bool includeInactive) const {
  std::vector<GameObject*> result;
  for (const auto& o : impl_->objects) {
    if (o && (includeInactive || o->activeInHierarchy())) result.push_back(o.get());
  }
  return result;
}

bool World::VisitObjects(const std::function<bool(GameObject&)>& visit,
                         bool includeInactive) const {
  // By index: a visitor may create objects (they are visited too).
  for (size_t i = 0; i < impl_->objects.size(); ++i) {
    // Fetched anew on each step, because a visitor that creates objects may make the vector
    // reallocate. The objects themselves do not move, as the slots only hold pointers to them.
    GameObject* o = impl_->objects[i].get();
    if (o != nullptr && (includeInactive || o->activeInHierarchy()) && visit(*o)) return true;
  }
  return false;
}

// With duplicate names the object created first wins; inactive objects are not found.
GameObject* World::Find(std::string_view name) const {
  for (const auto& o : impl_->objects) {
    if (o && o->activeInHierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

Camera* World::mainCamera() const {
  for (const auto& o : impl_->objects) {
    if (!o || !o->activeInHierarchy()) continue;
    Camera* c = o->GetComponent<Camera>();
    // A camera that is disabled or not marked main does not end the search; the next object is
    // tried.
    if (c != nullptr && c->isMain && c->enabled()) return c;
  }
  return nullptr;
}

void World::Frame() {
  WorldImpl& w = *impl_;
  float dt = 0.0f;
  if (w.fixedFrameTime) {
    dt = *w.fixedFrameTime;
  } else {
    const auto now = std::chrono::steady_clock::now();
    // Without an earlier stamp, as on the first real-time frame, dt stays 0.
    if (w.lastRealFrame) dt = std::chrono::duration<float>(now - *w.lastRealFrame).count();
    w.lastRealFrame = now;
  }
  w.RunFrame(dt);
}

void World::Frame(float dt) {
  impl_->RunFrame(dt);
}

void World::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void World::SetFixedFrameTime(std::optional<float> dt) {
  // An empty value passes and returns to real time; zero, negative, infinite and NaN times are
  // refused and the current setting stays.
  if (dt && !(std::isfinite(*dt) && *dt > 0.0f)) {
    Log::Error("SetFixedFrameTime: " + std::to_string(*dt) + " s is not a valid frame time");
    return;
  }
  impl_->fixedFrameTime = dt;
  // Without this, returning to the real clock after ten seconds of fixed frames would give one
  // frame of about ten seconds; now that frame gets 0.
  impl_->lastRealFrame.reset();
}

std::optional<float> World::fixedFrameTime() const {
  return impl_->fixedFrameTime;
}
const Time& World::time() const {
  return impl_->time;
}
FramePhase World::phase() const {
  return impl_->phase;
}

void World::SetFixedStepSystem(std::unique_ptr<FixedStepSystem> system) {
  impl_->fixedStep = std::move(system);
}
FixedStepSystem* World::fixedStepSystem() const {
  return impl_->fixedStep.get();
}

const Input& World::input() const {
  return impl_->input;
}
void World::SetInputSource(std::shared_ptr<InputSource> source) {
  impl_->inputSource = std::move(source);
}
void World::SetFrameObserver(FrameObserver observer) {
  impl_->frameObserver = std::move(observer);
}
PoseProvider& World::poseProvider() {
  return impl_->poses;
}
DebugDraw& World::debug() {
  return impl_->debug;
}
const DebugDraw& World::debug() const {
  return impl_->debug;
}
glm::vec2 World::screenSize() const {
  return impl_->screenSize;
}
void World::SetScreenSize(glm::vec2 size) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(size.x >= 1.0f && size.y >= 1.0f)) {
    Log::Error("SetScreenSize: the screen needs at least one pixel in each direction");
    return;
  }
  impl_->screenSize = size;
}

void World::RegisterScene(std::string name, std::function<void(World&)> build) {
  for (auto& [n, b] : impl_->scenes) {
    if (n == name) {
      // A known name keeps its place and gets the new builder, so names stay unique in the list.
      b = std::move(build);
      return;
    }
  }
  impl_->scenes.emplace_back(std::move(name), std::move(build));
}

bool World::HasScene(std::string_view name) const {
  return std::any_of(impl_->scenes.begin(), impl_->scenes.end(),
                     [&](const auto& s) { return s.first == name; });
}

bool World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene \"" + std::string(name) + "\" cannot be loaded: it is not registered");
    return false;
  }
  // Only the name is noted here; a later call replaces one still pending.
  impl_->pendingScene = std::string(name);
  return true;
}

const std::string& World::activeSceneName() const {
  return impl_->activeScene;
}

namespace {
// Calls `hook` on every live component of every active object, in creation order.
template <class F>
void Broadcast(WorldImpl& w, const char* name, F&& hook) {
  // Collected before the first hook runs, since a hook may create or destroy objects and upset a
  // walk over the live lists. Components added meanwhile are not called.
  std::vector<Ref<Component>> targets;
  for (const auto& o : w.objects) {
    if (!o || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) targets.emplace_back(c.get());
  }
  for (const Ref<Component>& r : targets) {
    Component* c = r.get();
    // Checked again just before the call: an earlier hook may have freed, disabled or deactivated
    // this one.
    if (c != nullptr && c->isActiveAndEnabled()) SafeHook(*c, name, [&] { hook(*c); });
  }
}
}  // namespace

void World::SetFocus(bool focused) {
  Broadcast(*impl_, "OnApplicationFocus", [&](Component& c) { c.OnApplicationFocus(focused); });
}

void World::SetPause(bool paused) {
  Broadcast(*impl_, "OnApplicationPause", [&](Component& c) { c.OnApplicationPause(paused); });
}

void World::Quit() {
  if (impl_->quit) return;
  // Set before the broadcast, so a hook that calls Quit again returns at once instead of
  // broadcasting anew.
  impl_->quit = true;
  Broadcast(*impl_, "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

bool World::quitRequested() const {
  return impl_->quit;
}

std::shared_ptr<TextRequest> World::ReadText(std::string url) {
  auto request = std::make_shared<TextRequest>(std::move(url));
  // The caller and the queue share the request, so it stays alive if either lets go of it.
  impl_->pendingReads.push_back(request);
  return request;
}

}  // namespace engine
