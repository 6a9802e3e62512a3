/*
 * Holds a pinched item still under its parent transform by writing a recorded local pose back on
 * each update, with the body kinematic meanwhile. Start records the pose, Update reapplies it and
 * records it anew after a reparenting, and End makes the body dynamic again. Alongside, mPinchType
 * and the two hand references track who is pinching: SetPinchHand adds a hand, and CancelPinchHand
 * takes one away and returns true when that freed the object.
 */
#include "interaction_sdk/states/object/kova_object_state_pinch.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

void Kova_Object_State_Pinch::RecordPose() {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return;
  pinchLocalPosition = item->transform().localPosition();
  pinchLocalRotation = item->transform().localRotation();
  pinchParent = item->transform().parent();
}

void Kova_Object_State_Pinch::Start() {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return;
  // If the item goes under its palm only after this call, Update notices the changed parent and
  // records again.
  RecordPose();
  item->CleanRecord();
  item->mHeldPath.clear();
  if (auto* body = item->GetComponent<engine::Rigidbody>()) body->Sleep();
  item->SetIsKinematic(true);
}

void Kova_Object_State_Pinch::Update(float deltaTime) {
  (void)deltaTime;
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return;
  // A second hand's pinch, or a hand-over, moves the object into another palm: the held pose
  // is taken again there, or the object would jump to where it sat in the first palm.
  if (item->transform().parent() != pinchParent.get()) RecordPose();
  item->transform().SetLocalPosition(pinchLocalPosition);
  item->transform().SetLocalRotation(pinchLocalRotation);
  // Steady grasp: a hand lowering the item into the table lets it slide up between the fingers,
  // as the table would push a real one, instead of sinking it.
  if (SteadyGrasp()) {
    // With no support under the item the height is kNoSupport, so depth is hugely negative and
    // nothing moves. An item reaching 0.004 into the table has height -0.004 and is raised by
    // 0.004.
    if (const float depth = -HeightOverSupport(*item); depth > 0.f) {
      item->transform().SetPosition(item->transform().position() + glm::vec3(0.f, depth, 0.f));
      // The raised position becomes the held one; otherwise the next update would first put the
      // item back into the table.
      pinchLocalPosition = item->transform().localPosition();
    }
  }
  // Repeated on each update, so a switch to dynamic made elsewhere during the pinch does not last.
  item->SetIsKinematic(true);
}

void Kova_Object_State_Pinch::End() {
  if (Kova_Glove_Interaction_Item* item = ObjectItem()) item->SetIsKinematic(false);
}

void Kova_Object_State_Pinch::SetPinchHand(EHandType handType, Kova_Glove_Interaction_Hand* hand) {
  const auto asPinch = static_cast<Kova_Object_Pinch_Type>(handType);
  // From ENone, a left hand gives its own type, a right hand after it gives EDouble, and a repeat
  // of either changes nothing. The cast relies on both enums using the same number for a hand.
  if (mPinchType != Kova_Object_Pinch_Type::EDouble &&
      (mPinchType == Kova_Object_Pinch_Type::ENone || mPinchType != asPinch)) {
    mPinchType =
        mPinchType != Kova_Object_Pinch_Type::ENone ? Kova_Object_Pinch_Type::EDouble : asPinch;
  }
  if (handType == EHandType::EHandLeft) m_left_hand = hand;
  if (handType == EHandType::EHandRight) m_right_hand = hand;
}

void Kova_Object_State_Pinch::FreeObject() {
  if (Kova_Glove_Interaction_Item* item = ObjectItem()) ReturnToManager(*item);
}

// Settles what happens when one of two pinching hands lets go. The item stays held only if the
// remaining hand's collider still reports a pinch whose ids include it; false then means the pinch
// goes on. In every other case, a null hand or item included, the object is freed and both hands
// are cleared.
bool Kova_Object_State_Pinch::KeepWith(Kova_Glove_Interaction_Hand* remaining,
                                       engine::Ref<Kova_Glove_Interaction_Hand>& leaving,
                                       Kova_Object_Pinch_Type remainingType, bool& OtherIsRelease) {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  mPinchType = remainingType;
  if (remaining != nullptr && item != nullptr) {
    Kova_Id_Result ids;
    auto* handCollider = remaining->mHandCollider.get();
    // A pinch can be reported without ids, so the optional is tested before it is dereferenced.
    if (handCollider != nullptr && handCollider->IsPinch(ids) && ids &&
        std::find(ids->begin(), ids->end(), item->idObject) != ids->end()) {
      // The world pose is kept across the change of palm, and the next Update records the local
      // pose under the new parent.
      item->transform().SetParent(PinchParentOf(*remaining), true);
      leaving.reset();
      OtherIsRelease = false;
      return false;
    }
  }
  FreeObject();
  m_left_hand.reset();
  m_right_hand.reset();
  OtherIsRelease = true;
  mPinchType = Kova_Object_Pinch_Type::ENone;
  return true;
}

bool Kova_Object_State_Pinch::CancelPinchHand(EHandType handType, bool& OtherIsRelease) {
  // With fewer than two hands pinching, the object is freed whichever hand is named;
  // OtherIsRelease tells whether that hand differed from the recorded one.
  if (mPinchType != Kova_Object_Pinch_Type::EDouble) {
    engine::Log::Diagnostic("[Pinch] CancelPinchHand ");
    if (static_cast<int32_t>(handType) != static_cast<int32_t>(mPinchType)) {
      FreeObject();
      m_left_hand.reset();
      m_right_hand.reset();
      OtherIsRelease = true;
      mPinchType = Kova_Object_Pinch_Type::ENone;
      return true;
    }
    mPinchType = Kova_Object_Pinch_Type::ENone;
    FreeObject();
    if (handType == EHandType::EHandLeft) m_left_hand.reset();
    if (handType == EHandType::EHandRight) m_right_hand.reset();
    OtherIsRelease = false;
    return true;
  }
  if (handType == EHandType::EHandLeft) {
    return KeepWith(m_right_hand.get(), m_left_hand, Kova_Object_Pinch_Type::ERight,
                    OtherIsRelease);
  }
  if (handType == EHandType::EHandRight) {
    return KeepWith(m_left_hand.get(), m_right_hand, Kova_Object_Pinch_Type::ELeft, OtherIsRelease);
  }
  // Reached in a double pinch when handType names neither hand: everything is let go.
  FreeObject();
  m_left_hand.reset();
  m_right_hand.reset();
  OtherIsRelease = true;
  mPinchType = Kova_Object_Pinch_Type::ENone;
  return true;
}

}  // namespace Kova_Interaction_Core
