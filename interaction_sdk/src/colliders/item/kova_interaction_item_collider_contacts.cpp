// How a full item's collider reacts to contacts: landing on a resting object, pushes and pokes
// by fingertips, and a fingertip pressing or leaving a button.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "interaction_sdk/colliders/item/kova_fingertip_contact.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "message_send.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

namespace {
using S = E_Object_State;
using K = Kova_MessageKey;

// A fingertip touching within this angle of the object's top pushes it instead of poking.
constexpr float kPokeMinAngle = 25.f;

// Item components on the object or its parent (an item's colliders may sit on children).
template <class T>
T* OnObjectOrParent(engine::GameObject* object) {
  // Callers may pass null: OnCollisionEnd forwards the other object unchecked and relies on this
  // test.
  if (object == nullptr) return nullptr;
  if (T* found = object->GetComponent<T>()) return found;
  engine::Transform* parent = object->transform().parent();
  // The search goes up one level only, so an item two levels above its collider is not found.
  return parent != nullptr ? parent->gameObject().GetComponent<T>() : nullptr;
}

// Full items derive from the same base, so the failed cast is what marks an item as simple.
// Without it a full item would set both flight contact flags.
bool CarriesSimpleItem(engine::GameObject* object) {
  auto* base = OnObjectOrParent<Kova_Glove_Interaction_Item_Base>(object);
  return base != nullptr && dynamic_cast<Kova_Glove_Interaction_Item*>(base) == nullptr;
}

bool CarriesFullItem(engine::GameObject* object) {
  return OnObjectOrParent<Kova_Glove_Interaction_Item>(object) != nullptr;
}

bool IsFingertip(const engine::GameObject& object) {
  return object.layer() == Kova_Interaction_Const::OtherFingerTailLayer();
}

// Flying (thrown or free) objects keep track of what other items they touch.
bool Flying(const Kova_Glove_Interaction_Item& item) {
  auto* machine = Kova_Object_State_Manager::Of(&item);
  if (machine == nullptr || item.state != S::EMove) return false;
  const KovaObjectMoveType m = machine->GetMoveType();
  return m == KovaObjectMoveType::EFree || m == KovaObjectMoveType::EThrowMove;
}

// Thrown and free-flying items are left out, so a fingertip hitting one in flight does not ask for
// a plane move.
bool RestingOrSliding(const Kova_Glove_Interaction_Item& item) {
  auto* machine = Kova_Object_State_Manager::Of(&item);
  if (machine == nullptr) return false;
  return machine->mState == S::EStatic ||
         (machine->mState == S::EMove && machine->GetMoveType() == KovaObjectMoveType::EPlaneMove);
}

// The hand of the glove finger collider on a fingertip object, or nullptr.
Kova_Glove_Interaction_Hand* GloveFingertipHand(const engine::Collider& other) {
  // The layer test comes first and spares other colliders the component lookup. A missing collider
  // component, finger or hand gives nullptr, on which the trigger handlers ignore the contact.
  if (!IsFingertip(other.gameObject())) return nullptr;
  auto* collider = other.GetComponent<Kova_Glove_Collider_Finger>();
  Kova_Glove_Interaction_Finger* finger = collider != nullptr ? collider->mFinger.get() : nullptr;
  return finger != nullptr ? finger->mHand.get() : nullptr;
}
}  // namespace

void Kova_Interaction_Item_Collider::UpdateFlightContacts(engine::GameObject* other,
                                                          bool touching) {
  Kova_Glove_Interaction_Item* item = ItemObject();
  if (item == nullptr) return;
  // Only setting a flag needs flight. Clearing is let through in every state, because the flight
  // may have ended while the objects still touched and the flag would otherwise stay set.
  if (touching && !Flying(*item)) return;
  if (CarriesSimpleItem(other)) isInCollisionSimple = touching;
  if (CarriesFullItem(other)) isInCollisionItem = touching;
}

// Landing is dealt with before the flight contacts: once StopThrowMove has put the item to rest,
// the touch that stopped it is no longer recorded as one made in flight. Buttons leave early, as
// they react to triggers only.
void Kova_Interaction_Item_Collider::OnCollisionBegin(const engine::Collision& collision) {
  // Runs ahead of the early returns, so even a contact ignored below wakes the item.
  WakeItem();
  Kova_Glove_Interaction_Collider::OnCollisionBegin(collision);
  Kova_Glove_Interaction_Item* item = ItemObject();
  engine::GameObject* other = collision.gameObject.get();
  if (item == nullptr || other == nullptr || item->mObjectType != EObject_Type::ECommon) return;

  // Landing on a resting object (a support carrying an item, or another item's collider).
  auto resting = [](Kova_Glove_Interaction_Item* candidate) {
    return candidate != nullptr && candidate->state == S::EStatic;
  };
  engine::Transform* parent = other->transform().parent();
  // Two cases count: a plane-layer object that itself carries a resting item, or an object on
  // whatever layer whose direct parent is one.
  const bool onRestingSupport =
      (other->layer() == Kova_Interaction_Const::PlaneLayer() &&
       resting(other->GetComponent<Kova_Glove_Interaction_Item>())) ||
      (parent != nullptr &&
       resting(parent->gameObject().GetComponent<Kova_Glove_Interaction_Item>()));
  // A pinched item is held by a hand, so touching a resting object must neither end the pinch nor
  // shift it.
  if (onRestingSupport && item->state != S::EPinch) {
    if (auto* machine = Kova_Object_State_Manager::Of(item)) machine->StopThrowMove(true);
    if (collision.contactCount() > 0) {
      const engine::ContactPoint& contact = collision.GetContact(0);
      item->contactPointTemp = Kova_Glove_Interaction_Item::ContactPointClass{contact};
      const float length = glm::length(contact.normal);
      const float ny = length > 0.00001f ? contact.normal.y / length : 0.f;
      glm::vec3 position = item->transform().position();
      // Lifts the item out of the overlap by the vertical share of its depth. With separation
      // -0.004 and normal (0, 0.5, 0.866), ny is 0.5 and the item rises 0.002. The absolute value
      // makes the shift upward whichever way the normal points; a sideways or zero-length normal
      // gives no shift.
      position.y += std::abs(contact.separation * ny);
      item->transform().SetPosition(position);
    }
  }

  UpdateFlightContacts(other, true);

  Kova_Fingertip_Contact* fingertip = FindFingertip(*other);
  if (fingertip == nullptr || !IsFingertip(*other)) return;
  // IsPokeInLoop limits this to one poke event per touch; OnTriggerEnd clears it when a glove
  // fingertip leaves.
  if ((item->state == S::EStatic || item->state == S::EFlyLift) && !item->IsPokeInLoop &&
      collision.contactCount() > 0) {
    // Contact normals point from the other collider (the fingertip) into this one, so the
    // direction from the touched surface towards the fingertip is the negated normal.
    const float angle = AngleBetween(-collision.GetContact(0).normal, SceneUp());
    // A fingertip straight above gives 0 degrees and only pushes; one touching a vertical side
    // gives 90 and pokes. Exactly 25 still counts as a push.
    if (angle > kPokeMinAngle) {
      item->NotifyPokeEvent(collision);
      item->IsPokeInLoop = true;
    }
  }
  // Tested separately from the poke, so a side touch on a resting item can raise both the poke
  // event and the plane move. A lifted item can be poked but is not slid.
  if (RestingOrSliding(*item)) {
    SendMessage(K::messageObjectchangePlaneMove, item->idObject,
                HandTypeOf(fingertip->ContactHand()), &collision);
  }
}

void Kova_Interaction_Item_Collider::OnCollisionStay(const engine::Collision& collision) {
  WakeItem();
  Kova_Glove_Interaction_Collider::OnCollisionStay(collision);
  Kova_Glove_Interaction_Item* item = ItemObject();
  engine::GameObject* other = collision.gameObject.get();
  if (item == nullptr || other == nullptr || item->mObjectType != EObject_Type::ECommon) return;
  if (IsFingertip(*other) && RestingOrSliding(*item)) {
    Kova_Fingertip_Contact* fingertip = FindFingertip(*other);
    // Other fingers ask for a slide only when contact begins. The thumb repeats the request for as
    // long as it stays in contact and is not moving toward the hand.
    if (fingertip != nullptr && fingertip->IsThumbFinger() && !fingertip->IsMoveTowardHand()) {
      SendMessage(K::messageObjectchangePlaneMove, item->idObject,
                  HandTypeOf(fingertip->ContactHand()), &collision);
    }
  }
  // Repeated while contact lasts, because an item already touching another when its flight starts
  // gets no new begin event.
  UpdateFlightContacts(other, true);
}

void Kova_Interaction_Item_Collider::OnCollisionEnd(const engine::Collision& collision) {
  WakeItem();
  Kova_Glove_Interaction_Collider::OnCollisionEnd(collision);
  Kova_Glove_Interaction_Item* item = ItemObject();
  if (item == nullptr || item->mObjectType != EObject_Type::ECommon) return;
  UpdateFlightContacts(collision.gameObject.get(), false);
}

void Kova_Interaction_Item_Collider::OnTriggerBegin(engine::Collider& other) {
  WakeItem();
  Kova_Glove_Interaction_Collider::OnTriggerBegin(other);
  Kova_Glove_Interaction_Item* item = ItemObject();
  Kova_Glove_Interaction_Hand* hand = GloveFingertipHand(other);
  if (item == nullptr || hand == nullptr) return;
  // Only a resting button can be pressed, so a second fingertip entering while it is in the poke
  // state sends nothing.
  if (item->mObjectType == EObject_Type::EButton && item->state == S::EStatic) {
    // Steady: a fingertip back before it went clear of the button is the same press, shaken
    // out and in by tremor.
    if (SteadyGrasp() && leftFingertip_.get() == &other) return;
    SendMessage(K::messageObjectchangePoke, item->idObject, hand);
  }
}

void Kova_Interaction_Item_Collider::OnTriggerEnd(engine::Collider& other) {
  WakeItem();
  Kova_Glove_Interaction_Collider::OnTriggerEnd(other);
  Kova_Glove_Interaction_Item* item = ItemObject();
  Kova_Glove_Interaction_Hand* hand = GloveFingertipHand(other);
  if (item == nullptr || hand == nullptr) return;
  if (item->mObjectType == EObject_Type::EButton) {
    // Remembered even when the button was not pressed, and each departure replaces the one before.
    leftFingertip_ = &other;
    if (item->state == S::EPoke) {
      SendMessage(K::messageObjectStatic, item->idObject, hand->HandType(), false);
    }
  } else {
    // The next fingertip contact may poke the item again.
    item->IsPokeInLoop = false;
  }
}

// Must run repeatedly while a fingertip is remembered: under steady grasp, OnTriggerBegin refuses
// that fingertip until a call here finds it clear of the button.
void Kova_Interaction_Item_Collider::RearmPoke() {
  const engine::Collider* tip = leftFingertip_.get();
  if (tip == nullptr) return;
  const engine::Collider* own = OwnCollider();
  // With no collider of its own the gap cannot be measured, so the fingertip is forgotten rather
  // than blocked for good.
  if (own == nullptr) {
    leftFingertip_.reset();
    return;
  }
  // The gap between the two boxes along the axis they are farthest apart on.
  const engine::Bounds a = own->bounds(), b = tip->bounds();
  // Negative on an axis where the boxes overlap. Centres 0.05 apart with extents 0.02 and 0.01
  // leave a gap of 0.02. Boxes are apart as soon as one axis separates them, hence the largest
  // value is compared.
  const glm::vec3 gap = glm::abs(a.center - b.center) - (a.extents + b.extents);
  if (std::max({gap.x, gap.y, gap.z}) > kPokeRearmMargin) leftFingertip_.reset();
}

// Matches on the contact type rather than on one component class, so whichever component
// implements it is found; the first in component order wins.
Kova_Fingertip_Contact* FindFingertipContact(engine::GameObject& object) {
  for (const auto& component : object.components()) {
    if (auto* fingertip = dynamic_cast<Kova_Fingertip_Contact*>(component.get())) return fingertip;
  }
  return nullptr;
}

// Unlike GloveFingertipHand, this checks no layer and is not limited to the glove's finger
// collider.
Kova_Glove_Interaction_Hand* FingertipContactHand(engine::GameObject& object) {
  Kova_Fingertip_Contact* fingertip = FindFingertipContact(object);
  return fingertip != nullptr ? fingertip->ContactHand() : nullptr;
}

Kova_Fingertip_Contact* Kova_Interaction_Item_Collider::FindFingertip(engine::GameObject& object) {
  return FindFingertipContact(object);
}

}  // namespace Kova_Interaction_Core
