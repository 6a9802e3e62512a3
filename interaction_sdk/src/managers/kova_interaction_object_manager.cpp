/*
 * Keeps the interaction items by id and turns requests on the internal bus into state changes of
 * those items. While the manager is enabled, kRoutes ties bus keys to its handlers, which find the
 * item through the id in the message. A pinch or a release first updates the hand or the item's
 * pinch state, then sends a second message that comes back to a handler of this same class, and
 * that one calls the item's change method. A release also tells the application whether the item
 * was set down or thrown. OnWake fills the map from the world and OnDisable empties it.
 */
#include "interaction_sdk/managers/kova_interaction_object_manager.h"

#include "engine/world.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "interaction_sdk/states/object/kova_object_state_pinch.h"
#include "managers/message_routes.h"
#include "message_send.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

namespace {
using M = Kova_Interaction_Object_Manager;
using K = Kova_MessageKey;
// The first seven keys are requests: pinch, release, lift and lookup. The others ask for one state
// change of one item, and the request handlers send several of them themselves. Subscribing and
// unsubscribing both walk this table, so a handler added here is registered and removed without
// further code, and one left out is not called by the bus.
constexpr MessageRoute<M> kRoutes[] = {
    {K::messagePinchObject, &M::PinchObject},
    {K::messageFlyPinchObject, &M::FlyPinchObject},
    {K::messageGetObjectById, &M::GetObjectById},
    {K::messageUnPinchObject, &M::UnPinchObject},
    {K::messagePinchObject2, &M::Pinch2Object},
    {K::messageUnPinchObject2, &M::UnPinch2Object},
    {K::messageLiftObject, &M::LiftObject},
    {K::messageObjectStatic, &M::ChangeObjectStaic},
    {K::messageObjectFreeMove, &M::ChangeObjecFreeMove},
    {K::messageObjectchangePlaneMove, &M::ChangePlaneMove},
    {K::messageObjectchangeClap, &M::ChangeClap},
    {K::messageObjectchangelift, &M::ChangeLift},
    {K::messageObjectchangePoke, &M::ChangePock},
    {K::messageObjectchangestaticTwo, &M::ChangeStaticTwo},
    {K::messageObjectchangePinch, &M::ChangePinch},
    {K::messageObjectchangeThrowMove, &M::changeThrowMove},
};

Kova_Glove_Interaction_Hand* HandOf(const MessageParam& param) {
  return param.AsComponent<Kova_Glove_Interaction_Hand>();
}

// Steady grasp: an item let go of slowly just over a support is set down on it, though its
// trigger does not quite reach the support; thrown, it would fly off with the hand's last
// drift, and a ball would roll away.
bool SetDownJustOver(Kova_Glove_Interaction_Item& item) {
  // Without steady grasp the answer is no, so a release is a set-down only when the item touches
  // the plane.
  if (!SteadyGrasp()) return false;
  // The search depth and the limit are the same constant, so a result above it means no support
  // close enough.
  if (HeightOverSupportBelow(item, kPutDownHeight) > kPutDownHeight) return false;
  // The hand's drift over a tremor's period, not the tremor's own swing of the moment.
  std::optional<glm::vec3> v = HeldPathDrift(item.mHeldPath, kPutDownDriftSeconds);
  // Both fits need at least three samples spread in time. An item held too briefly for the path
  // fit gets a second chance from its recorded positions.
  if (!v) v = FittedReleaseVelocity(item.mQueuePositionRecord, kThrowFitSeconds);
  // With no fit at all the speed is unknown, and the item does not count as set down. The speed is
  // taken over all three axes, so a quick vertical move also rules a set-down out.
  return v && glm::length(*v) < kPutDownSpeed;
}
// Steady grasp: an item set down rests where the hand held it over its last records, not
// where the wrist's tremor had it in the frame the fingers let go.
void SetDownWhereHeld(Kova_Glove_Interaction_Item& item) {
  const Kova_Position_Queue& records = item.mQueuePositionRecord;
  // An empty queue would make the mean a division by zero; the item then stays where it is.
  if (records.empty()) return;
  glm::vec3 mean{0.f};
  for (const Kova_Position_Record& r : records) mean += r.position;
  mean /= float(records.size());
  glm::vec3 at = item.transform().position();
  // Only x and z are averaged; y keeps its present value, so the item is not lifted off or pushed
  // into the support. With recorded x of 0.10, 0.12 and 0.14 and the item now at 0.15, it rests at
  // 0.12.
  at.x = mean.x;
  at.z = mean.z;
  item.transform().SetPosition(at);
}

// A parameter that carries no hand type becomes ENone, so the state change still goes ahead
// without naming a hand.
EHandType HandTypeParam(const MessageParam& param) {
  return param.AsHandType().value_or(EHandType::ENone);
}
}  // namespace

// Asks the manager that GetObjectManager() returns, not this object's own map, and gives null when
// there is none.
Kova_Glove_Interaction_Item* Kova_Interaction_Object_Manager::Get_ItemById(int32_t id) {
  auto* manager = GetObjectManager();
  return manager != nullptr ? manager->GetItemById(id) : nullptr;
}

// An unknown id and an entry whose item has been destroyed both give null, so callers need a
// single test.
Kova_Glove_Interaction_Item* Kova_Interaction_Object_Manager::GetItemById(int32_t id) const {
  auto it = mObjectDic.find(id);
  return it == mObjectDic.end() ? nullptr : it->second.get();
}

// The result tells whether the item holds the id after the call. If item A is registered under 7,
// adding A again under 7 gives true, while adding a live item B under 7 gives false and leaves A
// in place.
bool Kova_Interaction_Object_Manager::AddItem(int32_t id, Kova_Glove_Interaction_Item* param) {
  auto it = mObjectDic.find(id);
  if (it == mObjectDic.end() || !it->second) {
    // A registration whose item has been destroyed no longer holds the id.
    mObjectDic[id] = param;
    return true;
  }
  return it->second.get() == param;
}

// The first item under a key stays and a later one is dropped without notice. The test looks at
// the key alone, which suits AddObjecs, where the map has just been cleared; use AddItem where the
// caller must know the outcome.
void Kova_Interaction_Object_Manager::AddObject(Kova_Glove_Interaction_Item* item, int32_t key) {
  if (!mObjectDic.contains(key)) mObjectDic[key] = item;
}

void Kova_Interaction_Object_Manager::RemoveObject(int32_t key) {
  mObjectDic.erase(key);
}

// Rebuilds the map from the world, so earlier registrations are lost. Inactive or disabled items
// are left out, and of two items with the same id the first one found is kept.
void Kova_Interaction_Object_Manager::AddObjecs() {
  mObjectDic.clear();
  for (auto* item : world().FindObjectsOfType<Kova_Glove_Interaction_Item>()) {
    if (item->isActiveAndEnabled()) AddObject(item, item->idObject);
  }
}

// The base class wakes first; then this object makes itself reachable through mManager and the
// registry before it collects the items.
void Kova_Interaction_Object_Manager::OnWake() {
  Kova_Interaction_Object_Base_Manager::OnWake();
  mManager = this;
  Kova_Item_Registry::fullObjects = this;
  AddObjecs();
}

void Kova_Interaction_Object_Manager::OnDestroy() {
  // The registry may already point to another manager, which must stay registered when this one
  // goes.
  if (Kova_Item_Registry::fullObjects == this) Kova_Item_Registry::fullObjects = nullptr;
}

bool Kova_Interaction_Object_Manager::AddItem(int32_t id, Kova_Glove_Interaction_Item_Base& item) {
  // An item that is not of the full type is refused with false and the map stays as it was.
  auto* full = dynamic_cast<Kova_Glove_Interaction_Item*>(&item);
  return full != nullptr && AddItem(id, full);
}

Kova_Glove_Interaction_Item_Base* Kova_Interaction_Object_Manager::GetItem(int32_t id) const {
  return GetItemById(id);
}

void Kova_Interaction_Object_Manager::VisitItems(
    const std::function<void(Kova_Glove_Interaction_Item_Base&)>& visit) const {
  // The map is walked in place, so a visitor must not add or remove items: erasing the entry being
  // visited would invalidate the loop's iterator. Entries whose item is gone are skipped.
  for (const auto& [id, ref] : mObjectDic) {
    if (Kova_Glove_Interaction_Item* item = ref.get()) visit(*item);
  }
}

void Kova_Interaction_Object_Manager::Subscribe(bool subscribe) {
  SubscribeRoutes(this, kRoutes, subscribe);
}

void Kova_Interaction_Object_Manager::OnEnable() {
  Subscribe(true);
}

void Kova_Interaction_Object_Manager::OnDisable() {
  Subscribe(false);
  mObjectDic.clear();
}

// A parameter that holds no integer ends like an unknown id, in null, and the handlers ignore such
// a message.
Kova_Glove_Interaction_Item* Kova_Interaction_Object_Manager::Find(const MessageParam& id) const {
  const auto value = id.AsInt();
  return value ? GetItemById(*value) : nullptr;
}

// Takes the hand from the second parameter and the id from the third, whereas the release handlers
// expect the id first. Unlike the two other pinch handlers, it accepts items of any object type.
void Kova_Interaction_Object_Manager::PinchObject(std::string_view key, const MessageParam&,
                                                  const MessageParam& param2,
                                                  const MessageParam& param3, const MessageParam&) {
  // As in the other handlers, the key is checked again here, so a call under a different key has
  // no effect.
  if (key != K::messagePinchObject) return;
  Kova_Glove_Interaction_Item* item = Find(param3);
  Kova_Glove_Interaction_Hand* hand = HandOf(param2);
  if (item == nullptr || hand == nullptr) return;
  hand->AddPinchObject(item->gameObject(), PinchParentOf(*hand));
  // A kinematic body is not moved by forces or gravity, so physics does not pull the item away
  // from the hand that holds it.
  item->SetIsKinematic(true);
  // Comes back through kRoutes to ChangePinch, which looks the item up again by its id and
  // switches its state.
  SendMessage(K::messageObjectchangePinch, item->idObject, hand);
}

// Runs the same steps as PinchObject, but for ECommon items alone.
void Kova_Interaction_Object_Manager::FlyPinchObject(std::string_view key, const MessageParam&,
                                                     const MessageParam& param2,
                                                     const MessageParam& param3,
                                                     const MessageParam&) {
  if (key != K::messageFlyPinchObject) return;
  Kova_Glove_Interaction_Item* item = Find(param3);
  Kova_Glove_Interaction_Hand* hand = HandOf(param2);
  if (item == nullptr || hand == nullptr || item->mObjectType != EObject_Type::ECommon) return;
  hand->AddPinchObject(item->gameObject(), PinchParentOf(*hand));
  item->SetIsKinematic(true);
  SendMessage(K::messageObjectchangePinch, item->idObject, hand);
}

void Kova_Interaction_Object_Manager::Pinch2Object(std::string_view key, const MessageParam&,
                                                   const MessageParam& param2,
                                                   const MessageParam& param3,
                                                   const MessageParam&) {
  if (key != K::messagePinchObject2) return;
  Kova_Glove_Interaction_Item* item = Find(param3);
  Kova_Glove_Interaction_Hand* hand = HandOf(param2);
  if (item == nullptr || hand == nullptr || item->mObjectType != EObject_Type::ECommon) return;
  // The one step that differs from FlyPinchObject: the hand takes the item through its second
  // pinch list call, and the matching release arrives in UnPinch2Object.
  hand->AddPinch2Object(item->gameObject(), PinchParentOf(*hand));
  item->SetIsKinematic(true);
  SendMessage(K::messageObjectchangePinch, item->idObject, hand);
}

// Common end of both release messages, with three outcomes: the item stays held, is set down, or
// is thrown. The pinch state decides the first, the contact with the plane or SetDownJustOver the
// second, and what remains is a throw.
void Kova_Interaction_Object_Manager::Release(Kova_Glove_Interaction_Item& item,
                                              Kova_Glove_Interaction_Hand* hand,
                                              bool resetHandState) {
  const EHandType t = HandTypeOf(hand);
  const int32_t id = item.idObject;
  Kova_Object_State_Pinch* pinch = Kova_Object_State_Manager::Of(&item)
                                       ? Kova_Object_State_Manager::Of(&item)->GetPinchState()
                                       : nullptr;
  // An item without a state manager or a pinch state has no hold to cancel, so neither a message
  // nor an event goes out.
  if (pinch == nullptr) return;
  bool other = false;
  // Removes this hand's hold and gives two answers: the return value says whether the item is now
  // free, and `other` whether the message about the other hand must be sent.
  const bool released = pinch->CancelPinchHand(t, other);
  // Here the hand goes first and the id second, the reverse of the state-change messages below.
  if (other) SendMessage(K::messagePinchOtherHandRelease, hand, id);
  if (!released) {
    // Steady grasp: the other hand keeps the item, but this hand has let go of it, and an
    // application pairing each hand's pinch with its release hears of it.
    if (SteadyGrasp())
      KovaInteractionManager::DispenseMessageHandEvent(id, t, EEventHandType::ERelease);
    // Leaving here keeps an item that is still held from being set down or thrown.
    return;
  }
  // Contact is tested first, so the height search and the velocity fits run only for an item that
  // does not touch the plane.
  if (item.isTouchPlane || SetDownJustOver(item)) {
    // UnPinchObject asks for the hand's state to be reset and UnPinch2Object does not. A hand that
    // is null or has no state is passed over, and the item is set down all the same.
    if (resetHandState && hand != nullptr && hand->mState) {
      hand->mState->ChangeState(E_Hand_State::ERelease);
    }
    // The item moves to its averaged place before the static message goes out, so the change to
    // static starts from the final position.
    if (SteadyGrasp()) SetDownWhereHeld(item);
    // ChangeObjectStaic receives this and hands the `true` on to the item; the messages sent when
    // a moving item comes to rest carry `false` there.
    SendMessage(K::messageObjectStatic, id, t, true);
    KovaInteractionManager::DispenseMessageHandEvent(id, t, EEventHandType::ERelease);
    return;
  }
  // The state-change message is dispatched before the application is told of the throw, the same
  // order as for a set-down.
  SendMessage(K::messageObjectchangeThrowMove, id, hand);
  KovaInteractionManager::DispenseMessageHandEvent(id, t, EEventHandType::EThrow);
}

void Kova_Interaction_Object_Manager::UnPinchObject(std::string_view key,
                                                    const MessageParam& param1,
                                                    const MessageParam& param2, const MessageParam&,
                                                    const MessageParam&) {
  if (key != K::messageUnPinchObject) return;
  Kova_Glove_Interaction_Item* item = Find(param1);
  if (item == nullptr || item->mObjectType != EObject_Type::ECommon) return;
  Release(*item, HandOf(param2), true);
}

void Kova_Interaction_Object_Manager::UnPinch2Object(std::string_view key,
                                                     const MessageParam& param1,
                                                     const MessageParam& param2,
                                                     const MessageParam&, const MessageParam&) {
  if (key != K::messageUnPinchObject2) return;
  Kova_Glove_Interaction_Item* item = Find(param1);
  if (item == nullptr || item->mObjectType != EObject_Type::ECommon) return;
  Release(*item, HandOf(param2), false);
}

// The hand comes first and the id second here, while the message it sends on to ChangeLift has the
// id first. The item itself is not touched at this stage.
void Kova_Interaction_Object_Manager::LiftObject(std::string_view key, const MessageParam& param1,
                                                 const MessageParam& param2, const MessageParam&,
                                                 const MessageParam&) {
  if (key != K::messageLiftObject) return;
  Kova_Glove_Interaction_Item* item = Find(param2);
  if (item == nullptr || item->mObjectType != EObject_Type::ECommon) return;
  SendMessage(K::messageObjectchangelift, item->idObject, HandOf(param1));
}

// The answer goes back through the sender's own list: a found item is appended after whatever the
// list holds, and an unknown id leaves it unchanged.
void Kova_Interaction_Object_Manager::GetObjectById(std::string_view key,
                                                    const MessageParam& param1,
                                                    const MessageParam& param2, const MessageParam&,
                                                    const MessageParam&) {
  if (key != K::messageGetObjectById) return;
  Kova_Glove_Interaction_Item* item = Find(param1);
  Kova_Item_List* list = param2.AsItemList();
  if (item == nullptr || list == nullptr) return;
  list->push_back(item);
}

// Reached both from Release and from the rest detection of a moving item. A missing flag counts as
// false.
void Kova_Interaction_Object_Manager::ChangeObjectStaic(std::string_view key,
                                                        const MessageParam& param1,
                                                        const MessageParam& param2,
                                                        const MessageParam& param3,
                                                        const MessageParam&) {
  if (key != K::messageObjectStatic) return;
  if (auto* item = Find(param1))
    item->changeStatic(HandTypeParam(param2), param3.AsBool().value_or(false));
}

void Kova_Interaction_Object_Manager::ChangeObjecFreeMove(std::string_view key,
                                                          const MessageParam& param1,
                                                          const MessageParam& param2,
                                                          const MessageParam& param3,
                                                          const MessageParam&) {
  if (key != K::messageObjectFreeMove) return;
  if (auto* item = Find(param1)) {
    // The message has the hand type second and the transform third; the item's method takes them
    // the other way round.
    item->changeFreeMove(param3.AsComponent<engine::Transform>(), HandTypeParam(param2));
  }
}

void Kova_Interaction_Object_Manager::ChangePlaneMove(std::string_view key,
                                                      const MessageParam& param1,
                                                      const MessageParam& param2,
                                                      const MessageParam& param3,
                                                      const MessageParam&) {
  if (key != K::messageObjectchangePlaneMove) return;
  if (auto* item = Find(param1)) item->changePlaneMove(param3.AsCollision(), HandTypeParam(param2));
}

void Kova_Interaction_Object_Manager::ChangeClap(std::string_view key, const MessageParam& param1,
                                                 const MessageParam& param2, const MessageParam&,
                                                 const MessageParam&) {
  if (key != K::messageObjectchangeClap) return;
  if (auto* item = Find(param1)) item->changeClap(HandOf(param2));
}

void Kova_Interaction_Object_Manager::ChangeLift(std::string_view key, const MessageParam& param1,
                                                 const MessageParam& param2, const MessageParam&,
                                                 const MessageParam&) {
  if (key != K::messageObjectchangelift) return;
  if (auto* item = Find(param1)) item->changLift(HandOf(param2));
}

// Passes on the hand's type alone, where ChangeClap and ChangeLift give the item the hand itself.
void Kova_Interaction_Object_Manager::ChangePock(std::string_view key, const MessageParam& param1,
                                                 const MessageParam& param2, const MessageParam&,
                                                 const MessageParam&) {
  if (key != K::messageObjectchangePoke) return;
  if (auto* item = Find(param1)) item->changePoke(HandTypeOf(HandOf(param2)));
}

void Kova_Interaction_Object_Manager::ChangeStaticTwo(std::string_view key,
                                                      const MessageParam& param1,
                                                      const MessageParam& param2,
                                                      const MessageParam& param3,
                                                      const MessageParam&) {
  if (key != K::messageObjectchangestaticTwo) return;
  if (auto* item = Find(param1)) {
    // This is changestatic, spelled differently from the changeStatic that ChangeObjectStaic
    // calls; its third argument is fixed to true here.
    item->changestatic(HandTypeParam(param2), param3.AsBool().value_or(false), true);
  }
}

void Kova_Interaction_Object_Manager::ChangePinch(std::string_view key, const MessageParam& param1,
                                                  const MessageParam& param2, const MessageParam&,
                                                  const MessageParam&) {
  if (key != K::messageObjectchangePinch) return;
  // The three pinch handlers end here, after the hand has taken the item and the item has become
  // kinematic.
  if (auto* item = Find(param1)) item->changePinch(HandOf(param2));
}

void Kova_Interaction_Object_Manager::changeThrowMove(std::string_view key,
                                                      const MessageParam& param1,
                                                      const MessageParam& param2,
                                                      const MessageParam&, const MessageParam&) {
  if (key != K::messageObjectchangeThrowMove) return;
  // Second half of a throw: Release has already cancelled the hold when it sends this message.
  if (auto* item = Find(param1)) item->changeThrowMove(HandOf(param2));
}

}  // namespace Kova_Interaction_Core
