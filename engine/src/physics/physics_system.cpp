#include "physics/physics_system.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/game_object.h"
#include "engine/hook_call.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "transform_journal.h"
#include "world_impl.h"

namespace engine {

namespace {

uint64_t Pack(ObjectId id) {
  return (uint64_t{id.generation} << 32) | id.index;
}
ObjectId Unpack(uint64_t v) {
  return ObjectId{static_cast<uint32_t>(v & 0xffffffffu), static_cast<uint32_t>(v >> 32)};
}

PhysicsPose WorldPose(const Transform& t) {
  return PhysicsPose{t.position(), t.rotation()};
}

bool Finite(const PhysicsPose& p) {
  return std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
         std::isfinite(p.position.z) && std::isfinite(p.rotation.x) &&
         std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w);
}

}  // namespace

// A pose that would poison the simulation is not pushed; said once per component.
template <class C>
bool PhysicsSystem::Usable(const PhysicsPose& p, C& component) {
  if (Finite(p)) {
    component.badPoseLogged_ = false;
    return true;
  }
  if (!component.badPoseLogged_) {
    component.badPoseLogged_ = true;
    Log::Error("Physics: \"" + component.gameObject().name() +
               "\" has a non-finite position or rotation; its physics keeps the last pose");
  }
  return false;
}

template <class T>
void PhysicsSystem::SwapRemove(std::vector<T*>& list, T& item) {
  if (item.slot_ < 0) return;
  const auto i = static_cast<size_t>(item.slot_);
  list[i] = list.back();
  list[i]->slot_ = item.slot_;
  list.pop_back();
  item.slot_ = -1;
}

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  journal().AddConsumer();
}

PhysicsSystem::~PhysicsSystem() {
  // The World destroys its objects before its fixed-step system; anything still registered
  // only forgets us.
  for (Collider* c : colliders_) {
    TransformJournal::Unfollow(c->transform());
    c->system_ = nullptr;
    c->slot_ = -1;
  }
  for (Rigidbody* b : bodies_) {
    TransformJournal::Unfollow(b->transform());
    b->system_ = nullptr;
    b->slot_ = -1;
  }
  journal().RemoveConsumer();
}

TransformJournal& PhysicsSystem::journal() const {
  return world_.impl().journal;
}

PhysicsSystem* PhysicsSystem::Of(World& world) {
  FixedStepSystem* current = world.fixedStepSystem();
  if (current == nullptr) {
    auto created = std::make_unique<PhysicsSystem>(world);
    PhysicsSystem* p = created.get();
    world.SetFixedStepSystem(std::move(created));
    return p;
  }
  // The class is final: comparing the exact type answers what a dynamic_cast would, without
  // its search of the class tree on every query.
  auto* p =
      typeid(*current) == typeid(PhysicsSystem) ? static_cast<PhysicsSystem*>(current) : nullptr;
  if (p == nullptr) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
      Log::Error("Physics: the World runs another fixed-step system; physics is off");
    }
  }
  return p;
}

Collider* PhysicsSystem::ColliderOf(uint64_t userData, PhysicsColliderHandle handle) const {
  Collider* c = handle.index < colliderAt_.size() ? colliderAt_[handle.index] : nullptr;
  return c != nullptr && c->handle_ == handle && c->id() == Unpack(userData) ? c : nullptr;
}

template <class T, class Handle>
void PhysicsSystem::Place(std::vector<T*>& at, Handle handle, T* item) {
  if (handle.index >= at.size()) at.resize(handle.index + 1, nullptr);
  at[handle.index] = item;
}

// --- Registration ---------------------------------------------------------------------------

Rigidbody* PhysicsSystem::OwnerOf(const Collider& collider) const {
  // A body on the collider's own object is the nearest one whatever moved (the search below
  // would find it first): the common case, spared the search on every move.
  if (Rigidbody* own = collider.body_.get();
      own != nullptr && own->system_ == this && &own->gameObject() == &collider.gameObject()) {
    return own;
  }
  for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (rb != nullptr && rb->system_ == this) return rb;
    }
  }
  return nullptr;
}

PhysicsPose PhysicsSystem::PoseFor(const Collider& collider, const Rigidbody* owner) const {
  const Transform& ct = collider.transform();
  if (owner == nullptr) return WorldPose(ct);
  const Transform& bt = owner->transform();
  if (&ct == &bt) return PhysicsPose{};
  // Composed from the local poses up to the body, so the result does not drift when the
  // body's world pose is written back after each step.
  PhysicsPose p;
  const Transform* t = &ct;
  for (; t != nullptr && t != &bt; t = t->parent()) {
    p.position = t->localRotation() * (t->localScale() * p.position) + t->localPosition();
    p.rotation = t->localRotation() * p.rotation;
  }
  if (t == nullptr) {
    // Not below the body (cannot happen for an owner found upwards): relative world poses.
    const glm::quat inv = glm::inverse(bt.rotation());
    return PhysicsPose{inv * (ct.position() - bt.position()), inv * ct.rotation()};
  }
  p.position *= ChainScale(bt);
  p.rotation = glm::normalize(p.rotation);
  return p;
}

void PhysicsSystem::Register(Collider& c, Rigidbody* owner) {
  PhysicsColliderDesc d;
  d.shape = c.worldShape();
  d.isTrigger = c.isTrigger_;
  d.layer = c.gameObject().layer();
  d.userData = Pack(c.id());
  c.handle_ =
      physics_.CreateCollider(d, owner ? owner->handle_ : PhysicsBodyHandle{}, PoseFor(c, owner));
  if (c.handle_) Place(colliderAt_, c.handle_, &c);
  c.body_ = owner;
  c.system_ = this;
  c.physicsLayer_ = d.layer;
  c.seenChange_ = c.transform().changeCount();
  c.slot_ = static_cast<int32_t>(colliders_.size());
  colliders_.push_back(&c);
  // Room for the usual listeners now, so that the first contact allocates nothing.
  c.listeners_.entries.reserve(4);
  TransformJournal::Follow(c.transform());
  ++layoutChanges_;
}

void PhysicsSystem::Unregister(Collider& c) {
  ++unregistered_;
  physics_.DestroyCollider(c.handle_);
  if (c.handle_) Place(colliderAt_, c.handle_, static_cast<Collider*>(nullptr));
  SwapRemove(colliders_, c);
  TransformJournal::Unfollow(c.transform());
  ++layoutChanges_;
  c.handle_ = {};
  c.body_.reset();
  c.system_ = nullptr;
}

void PhysicsSystem::Reassign(Collider& c, Rigidbody* owner) {
  physics_.SetColliderShape(c.handle_, c.worldShape());
  physics_.SetColliderBody(c.handle_, owner ? owner->handle_ : PhysicsBodyHandle{},
                           PoseFor(c, owner));
  c.body_ = owner;
  ++layoutChanges_;
  c.seenChange_ = c.transform().changeCount();
}

void PhysicsSystem::AddCollider(Collider& c) {
  if (c.system_ != nullptr) return;
  Register(c, OwnerOf(c));
}

void PhysicsSystem::RemoveCollider(Collider& c) {
  if (c.system_ != this) return;
  Unregister(c);
}

void PhysicsSystem::UpdateCollider(Collider& c) {
  if (c.system_ != this) return;
  physics_.SetColliderShape(c.handle_, c.worldShape());
  physics_.SetColliderTrigger(c.handle_, c.isTrigger_);
  c.physicsLayer_ = c.gameObject().layer();
  physics_.SetColliderLayer(c.handle_, c.physicsLayer_);
}

void PhysicsSystem::AddBody(Rigidbody& rb) {
  if (rb.system_ != nullptr) return;
  PhysicsBodyDesc d = rb.Desc();
  d.pose = WorldPose(rb.transform());
  d.userData = Pack(rb.id());
  rb.handle_ = physics_.CreateBody(d);
  Place(bodyAt_, rb.handle_, &rb);
  rb.knownPose_ = physics_.GetBodyPose(rb.handle_);
  rb.system_ = this;
  rb.seenChange_ = rb.transform().changeCount();
  rb.slot_ = static_cast<int32_t>(bodies_.size());
  bodies_.push_back(&rb);
  TransformJournal::Follow(rb.transform());
  ++layoutChanges_;
  rb.aloneAt_ = 0;
  if (!rb.isKinematic_) {
    physics_.SetLinearVelocity(rb.handle_, rb.pendingVelocity_);
    physics_.SetAngularVelocity(rb.handle_, rb.pendingAngularVelocity_);
  }
  // Colliders already in physics below this body now belong to it.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    if (c->system_ == this && OwnerOf(*c) != c->body_.get()) Reassign(*c, OwnerOf(*c));
  }
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
  if (rb.system_ != this) return;
  rb.pendingVelocity_ = physics_.GetLinearVelocity(rb.handle_);
  rb.pendingAngularVelocity_ = physics_.GetAngularVelocity(rb.handle_);
  rb.system_ = nullptr;  // no longer an owner
  // Its colliders fall back to a body further up, or to none, keeping their contacts.
  reassign_.clear();
  for (Collider* c : colliders_) {
    if (c->body_.get() == &rb) reassign_.push_back(c);
  }
  for (Collider* c : reassign_) Reassign(*c, OwnerOf(*c));
  physics_.DestroyBody(rb.handle_);
  Place(bodyAt_, rb.handle_, static_cast<Rigidbody*>(nullptr));
  SwapRemove(bodies_, rb);
  TransformJournal::Unfollow(rb.transform());
  ++layoutChanges_;
  rb.handle_ = {};
}

// --- Stepping -------------------------------------------------------------------------------

void PhysicsSystem::SyncForQuery() {
  if (world_.time().frameCount() != syncedFrame_) Sync();
}

// True when the last change of the collider's transform chain is the write-back of its own
// body: the body moved it, nothing else did, so its pose relative to the body, its owner and
// its shape are as last pushed. Every change made before that write-back was pushed by the
// Sync of the same step, and any change after it carries a newer count.
bool PhysicsSystem::MovedOnlyWithItsBody(const Collider& c, const Transform& t,
                                         uint64_t changeCount) const {
  const Rigidbody* rb = c.body_.get();
  if (rb == nullptr || rb->writtenChange_ != changeCount) return false;
  // On the body's own object (the common case) the collider's count is the body's.
  const Transform& bt = rb->transform();
  return &bt == &t || bt.changeCount() == changeCount;
}

template <class OnBody, class OnCollider>
void PhysicsSystem::VisitRegistered(const Transform& root, OnBody&& onBody,
                                    OnCollider&& onCollider) {
  TransformJournal::VisitFollowed(root, walk_, [&](const GameObject& o) {
    uint32_t left = TransformJournal::followed(o.transform());
    const auto& components = o.components();
    for (size_t i = 1; i < components.size() && left > 0; ++i) {  // the transform first
      const Component* comp = components[i].get();
      if (typeid(*comp) == typeid(Rigidbody)) {
        const auto* rb = static_cast<const Rigidbody*>(comp);
        if (rb->system_ != this) continue;
        onBody(*rb);
        --left;
      } else if (const auto* c = dynamic_cast<const Collider*>(comp);
                 c != nullptr && c->system_ == this) {
        onCollider(*c);
        --left;
      }
    }
  });
}

// True when, below and at the body's transform, physics has only the body and colliders that
// belong to it: a write-back of the body then changes nothing that the next Sync would push.
// Kept until the hierarchy or what is registered changes.
bool PhysicsSystem::MovesOnlyItsOwn(Rigidbody& rb) {
  const uint64_t layout = layoutChanges_ + journal().reparents();
  if (rb.aloneAt_ != layout) {
    bool alone = true;
    VisitRegistered(
        rb.transform(), [&](const Rigidbody& b) { alone = alone && &b == &rb; },
        [&](const Collider& c) { alone = alone && c.body_.get() == &rb; });
    rb.alone_ = alone;
    rb.aloneAt_ = layout;
  }
  return rb.alone_;
}

// The registered bodies and colliders on the subtrees that the journal recorded since the
// last Sync, each once and in the order of bodies_ and colliders_. Anything else has not moved
// and kept its layer: its change count is still the one it was last seen with.
void PhysicsSystem::CollectChanged() {
  journal().Take(changed_);
  bodySlots_.clear();
  colliderSlots_.clear();
  for (const Transform* root : changed_) {
    if (root == nullptr) continue;  // gone since it changed
    VisitRegistered(
        *root, [this](const Rigidbody& rb) { bodySlots_.push_back(rb.slot_); },
        [this](const Collider& c) { colliderSlots_.push_back(c.slot_); });
  }
  for (std::vector<int32_t>* slots : {&bodySlots_, &colliderSlots_}) {
    std::sort(slots->begin(), slots->end());
    slots->erase(std::unique(slots->begin(), slots->end()), slots->end());
  }
}

void PhysicsSystem::Sync() {
  syncedFrame_ = world_.time().frameCount();
  CollectChanged();
  for (const int32_t slot : bodySlots_) {
    Rigidbody* rb = bodies_[static_cast<size_t>(slot)];
    const uint64_t cc = rb->transform().changeCount();
    if (cc == rb->seenChange_) continue;
    rb->seenChange_ = cc;
    const PhysicsPose pose = WorldPose(rb->transform());
    if (!Usable(pose, *rb)) continue;
    if (rb->isKinematic_) {
      // Never written back: its known pose is taken afresh when it turns dynamic.
      physics_.MoveBody(rb->handle_, pose);
      continue;
    }
    physics_.SetBodyPose(rb->handle_, pose);
    rb->knownPose_ = physics_.GetBodyPose(rb->handle_);
  }
  for (const int32_t slot : colliderSlots_) {
    Collider* c = colliders_[static_cast<size_t>(slot)];
    const Transform& t = c->transform();
    const uint64_t cc = t.changeCount();
    if (cc != c->seenChange_ && MovedOnlyWithItsBody(*c, t, cc)) {
      c->seenChange_ = cc;
    } else if (cc != c->seenChange_) {
      // Re-parenting also moves the change count, so this catches a new owner.
      Rigidbody* owner = OwnerOf(*c);
      c->seenChange_ = cc;
      const PhysicsPose pose = PoseFor(*c, owner);
      if (!Usable(pose, *c)) {
        // Its layer is looked at again in the next Sync, as if it had been visited anyway.
        if (c->gameObject().layer() != c->physicsLayer_) journal().Record(c->transform());
        continue;
      }
      physics_.SetColliderShape(c->handle_, c->worldShape());
      if (owner != c->body_.get()) {
        physics_.SetColliderBody(c->handle_, owner ? owner->handle_ : PhysicsBodyHandle{}, pose);
        c->body_ = owner;
        ++layoutChanges_;
      } else {
        physics_.SetColliderPose(c->handle_, pose);
      }
    }
    const int layer = c->gameObject().layer();
    if (layer != c->physicsLayer_) {
      c->physicsLayer_ = layer;
      physics_.SetColliderLayer(c->handle_, layer);
    }
  }
}

void PhysicsSystem::WriteBack() {
  // Only the bodies the step may have moved, in the order of registration as before.
  movedSlots_.clear();
  for (const PhysicsMovedBody& m : physics_.movedBodies()) {
    Rigidbody* rb = m.body.index < bodyAt_.size() ? bodyAt_[m.body.index] : nullptr;
    if (rb != nullptr && rb->handle_ == m.body) {
      movedSlots_.push_back(rb->slot_);
    }
  }
  std::sort(movedSlots_.begin(), movedSlots_.end());
  for (const int32_t slot : movedSlots_) {
    Rigidbody* rb = bodies_[static_cast<size_t>(slot)];
    // Frozen on every axis, the simulation cannot move it: its transform stays its own (a
    // write-back would only feed float noise into the local pose of, say, an animated bone).
    if (rb->isKinematic_ || rb->constraints_ == RigidbodyConstraints::kFreezeAll) continue;
    const PhysicsPose p = physics_.GetBodyPose(rb->handle_);
    // Compared with what physics last had rather than with the transform, whose world pose
    // read back through a parent differs in its last bits: bodies at rest are left alone,
    // and the step in which a body fell asleep is still written.
    if (p == rb->knownPose_) continue;
    rb->knownPose_ = p;
    Transform& t = rb->transform();
    const bool recorded = journal().Recorded(t);
    t.SetPositionAndRotation(p.position, p.rotation);
    rb->seenChange_ = t.changeCount();
    rb->writtenChange_ = rb->seenChange_;
    // The body has just taken this change, and its colliders moved with it (see
    // MovedOnlyWithItsBody): unless something else moved the transform since the last Sync,
    // the next one is spared its visit.
    if (!recorded && MovesOnlyItsOwn(*rb)) journal().Withdraw(t);
  }
}

// A hook that steps or dispatches again would replace the events and points the dispatch is
// going through: refused, once per dispatch in the log.
bool PhysicsSystem::RefusedWhileDispatching(const char* what) {
  if (!dispatching_) return false;
  if (!std::exchange(nestedLogged_, true)) {
    Log::Error(std::string("Physics: ") + what + " called from a contact hook; ignored");
  }
  return true;
}

void PhysicsSystem::Step(float dt) {
  if (RefusedWhileDispatching("Step")) return;
  Sync();
  physics_.Step(dt);
  WriteBack();
}

void PhysicsSystem::OnFrameEnd() {
  Sync();
}

// --- Events ---------------------------------------------------------------------------------

// The components that hear contacts on the collider's object and on its body's object. Taken
// again only when the collider's body changed or a component came or went anywhere in the
// World: the check reads neither object.
const std::vector<Collider::ContactListener>& PhysicsSystem::CurrentListeners(Collider& c) const {
  Collider::ContactListeners& l = c.listeners_;
  const uint64_t changes = world_.impl().componentSetChanges;
  // By id: a body that went also changed the count.
  if (l.valid && l.body == c.body_.id() && l.componentSetChanges == changes) return l.entries;
  const Rigidbody* rb = c.body_.get();
  const GameObject* own = &c.gameObject();
  const GameObject* other = rb != nullptr && &rb->gameObject() != own ? &rb->gameObject() : nullptr;
  l.entries.clear();
  for (const GameObject* o : {own, other}) {
    if (o == nullptr) continue;
    for (const auto& comp : o->components()) {
      if (comp->hearsContacts()) l.entries.push_back({comp.get(), comp->id()});
    }
  }
  l.body = c.body_.id();
  l.componentSetChanges = changes;
  l.valid = true;
  return l.entries;
}

template <class Hook>
void PhysicsSystem::Deliver(Collider& receiver, const char* hookName, Hook&& hook) {
  // Copied first, the few usual ones on the stack: hooks may add or destroy components while
  // we call them. Types that override no contact hook (transforms, colliders, bodies, most
  // behaviours) are passed by. While no component has come or gone, each listed one is still
  // alive; after that, its id tells.
  const std::vector<Collider::ContactListener>& listed = CurrentListeners(receiver);
  constexpr size_t kFew = 4;
  std::array<Collider::ContactListener, kFew> few;
  std::span<const Collider::ContactListener> targets;
  if (listed.size() <= kFew) {
    std::copy(listed.begin(), listed.end(), few.begin());
    targets = std::span(few.data(), listed.size());
  } else {
    targets_ = listed;
    targets = targets_;
  }
  const uint64_t& changes = world_.impl().componentSetChanges;
  const uint64_t taken = changes;
  for (const Collider::ContactListener& target : targets) {
    Component* comp = target.component;
    if (changes != taken) comp = static_cast<Component*>(Object::Resolve(target.id));
    if (comp == nullptr || !comp->isActiveAndEnabled()) continue;
    CallHook(*comp, hookName, [&] { hook(*comp); });
  }
}

// After the hooks of one side: are both colliders of the event still registered? Only an
// unregistration can change that, so the handles are resolved again only after one.
bool PhysicsSystem::StillRegistered(const ContactEvent& e, Collider*& a, Collider*& b) {
  if (unregistered_ == resolvedAt_) return true;
  resolvedAt_ = unregistered_;
  a = ColliderOf(e.userA, e.a);
  b = ColliderOf(e.userB, e.b);
  return a != nullptr && b != nullptr;
}

// Each event visits its two colliders, their objects and their listener lists, all scattered
// in memory: the dispatch asks for them some events ahead, the colliders first and what they
// point to later, once they are in. A hint only: a handle gone by then costs nothing.
void PhysicsSystem::Prefetch(const ContactEvent& e, bool pointedTo) const {
  for (const PhysicsColliderHandle h : {e.a, e.b}) {
    const Collider* c = h.index < colliderAt_.size() ? colliderAt_[h.index] : nullptr;
    if (c == nullptr) continue;
    if (!pointedTo) {
      __builtin_prefetch(c);
      __builtin_prefetch(&c->handle_);
      __builtin_prefetch(&c->listeners_);
    } else {
      __builtin_prefetch(c->listeners_.entries.data());
      if (c->attached()) __builtin_prefetch(&c->gameObject());
    }
  }
}

void PhysicsSystem::DispatchEvents() {
  if (RefusedWhileDispatching("DispatchEvents")) return;
  struct Dispatching {
    PhysicsSystem& system;
    explicit Dispatching(PhysicsSystem& s) : system(s) {
      system.dispatching_ = true;
      system.nestedLogged_ = false;
    }
    ~Dispatching() { system.dispatching_ = false; }
  } dispatching(*this);
  const std::vector<ContactEvent>& events = physics_.events();
  const std::vector<ContactPoint>& points = physics_.eventPoints();
  auto fill = [&](Collision& rec, Collider& other, const ContactEvent& e, bool flip) {
    rec.collider = &other;
    rec.gameObject = &other.gameObject();
    rec.rigidbody = other.body_;
    const ContactPoint* first = points.data() + e.firstPoint;
    rec.contacts.assign(first, first + e.pointCount);
    if (flip) {
      for (ContactPoint& p : rec.contacts) p.normal = -p.normal;
    }
  };
  // Events name colliders by handle; one that was disabled or destroyed by an earlier hook of
  // this dispatch no longer resolves and gets nothing more.
  for (size_t i = 0; i < events.size(); ++i) {
    if (i + kCollidersAhead < events.size()) Prefetch(events[i + kCollidersAhead], false);
    if (i + kListenersAhead < events.size()) Prefetch(events[i + kListenersAhead], true);
    const ContactEvent e = events[i];
    Collider* a = ColliderOf(e.userA, e.a);
    Collider* b = ColliderOf(e.userB, e.b);
    resolvedAt_ = unregistered_;
    if (a == nullptr || b == nullptr) continue;
    using T = ContactEventType;
    switch (e.type) {
      case T::kTriggerBegin:
      case T::kTriggerStay:
      case T::kTriggerEnd: {
        const char* name = e.type == T::kTriggerBegin  ? "OnTriggerBegin"
                           : e.type == T::kTriggerStay ? "OnTriggerStay"
                                                       : "OnTriggerEnd";
        auto call = [&](Component& c, Collider& other) {
          if (e.type == T::kTriggerBegin)
            c.OnTriggerBegin(other);
          else if (e.type == T::kTriggerStay)
            c.OnTriggerStay(other);
          else
            c.OnTriggerEnd(other);
        };
        Deliver(*a, name, [&](Component& c) { call(c, *b); });
        if (!StillRegistered(e, a, b)) break;
        Deliver(*b, name, [&](Component& c) { call(c, *a); });
        break;
      }
      case T::kCollisionBegin:
      case T::kCollisionStay:
      case T::kCollisionEnd: {
        const char* name = e.type == T::kCollisionBegin  ? "OnCollisionBegin"
                           : e.type == T::kCollisionStay ? "OnCollisionStay"
                                                         : "OnCollisionEnd";
        auto call = [&](Component& c, const Collision& rec) {
          if (e.type == T::kCollisionBegin)
            c.OnCollisionBegin(rec);
          else if (e.type == T::kCollisionStay)
            c.OnCollisionStay(rec);
          else
            c.OnCollisionEnd(rec);
        };
        fill(collisionA_, *b, e, false);
        fill(collisionB_, *a, e, true);
        Deliver(*a, name, [&](Component& c) { call(c, collisionA_); });
        if (!StillRegistered(e, a, b)) break;
        Deliver(*b, name, [&](Component& c) { call(c, collisionB_); });
        break;
      }
    }
  }
}

}  // namespace engine
