/*
 * Keeps the triggers and collisions now touching one collider component and passes collision
 * begin, stay and end on to the object on the other side. Engine callbacks add and remove entries,
 * bus messages subscribed between enable and disable remove those of a collider that was switched
 * off, and the fixed update prunes entries whose collider is gone. Collision records are recycled
 * through a per-thread spare list, so they are handed to Keep before they leave m_Colliders. The
 * receiver on the other side is cached until another object touches or the world's component sets
 * change.
 */
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"
#include "interaction_sdk/items/kova_glove_interaction_item_base.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Core {

namespace {
Kova_Interaction_Message& Bus() {
  return Kova_Interaction_Message::GetInstance();
}

// Records of collisions no longer listed, kept with the memory of their contact points for the
// next ones: listing a collision copies its points, and so an item's first touch in the middle
// of a run allocates nothing. Made when the program starts, on the engine (main) thread.
constexpr size_t kSpareRecords = 64, kSparePoints = 8;
std::vector<engine::Collision>& SpareRecords() {
  static thread_local std::vector<engine::Collision> spare = [] {
    std::vector<engine::Collision> made;
    // Room is made for at least 256 records while only 64 are created. Keep stops at the capacity,
    // so handing a record back never reallocates this list.
    made.reserve(4 * kSpareRecords);
    made.resize(kSpareRecords);
    for (engine::Collision& c : made) c.contacts.reserve(kSparePoints);
    return made;
  }();
  return spare;
}
// Initialising this constant is what calls SpareRecords at start-up. The list is thread_local, so
// another thread would build its own at its first use.
const bool kSpareRecordsMade = (SpareRecords(), true);

// Moves the record's contents out, so the caller must erase or overwrite the entry afterwards.
// When the spare list is full the record stays where it is and its memory goes with the entry.
void Keep(engine::Collision& record) {
  std::vector<engine::Collision>& spare = SpareRecords();
  if (spare.size() < spare.capacity()) spare.push_back(std::move(record));
}

void List(std::vector<engine::Collision>& list, const engine::Collision& collision) {
  std::vector<engine::Collision>& spare = SpareRecords();
  if (spare.empty()) {
    list.push_back(collision);
    return;
  }
  // The spare record is put in the list first and assigned to afterwards, because copy assignment
  // can reuse the contact memory it already owns. Pushing a copy of the collision would allocate
  // anew.
  list.push_back(std::move(spare.back()));
  spare.pop_back();
  list.back() = collision;
}

// Compacts the list in place and keeps the order of what remains. With entries A, B, C and only B
// matching, B goes to the spares, C moves to index 1 and the list is cut to two.
template <class Pred>
void UnlistIf(std::vector<engine::Collision>& list, Pred pred) {
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (pred(list[i])) {
      Keep(list[i]);
    } else {
      if (out != i) list[out] = std::move(list[i]);
      ++out;
    }
  }
  list.resize(out);
}

void UnlistAll(std::vector<engine::Collision>& list) {
  for (engine::Collision& c : list) Keep(c);
  list.clear();
}
}  // namespace

void Kova_Glove_Interaction_Collider::OnWake() {
  if (engine::Transform* parent = transform().parent()) mNodeName = parent->gameObject().name();
  mColliderLayer = gameObject().layer();
}

void Kova_Glove_Interaction_Collider::OnEnable() {
  m_Triggers.clear();
  UnlistAll(m_Colliders);
  m_Others.clear();
  // Room for the usual contacts, so that the first touches allocate nothing: a hand closing
  // around an item touches it with some forty finger, palm and hand colliders.
  m_Triggers.reserve(64);
  m_Colliders.reserve(8);
  Subscribe();
}

void Kova_Glove_Interaction_Collider::OnDisable() {
  // The broadcast comes before unsubscribing, so this component is still registered while its own
  // removal goes round.
  ClearAndBroadcastRemoval();
  Unsubscribe();
}

namespace {
bool Gone(const engine::Collider* c) {
  return c == nullptr || !c->isActiveAndEnabled();
}
}  // namespace

// A collider that was disabled can stay listed until the next prune, so a non-empty list alone
// does not prove a touch. This asks for at least one entry that is still live.
bool Kova_Glove_Interaction_Collider::HasLiveTrigger(
    const std::vector<engine::Ref<engine::Collider>>& list) {
  return std::any_of(list.begin(), list.end(), [](const auto& c) { return !Gone(c.get()); });
}

void Kova_Glove_Interaction_Collider::OnFixedUpdate() {
  // A contact that can no longer end through the engine would stay listed for good. A listed
  // collider goes only with a change of the hierarchy (destroyed, disabled, deactivated): while
  // the world's count of those stands still, the lists are as pruned.
  if (m_Triggers.empty() && m_Colliders.empty()) return;
  const uint64_t changes = world().hierarchyChanges();
  // The flag is needed beside the count, because before the first pass prunedAt_ stands for no
  // pass at all. After a prune at count 12, later steps return here until the count moves on.
  if (pruned_ && changes == prunedAt_) return;
  pruned_ = true;
  prunedAt_ = changes;
  auto gone = [](const engine::Collider* c) { return Gone(c); };
  std::erase_if(m_Triggers, [&](const engine::Ref<engine::Collider>& c) { return gone(c.get()); });
  UnlistIf(m_Colliders, [&](const engine::Collision& c) { return gone(c.collider.get()); });
}

void Kova_Glove_Interaction_Collider::Subscribe() {
  Bus().RegisterMessage(this, &Kova_Glove_Interaction_Collider::RemoveTrigger,
                        Kova_MessageKey::messageObjectRemoveTrigger);
  Bus().RegisterMessage(this, &Kova_Glove_Interaction_Collider::RemoveOtherCollider,
                        Kova_MessageKey::messageObjectRemoveOtherCollision);
  Bus().RegisterMessage(this, &Kova_Glove_Interaction_Collider::RemoveCollider,
                        Kova_MessageKey::messageObjectRemoveCollision);
}

// Mirrors Subscribe pair by pair: a handler or key added there has to be added here too, or it
// stays registered after the component is disabled.
void Kova_Glove_Interaction_Collider::Unsubscribe() {
  Bus().UnRegisterMessage(this, &Kova_Glove_Interaction_Collider::RemoveTrigger,
                          Kova_MessageKey::messageObjectRemoveTrigger);
  Bus().UnRegisterMessage(this, &Kova_Glove_Interaction_Collider::RemoveOtherCollider,
                          Kova_MessageKey::messageObjectRemoveOtherCollision);
  Bus().UnRegisterMessage(this, &Kova_Glove_Interaction_Collider::RemoveCollider,
                          Kova_MessageKey::messageObjectRemoveCollision);
}

engine::Collider* Kova_Glove_Interaction_Collider::OwnCollider() const {
  return GetComponent<engine::Collider>();
}

// Reads the layer at the time of the call, whereas mColliderLayer keeps the one found at wake.
int Kova_Glove_Interaction_Collider::GetCollisiponLayer() const {
  return gameObject().layer();
}

void Kova_Glove_Interaction_Collider::OpenCollider() {
  if (engine::Collider* own = OwnCollider()) own->SetEnabled(true);
}

// Switches off the engine collider and leaves the message subscriptions alone, so OpenCollider has
// nothing to register again.
void Kova_Glove_Interaction_Collider::CloseCollider() {
  engine::Collider* own = OwnCollider();
  if (own == nullptr) return;
  own->SetEnabled(false);
  ClearAndBroadcastRemoval();
}

void Kova_Glove_Interaction_Collider::ClearAndBroadcastRemoval() {
  m_Triggers.clear();
  UnlistAll(m_Colliders);
  m_Others.clear();
  // The component's own lists are emptied in any case, but receivers identify the sender by its
  // engine collider, so without one there is nothing to announce.
  if (OwnCollider() == nullptr) return;
  // The engine sends no end report for a collider that is switched off: tell every collider
  // (this one included) to forget it now.
  const MessageParam self(static_cast<engine::Component*>(this));
  Bus().DispenseMessage(Kova_MessageKey::messageObjectRemoveTrigger, self);
  Bus().DispenseMessage(Kova_MessageKey::messageObjectRemoveOtherCollision, self);
  Bus().DispenseMessage(Kova_MessageKey::messageObjectRemoveCollision, self);
}

void Kova_Glove_Interaction_Collider::RemoveTrigger(std::string_view messageKey,
                                                    const MessageParam& param1, const MessageParam&,
                                                    const MessageParam&, const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectRemoveTrigger) return;
  // Every collider hears every removal: one with nothing listed has nothing to drop.
  if (m_Triggers.empty()) return;
  auto* gone = param1.AsComponent<Kova_Glove_Interaction_Collider>();
  if (gone == nullptr) return;
  // The message carries the interaction component while the list holds engine colliders, so the
  // sender's collider is looked up and matched by id. Every entry with that id goes, not just the
  // first.
  engine::Collider* collider = gone->OwnCollider();
  if (collider == nullptr) return;
  std::erase_if(m_Triggers, [collider](const engine::Ref<engine::Collider>& c) {
    return c.id() == collider->id();
  });
}

void Kova_Glove_Interaction_Collider::RemoveCollider(std::string_view messageKey,
                                                     const MessageParam& param1,
                                                     const MessageParam&, const MessageParam&,
                                                     const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectRemoveCollision) return;
  if (m_Colliders.empty()) return;
  // The sender may pass a game object or a component on it. Matching is by the object's id, so all
  // listed collisions with that object are dropped, whichever of its colliders they name.
  engine::GameObject* object = param1.AsGameObject();
  if (object == nullptr) {
    if (auto* c = param1.AsComponent<engine::Component>()) object = &c->gameObject();
  }
  if (object == nullptr || object->GetComponent<engine::Collider>() == nullptr) return;
  UnlistIf(m_Colliders,
           [object](const engine::Collision& c) { return c.gameObject.id() == object->id(); });
}

// Subscribe registers this handler, but its body is empty, so the message changes none of the
// lists.
void Kova_Glove_Interaction_Collider::RemoveOtherCollider(std::string_view, const MessageParam&,
                                                          const MessageParam&, const MessageParam&,
                                                          const MessageParam&) {}

// There is no check for repeats: a collider reported twice is listed twice, and OnTriggerEnd takes
// out one entry per report, so begins and ends balance.
void Kova_Glove_Interaction_Collider::OnTriggerBegin(engine::Collider& other) {
  m_Triggers.emplace_back(&other);
}

void Kova_Glove_Interaction_Collider::OnTriggerStay(engine::Collider& other) {
  (void)other;
}

void Kova_Glove_Interaction_Collider::OnTriggerEnd(engine::Collider& other) {
  auto it = std::find_if(
      m_Triggers.begin(), m_Triggers.end(),
      [&other](const engine::Ref<engine::Collider>& c) { return c.id() == other.id(); });
  if (it != m_Triggers.end()) m_Triggers.erase(it);
}

namespace {
// The returned predicate refers to the collision passed in and does not copy it, so it may be used
// only while that collision exists.
auto SameCollision(const engine::Collision& collision) {
  return [&collision](const engine::Collision& c) {
    return c.collider.id() == collision.collider.id();
  };
}
}  // namespace

void Kova_Glove_Interaction_Collider::OnCollisionBegin(const engine::Collision& collision) {
  // A collider has at most one record here. A second begin keeps the first record but still
  // notifies the other side.
  if (std::none_of(m_Colliders.begin(), m_Colliders.end(), SameCollision(collision))) {
    List(m_Colliders, collision);
  }
  NotifyOther(collision, Hook::kEnter);
}

// The listed record is not refreshed, so its contact points remain those of the begin report.
void Kova_Glove_Interaction_Collider::OnCollisionStay(const engine::Collision& collision) {
  NotifyOther(collision, Hook::kStay);
}

void Kova_Glove_Interaction_Collider::OnCollisionEnd(const engine::Collision& collision) {
  auto it = std::find_if(m_Colliders.begin(), m_Colliders.end(), SameCollision(collision));
  if (it != m_Colliders.end()) {
    Keep(*it);
    m_Colliders.erase(it);
  }
  NotifyOther(collision, Hook::kExit);
}

void Kova_Glove_Interaction_Collider::NotifyOther(const engine::Collision& collision, Hook hook) {
  engine::GameObject* other = collision.gameObject.get();
  if (other == nullptr) return;
  engine::GameObject& self = gameObject();
  // An item collider first, then any interaction collider, then the item itself.
  const uint64_t changes = world().componentSetChanges();
  // Stay reports can repeat for the same object, so the component searches run again only for a
  // different object or after a component set change. The cached pointers are used without another
  // check, so they depend on that count moving whenever a component comes or goes. There is one
  // slot: touching two objects in turn repeats the searches.
  if (!(other->id() == notifiedObject_) || changes != notifiedAt_) {
    notifiedObject_ = other->id();
    notifiedAt_ = changes;
    notifiedCollider_ = other->GetComponent<Kova_Interaction_Item_Collider>();
    if (notifiedCollider_ == nullptr) {
      notifiedCollider_ = other->GetComponent<Kova_Glove_Interaction_Collider>();
    }
    // The item is looked up only when no collider was found, so at most one of the two cached
    // pointers is set and one touch is never delivered twice.
    notifiedItem_ = notifiedCollider_ == nullptr
                        ? other->GetComponent<Kova_Glove_Interaction_Item_Base>()
                        : nullptr;
  }
  Kova_Glove_Interaction_Collider* receiver = notifiedCollider_;
  if (receiver != nullptr) {
    switch (hook) {
      case Hook::kEnter:
        receiver->OnCollisionEnterOther(self);
        break;
      case Hook::kStay:
        receiver->OnCollisionStayOther(self);
        break;
      case Hook::kExit:
        receiver->OnCollisionExitOther(self);
        break;
    }
    return;
  }
  if (Kova_Glove_Interaction_Item_Base* item = notifiedItem_) {
    switch (hook) {
      case Hook::kEnter:
        item->OnCollisionEnterOther(self);
        break;
      case Hook::kStay:
        item->OnCollisionStayOther(self);
        break;
      case Hook::kExit:
        item->OnCollisionExitOther(self);
        break;
    }
  }
}

}  // namespace Kova_Interaction_Core
