/*
 * Keeps a registry of simple items by id and turns grab, clap and lift requests from the internal
 * bus into changes of parent and follow-up messages. Waking publishes the manager and fills the
 * registry from the scene, enabling subscribes the handlers, and disabling unsubscribes them and
 * empties the registry. Each handler checks its key, resolves the item and usually a hand from the
 * parameters, reparents the item where the gesture calls for it, then dispatches the outcome under
 * the item's registered id. Registered ids are normally negative, and handlers look ids up exactly
 * as sent, so senders must pass the registered form.
 */
#include "interaction_sdk/managers/kova_interaction_simple_object_manager.h"

#include <cstdlib>

#include "engine/world.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/simple/kova_glove_interaction_simple_item.h"
#include "managers/message_routes.h"
#include "message_send.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

namespace {
using M = Kova_Interaction_Simple_Object_Manager;
using K = Kova_MessageKey;
// Both subscribing and unsubscribing walk this one table, so a handler added here is also removed
// on disable. A handler compares the key it receives with its own, so a row with the wrong key
// would leave that handler doing nothing.
constexpr MessageRoute<M> kRoutes[] = {
    {K::messagePinchObject, &M::PinchObject},
    {K::messageGetObjectById, &M::GetObjectById},
    {K::messageUnPinchObject, &M::UnPinchObject},
    {K::messagePinchObject2, &M::Pinch2Object},
    {K::messageUnPinchObject2, &M::UnPinch2Object},
    {K::messageLiftObject, &M::LiftObject},
    {K::messageObjectchangeClap, &M::ClapObject},
    {K::messageReleaseClap, &M::ReleaseClapObject},
    {K::messageReleaseLiftObject, &M::ReleaseLiftObject},
};

// The result can be null. Pinch handlers then give up, while release, clap and lift handlers still
// pass the null hand on in their message.
Kova_Glove_Interaction_Hand* HandOf(const MessageParam& param) {
  return param.AsComponent<Kova_Glove_Interaction_Hand>();
}
// The registry key of a configured id: negative, whatever its sign.
int32_t NegativeKey(int32_t id) {
  // INT32_MIN is returned as it is because its absolute value does not fit in an int32_t.
  // Otherwise 7 and -7 both give -7, and 0 stays 0.
  return id == INT32_MIN ? id : -std::abs(id);
}
}  // namespace

// Looks the item up through the current manager, and gives null both when there is no manager and
// when the id is unknown.
Kova_Glove_Interaction_Simple_Item* Kova_Interaction_Simple_Object_Manager::Get_ItemId(int32_t id) {
  auto* manager = GetObjectManager();
  return manager != nullptr ? manager->GetItemId(id) : nullptr;
}

// Accepts either sign, since the id is normalised first: 12 and -12 reach the same entry. Find,
// which serves the messages, does not do this. An entry whose item has been destroyed reads as
// null, just like a missing one.
Kova_Glove_Interaction_Simple_Item* Kova_Interaction_Simple_Object_Manager::GetItemId(
    int32_t id) const {
  auto it = mObjectBaseDic.find(NegativeKey(id));
  return it == mObjectBaseDic.end() ? nullptr : it->second.get();
}

// Returns true when the key now belongs to param or already did, so registering the same item
// twice is harmless. A different live item under the key is kept and the call returns false,
// leaving the id of param unchanged.
bool Kova_Interaction_Simple_Object_Manager::AddItem(int32_t id,
                                                     Kova_Glove_Interaction_Simple_Item* param) {
  // Registered under the negative key like the items found at wake, so that an item enabled
  // later is found by its id too.
  const int32_t key = NegativeKey(id);
  auto it = mObjectBaseDic.find(key);
  if (it == mObjectBaseDic.end() || !it->second) {
    // A registration whose item has been destroyed no longer holds the key.
    mObjectBaseDic[key] = param;
    // The item takes over the normalised key, because outgoing messages carry idObject and
    // handlers look up that exact value.
    if (param != nullptr) param->idObject = key;
    return true;
  }
  return it->second.get() == param;
}

// The sign of the item's current id, not that of key, decides whether key is negated: an item with
// id 7 and key 7 is stored under -7, and one with id -7 and key -7 also under -7. The first
// registration of a key wins, and here even an entry whose item has been destroyed still blocks
// it.
void Kova_Interaction_Simple_Object_Manager::AddObject(Kova_Glove_Interaction_Simple_Item* item,
                                                       int32_t key) {
  if (item == nullptr) return;
  const int32_t k = item->idObject > 0 ? -key : key;
  if (mObjectBaseDic.contains(k)) return;
  mObjectBaseDic[k] = item;
  item->idObject = k;
}

// Erases exactly the key given, without normalising it, so the caller must pass the registered id.
// An unknown key does nothing.
void Kova_Interaction_Simple_Object_Manager::RemoveObject(int32_t key) {
  mObjectBaseDic.erase(key);
}

// Rebuilds the registry from nothing, so items added earlier stay only if the scan finds them
// again. With ids 5 and -5 in the scene both map to -5: the first one found is registered and
// moved under this manager, the second keeps its id and its parent.
void Kova_Interaction_Simple_Object_Manager::AddObjecs() {
  mObjectBaseDic.clear();
  for (auto* item : world().FindObjectsOfType<Kova_Glove_Interaction_Simple_Item>()) {
    if (!item->isActiveAndEnabled()) continue;
    const int32_t key = NegativeKey(item->idObject);
    if (mObjectBaseDic.contains(key)) continue;
    mObjectBaseDic[key] = item;
    item->idObject = key;
    item->transform().SetParent(&transform());
  }
}

void Kova_Interaction_Simple_Object_Manager::OnWake() {
  // The base wake would reset this manager's rotation; only the full-object manager's up is
  // the lift reference.
  mManager = this;
  Kova_Item_Registry::simpleObjects = this;
  AddObjecs();
}

// The registry pointer is cleared only while it still points here, so that destroying an old
// manager does not withdraw a newer one that has since woken.
void Kova_Interaction_Simple_Object_Manager::Detach() {
  if (Kova_Item_Registry::simpleObjects == this) Kova_Item_Registry::simpleObjects = nullptr;
}

void Kova_Interaction_Simple_Object_Manager::OnDestroy() {
  Detach();
}

void Kova_Interaction_Simple_Object_Manager::ResetForTests() {
  mManager.reset();
  Kova_Item_Registry::simpleObjects = nullptr;
}

void Kova_Interaction_Simple_Object_Manager::Subscribe(bool subscribe) {
  SubscribeRoutes(this, kRoutes, subscribe);
}

void Kova_Interaction_Simple_Object_Manager::OnEnable() {
  Subscribe(true);
}

// Unsubscribing comes first, so no handler is left registered against an emptied registry.
// OnEnable does not scan the scene again; entries return through AddItem, AddObject or AddObjecs.
void Kova_Interaction_Simple_Object_Manager::OnDisable() {
  Subscribe(false);
  mObjectBaseDic.clear();
}

// Entry point for callers that know only the base type. An item of another kind fails the cast and
// is refused with false, leaving the registry untouched.
bool Kova_Interaction_Simple_Object_Manager::AddItem(int32_t id,
                                                     Kova_Glove_Interaction_Item_Base& item) {
  auto* simple = dynamic_cast<Kova_Glove_Interaction_Simple_Item*>(&item);
  return simple != nullptr && AddItem(id, simple);
}

Kova_Glove_Interaction_Item_Base* Kova_Interaction_Simple_Object_Manager::GetItem(
    int32_t id) const {
  return GetItemId(id);
}

// Skips entries whose item has been destroyed. The callback must not add or remove registrations,
// because the loop is still iterating over the registry.
void Kova_Interaction_Simple_Object_Manager::VisitItems(
    const std::function<void(Kova_Glove_Interaction_Item_Base&)>& visit) const {
  for (const auto& [id, ref] : mObjectBaseDic) {
    if (Kova_Glove_Interaction_Simple_Item* item = ref.get()) visit(*item);
  }
}

// Resolves the id of a message without changing its sign: with an item stored under -7, a message
// carrying 7 finds nothing. A parameter that is not an integer gives null as well.
Kova_Glove_Interaction_Simple_Item* Kova_Interaction_Simple_Object_Manager::Find(
    const MessageParam& id) const {
  const auto value = id.AsInt();
  if (!value) return nullptr;
  auto it = mObjectBaseDic.find(*value);
  return it == mObjectBaseDic.end() ? nullptr : it->second.get();
}

// Needs both the item, from param3, and the hand, from param2, as the hand does the attaching. The
// change message goes out after the attachment, so its receivers find the item already handed
// over.
void Kova_Interaction_Simple_Object_Manager::PinchObject(std::string_view key, const MessageParam&,
                                                         const MessageParam& param2,
                                                         const MessageParam& param3,
                                                         const MessageParam&) {
  if (key != K::messagePinchObject) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param3);
  Kova_Glove_Interaction_Hand* hand = HandOf(param2);
  if (item == nullptr || hand == nullptr) return;
  hand->AddPinchObject(item->gameObject(), PinchParentOf(*hand));
  SendMessage(K::messageObjectchangePinch, item->idObject, hand);
}

// Same parameter layout as PinchObject, but attaches through the hand's second pinch call. Both
// kinds of pinch are announced with the same message.
void Kova_Interaction_Simple_Object_Manager::Pinch2Object(std::string_view key, const MessageParam&,
                                                          const MessageParam& param2,
                                                          const MessageParam& param3,
                                                          const MessageParam&) {
  if (key != K::messagePinchObject2) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param3);
  Kova_Glove_Interaction_Hand* hand = HandOf(param2);
  if (item == nullptr || hand == nullptr) return;
  hand->AddPinch2Object(item->gameObject(), PinchParentOf(*hand));
  SendMessage(K::messageObjectchangePinch, item->idObject, hand);
}

// Here the id comes in param1, unlike in the pinch messages. The item returns under this manager
// before the release is announced, and a missing hand does not prevent either step.
void Kova_Interaction_Simple_Object_Manager::UnPinchObject(std::string_view key,
                                                           const MessageParam& param1,
                                                           const MessageParam& param2,
                                                           const MessageParam&,
                                                           const MessageParam&) {
  if (key != K::messageUnPinchObject) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param1);
  if (item == nullptr) return;
  item->transform().SetParent(&transform());
  SendMessage(K::messageObjectchangeRelease, item->idObject, HandOf(param2));
}

void Kova_Interaction_Simple_Object_Manager::UnPinch2Object(std::string_view key,
                                                            const MessageParam& param1,
                                                            const MessageParam& param2,
                                                            const MessageParam&,
                                                            const MessageParam&) {
  if (key != K::messageUnPinchObject2) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param1);
  if (item == nullptr) return;
  item->transform().SetParent(&transform());
  SendMessage(K::messageObjectchangeRelease, item->idObject, HandOf(param2));
}

// A clap leaves the parent alone and is only passed on. The outgoing key must differ from the
// incoming one, or the dispatch would enter this handler again without end.
void Kova_Interaction_Simple_Object_Manager::ClapObject(std::string_view key,
                                                        const MessageParam& param1,
                                                        const MessageParam& param2,
                                                        const MessageParam&, const MessageParam&) {
  if (key != K::messageObjectchangeClap) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param1);
  if (item == nullptr) return;
  SendMessage(K::messageClap, item->idObject, HandOf(param2));
}

// There is no parent to restore after a clap, so only the common release message is sent, the same
// one that ends a pinch or a lift.
void Kova_Interaction_Simple_Object_Manager::ReleaseClapObject(std::string_view key,
                                                               const MessageParam& param1,
                                                               const MessageParam& param2,
                                                               const MessageParam&,
                                                               const MessageParam&) {
  if (key != K::messageReleaseClap) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param1);
  if (item == nullptr) return;
  SendMessage(K::messageObjectchangeRelease, item->idObject, HandOf(param2));
}

// Lift messages carry the hand in param1 and the id in param2, the reverse of the clap and unpinch
// messages. Without a hand or a palm the item keeps its parent, yet the lift is still announced.
void Kova_Interaction_Simple_Object_Manager::LiftObject(std::string_view key,
                                                        const MessageParam& param1,
                                                        const MessageParam& param2,
                                                        const MessageParam&, const MessageParam&) {
  if (key != K::messageLiftObject) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param2);
  Kova_Glove_Interaction_Hand* hand = HandOf(param1);
  if (item == nullptr) return;
  if (hand != nullptr && hand->mPalm) item->transform().SetParent(&hand->mPalm->transform());
  SendMessage(K::messageObjectchangelift, item->idObject, hand);
}

void Kova_Interaction_Simple_Object_Manager::ReleaseLiftObject(std::string_view key,
                                                               const MessageParam& param1,
                                                               const MessageParam& param2,
                                                               const MessageParam&,
                                                               const MessageParam&) {
  if (key != K::messageReleaseLiftObject) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param2);
  if (item == nullptr) return;
  item->transform().SetParent(&transform());
  SendMessage(K::messageObjectchangeRelease, item->idObject, HandOf(param1));
}

// A dispatch returns nothing, so the answer is appended to a list supplied by the caller in
// param2. An unknown id leaves the list as it was, which is how the caller sees a miss.
void Kova_Interaction_Simple_Object_Manager::GetObjectById(std::string_view key,
                                                           const MessageParam& param1,
                                                           const MessageParam& param2,
                                                           const MessageParam&,
                                                           const MessageParam&) {
  if (key != K::messageGetObjectById) return;
  Kova_Glove_Interaction_Simple_Item* item = Find(param1);
  Kova_Item_List* list = param2.AsItemList();
  if (item == nullptr || list == nullptr) return;
  list->push_back(item);
}

}  // namespace Kova_Interaction_Core
