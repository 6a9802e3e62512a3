#include "interaction_sdk/items/simple/kova_glove_interaction_simple_item.h"

#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/managers/kova_interaction_simple_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "message_send.h"

namespace Kova_Interaction_Core {

namespace {
using Item = Kova_Glove_Interaction_Simple_Item;
using Handler = Kova_Interaction_Message::Handler<Item>;
struct Route {
  std::string_view key;
  Handler handler;
};
// One table serves subscribing and unsubscribing, so the two cannot drift apart. Each handler
// tests its key again, so a new row needs a handler that accepts that key.
constexpr Route kRoutes[] = {
    {Kova_MessageKey::messageObjectchangePinch, &Item::ChangePinch},
    {Kova_MessageKey::messageObjectchangeRelease, &Item::changeRealse},
    {Kova_MessageKey::messageObjectchangeClap, &Item::ChangeClap},
    {Kova_MessageKey::messageObjectchangelift, &Item::ChangeLift},
    {Kova_MessageKey::messageObjectReset, &Item::Reset},
};
}  // namespace

void Kova_Glove_Interaction_Simple_Item::OnWake() {
  itemColliders.clear();
  // A collider on the item itself takes precedence; children are searched only when there is none.
  if (auto* own = GetComponent<Kova_Interaction_Item_Simple_Collider>()) {
    itemColliders.emplace_back(own);
    // The link comes before SetOrgColor, which records nothing while itemObject is empty.
    own->itemObject = this;
    own->SetOrgColor();
  } else {
    // Inactive ones too: while a hierarchy is being activated, its children may not read as
    // active yet when this item wakes.
    for (auto* c :
         gameObject().GetComponentsInChildren<Kova_Interaction_Item_Simple_Collider>(true)) {
      itemColliders.emplace_back(c);
      c->itemObject = this;
    }
  }
  // The base runs last because it walks the list filled above and captures the colours of child
  // colliders.
  Kova_Glove_Interaction_Item_Base::OnWake();
}

void Kova_Glove_Interaction_Simple_Item::OnEnable() {
  Kova_Glove_Interaction_Item_Base::OnEnable();
  // The world pose is recorded before SetParent moves the item under the manager. Each enable
  // replaces it, so Reset returns to the pose of the latest one.
  originalPosition = transform().position();
  originalRotation = transform().rotation();
  IsUsePinch = false;
  if (auto* manager = Kova_Interaction_Simple_Object_Manager::GetObjectManager()) {
    // An item the manager refuses keeps its present parent, yet still subscribes below.
    if (manager->AddItem(idObject, this)) transform().SetParent(&manager->transform());
  }
  Subscribe(true);
}

void Kova_Glove_Interaction_Simple_Item::OnDisable() {
  Subscribe(false);
  Kova_Glove_Interaction_Item_Base::OnDisable();
}

void Kova_Glove_Interaction_Simple_Item::Subscribe(bool subscribe) {
  auto& bus = Kova_Interaction_Message::GetInstance();
  for (const Route& route : kRoutes) {
    if (subscribe) {
      bus.RegisterMessage(this, route.handler, route.key);
    } else {
      bus.UnRegisterMessage(this, route.handler, route.key);
    }
  }
}

void Kova_Glove_Interaction_Simple_Item::OnUpdate() {
  if (!IsUsePinch) return;
  // Kinematic keeps physics from moving the body away from the pose written next.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  transform().SetLocalPosition(pinchLocalPosition);
  transform().SetLocalRotation(pinchLocalRotation);
}

void Kova_Glove_Interaction_Simple_Item::PublishIfOwn(const MessageParam& id,
                                                      const MessageParam& hand,
                                                      EEventObjectType eventType) const {
  // A parameter that holds no integer never equals an id, so it is dropped here as well.
  if (id.AsInt() != idObject) return;
  Kova_Glove_Interaction_Message* bus = KovaInteractionManager::GetMessage();
  if (bus == nullptr) return;
  // The event data is a local whose address is handed out, so a receiver must not keep the pointer
  // after the call.
  const auto data = Kova_Interaction_Interface::Kova_Glove_Interaction_Object_Event_Data::Instance(
      idObject, EObject_Type::ECommon, hand.AsComponent<Kova_Glove_Interaction_Hand>(), eventType);
  bus->DispenseMessage(Kova_Glove_Interaction_Message::Kova_MessageMessageKey::messageObjectEvent,
                       &data);
}

void Kova_Glove_Interaction_Simple_Item::ChangePinch(std::string_view messageKey,
                                                     const MessageParam& param1,
                                                     const MessageParam& param2,
                                                     const MessageParam&, const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectchangePinch) return;
  // Any pinch, of a full item too, makes every simple item hold its pose until it is let go.
  pinchLocalPosition = transform().localPosition();
  pinchLocalRotation = transform().localRotation();
  // Set before the id is tested: when item 5 is pinched, items 5 and 6 both hold their pose, but
  // only 5 publishes EPinch.
  IsUsePinch = true;
  PublishIfOwn(param1, param2, EEventObjectType::EPinch);
}

void Kova_Glove_Interaction_Simple_Item::changeRealse(std::string_view messageKey,
                                                      const MessageParam& param1,
                                                      const MessageParam& param2,
                                                      const MessageParam&, const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectchangeRelease) return;
  engine::Log::Diagnostic("changeRealse");
  IsUsePinch = false;
  PublishIfOwn(param1, param2, EEventObjectType::ERelease);
}

void Kova_Glove_Interaction_Simple_Item::ChangeClap(std::string_view messageKey,
                                                    const MessageParam& param1,
                                                    const MessageParam& param2, const MessageParam&,
                                                    const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectchangeClap) return;
  // A clap ends the hold too, again for whichever id the message names.
  IsUsePinch = false;
  PublishIfOwn(param1, param2, EEventObjectType::EClap);
}

void Kova_Glove_Interaction_Simple_Item::ChangeLift(std::string_view messageKey,
                                                    const MessageParam& param1,
                                                    const MessageParam& param2, const MessageParam&,
                                                    const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectchangelift) return;
  IsUsePinch = false;
  PublishIfOwn(param1, param2, EEventObjectType::ELift);
}

// The message's parameters are not read, so each subscribed simple item goes back to its own
// recorded pose.
void Kova_Glove_Interaction_Simple_Item::Reset(std::string_view messageKey, const MessageParam&,
                                               const MessageParam&, const MessageParam&,
                                               const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectReset) return;
  if (auto* manager = Kova_Interaction_Simple_Object_Manager::GetObjectManager()) {
    // The parent is restored before the pose, so the world position and rotation set below are
    // final and are not disturbed by the change of parent.
    transform().SetParent(&manager->transform());
  }
  transform().SetRotation(originalRotation);
  transform().SetPosition(originalPosition);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->Sleep();
  // Carries this item's own id, so among simple items this one alone passes the test in
  // PublishIfOwn, and the empty second parameter means no hand is named.
  SendMessage(Kova_MessageKey::messageObjectchangeRelease, idObject, MessageParam{});
}

}  // namespace Kova_Interaction_Core
