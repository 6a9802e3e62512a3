/*
 * Ties a glove-driven hand to its fingers, palm and colliders, and runs its gesture recognition
 * and interaction state. Waking fills the finger map and builds those two parts through factories;
 * each frame then poses the rendered hand, updates the gestures and updates the state, in that
 * order. The held-object queries read the state object, whereas mPinchObjectId is a separate
 * record, written by the two Add calls and reset on waking and by PinchOtherHandRelease. An
 * enabled hand is also listed in the shared liveHands_. The last function packs an object id and a
 * hand into an event value.
 */
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/hand/extensions.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_simple_object_property.h"
#include "interaction_sdk/message/kova_glove_interaction_event_data.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Core {

using Type = Kova_Glove_Interaction_Finger_Type;

void Kova_Glove_Interaction_Hand::OnWake() {
  // This factory gets the hand before the lines below have bound fingers, palm or colliders, so it
  // can't count on them.
  if (partFactories.gesture != nullptr) mGestureRecognition = partFactories.gesture(*this);
  AssignHandJoin();
  if (auto* palm = GetComponentInChildren<Kova_Glove_Collider_Palm>(true)) {
    mPalm = palm;
    palm->mHand = this;
  }
  mHandFlyCollider = GetComponentInChildren<Kova_Glove_Hand_Fly_Collider>(true);
  mHandCollider = GetComponentInChildren<Kova_Glove_Hand_Collider>(true);
  // Built after the fingers, palm and colliders are set, so the state factory can already read
  // them from the hand.
  if (partFactories.state != nullptr) mState = partFactories.state(*this);
  mPinchObjectId = -1;
}

Kova_Glove_Interaction_Hand::~Kova_Glove_Interaction_Hand() {
  // A world torn down may free what its hooks left without a disable.
  std::erase(liveHands_, this);
}

void Kova_Glove_Interaction_Hand::OnEnable() {
  liveHands_.push_back(this);
}

void Kova_Glove_Interaction_Hand::OnDisable() {
  // Erasing by value does nothing when the hand isn't listed, so the destructor can repeat it
  // after a normal disable.
  std::erase(liveHands_, this);
}

void Kova_Glove_Interaction_Hand::OnUpdate() {
  const float dt = world().deltaTime();
  // The rendered hand updates after this one in a frame; it is brought to this frame's pose
  // first, as pinched items are parented into its palm.
  if (Kova_Hand_Visible_Hand* visible = mVisibleHand.get()) visible->FollowGloveHand();
  // Gestures go before the state, so a state that calls GetRecognitionState() during its update
  // gets this frame's result and not the last one.
  if (mGestureRecognition) mGestureRecognition->Update(dt);
  if (mState) mState->Update(dt);
}

void Kova_Glove_Interaction_Hand::OnFixedUpdate() {
  if (mState) mState->FixedUpdate(world().deltaTime());
}

// Enters the finger under its type, gives it its joints and points it back at this hand. A null
// finger gets no map entry, which is how Finger() comes to return null for it.
void Kova_Glove_Interaction_Hand::Bind(Type type, Kova_Glove_Interaction_Finger* finger,
                                       const JointList& joints) {
  if (finger == nullptr) return;
  mFingers[type] = finger;
  finger->AddChildNode(joints);
  finger->mHand = this;
}

// Works from finger references and joint lists that are already filled in. The map isn't cleared
// first, so a type whose reference is empty keeps the entry it had.
void Kova_Glove_Interaction_Hand::AssignHandJoin() {
  Bind(Type::EThumb, ThumbFinger.get(), m_ThumbFingerTransforms);
  Bind(Type::EIndex, IndexFinger.get(), m_IndexFingerTransforms);
  Bind(Type::EMiddle, MiddleFinger.get(), m_MiddleFingerTransforms);
  Bind(Type::ERing, RingFinger.get(), m_RingFingerTransforms);
  Bind(Type::EPinky, PinkyFinger.get(), m_PinkyFingerTransforms);
}

void Kova_Glove_Interaction_Hand::AssignZelJoints() {
  const std::string& side = m_IsLeftHand ? LefthandInPrefix : RighthandInPrefix;
  const std::string& in = m_IsLeftHand ? LeftInhandInPrefix : RightInhandInPrefix;
  engine::Transform* base = Extensions::Search(&transform(), PrefixName + side);
  AssignZelHandJoints(base, PrefixName + side, PrefixName + in);
}

// Finds fingers and joints by node name under handBase. With a handPrefix of "H_", the index
// joints are H_Index1 to H_Index4, while the index finger's component is looked for on the node
// named handIn + "Index".
void Kova_Glove_Interaction_Hand::AssignZelHandJoints(engine::Transform* handBase,
                                                      std::string_view handPrefix,
                                                      std::string_view handIn) {
  // Cleared before the null check, so a missing base leaves the hand with no bound fingers instead
  // of the earlier ones.
  mFingers.clear();
  if (handBase == nullptr) return;
  struct Slot {
    Type type;
    const char* name;
    JointList* joints;
    engine::Ref<Kova_Glove_Interaction_Finger>* finger;
  };
  const Slot slots[] = {{Type::EThumb, "Thumb", &m_ThumbFingerTransforms, &ThumbFinger},
                        {Type::EIndex, "Index", &m_IndexFingerTransforms, &IndexFinger},
                        {Type::EMiddle, "Middle", &m_MiddleFingerTransforms, &MiddleFinger},
                        {Type::ERing, "Ring", &m_RingFingerTransforms, &RingFinger},
                        {Type::EPinky, "Pinky", &m_PinkyFingerTransforms, &PinkyFinger}};
  const std::string prefix(handPrefix);
  for (const Slot& s : slots) {
    // The thumb's component sits on its first joint, the others on the node above it.
    const std::string fingerNode =
        s.type == Type::EThumb ? prefix + "Thumb1" : std::string(handIn) + s.name;
    // A failed lookup leaves the finger reference as it was, so one assigned beforehand is still
    // bound below.
    if (engine::Transform* node = Extensions::Search(handBase, fingerNode)) {
      if (auto* f = node->gameObject().GetComponent<Kova_Glove_Interaction_Finger>()) *s.finger = f;
    }
    engine::Transform* joint = Extensions::Search(handBase, prefix + s.name + "1");
    // Only the first joint is searched for from the hand base; each later one is looked up from
    // the joint before it. A gap ends the chain, so without joint 3 the list gets just joints 1
    // and 2.
    for (int k = 1; k <= 4 && joint != nullptr; ++k) {
      s.joints->emplace_back(joint);
      if (k < 4) joint = joint->Find(prefix + s.name + std::to_string(k + 1));
    }
    Bind(s.type, s.finger->get(), *s.joints);
  }
}

Kova_Glove_Interaction_Finger* Kova_Glove_Interaction_Hand::Finger(Type type) const {
  auto it = mFingers.find(type);
  return it == mFingers.end() ? nullptr : it->second.get();
}

// Gives an id only while the hand is in the state asked about. During ELift, for instance,
// PinchObjectId() and Pinch2ObjectId() return kNoObjectId and only LiftObjectId() gets as far as
// HeldObjectId().
int32_t Kova_Glove_Interaction_Hand::StateObjectId(E_Hand_State state) const {
  if (!mState || mState->GetState() != state) return kNoObjectId;
  return mState->HeldObjectId(state);
}

int32_t Kova_Glove_Interaction_Hand::PinchObjectId() const {
  return StateObjectId(E_Hand_State::EPinch);
}
int32_t Kova_Glove_Interaction_Hand::Pinch2ObjectId() const {
  return StateObjectId(E_Hand_State::EPinch2);
}
int32_t Kova_Glove_Interaction_Hand::LiftObjectId() const {
  return StateObjectId(E_Hand_State::ELift);
}

// Needs a palm found on waking, although the new parent is the caller's choice. If no component
// qualifies as the item, neither the parent nor mPinchObjectId changes.
void Kova_Glove_Interaction_Hand::AddPinchObject(engine::GameObject& pinchObject,
                                                 engine::Transform* transformParent) {
  if (!mPalm) return;
  Kova_Glove_Interaction_Item_Base* item = pinchObject.GetComponent<Kova_Glove_Interaction_Item>();
  if (item == nullptr) {
    auto* base = pinchObject.GetComponent<Kova_Glove_Interaction_Item_Base>();
    auto* property = pinchObject.GetComponent<Kova_Simple_Object_Property>();
    // The fallback accepts a base item that has no property, or whose property has IsPinchInHand
    // set; only a property with it unset rules the item out. A Kova_Glove_Interaction_Item found
    // above is taken without this test.
    if (base != nullptr && !(property != nullptr && !property->IsPinchInHand)) item = base;
  }
  if (item == nullptr) return;
  engine::Log::Diagnostic("[Pinch] AddPinchObject ");
  pinchObject.transform().SetParent(transformParent);
  mPinchObjectId = item->idObject;
}

void Kova_Glove_Interaction_Hand::AddPinch2Object(engine::GameObject& pinchObject,
                                                  engine::Transform* transformParent) {
  if (!mPalm) return;
  auto* item = pinchObject.GetComponent<Kova_Glove_Interaction_Item_Base>();
  if (item == nullptr) return;
  auto* property = pinchObject.GetComponent<Kova_Simple_Object_Property>();
  // Unlike in AddPinchObject, an unset IsPinchInHand only prevents the re-parenting here; the id
  // below is recorded either way.
  if (property == nullptr || property->IsPinchInHand) {
    engine::Log::Diagnostic("[Pinch] AddPinch2Object ");
    pinchObject.transform().SetParent(transformParent);
  }
  mPinchObjectId = item->idObject;
}

// Reports the finger's own IsCollider() result, with no object id involved; an unbound finger
// counts as false.
bool Kova_Glove_Interaction_Hand::IsTriggerObjectById(Type finger_type) const {
  Kova_Glove_Interaction_Finger* f = Finger(finger_type);
  return f != nullptr && f->IsCollider();
}

Kova_Glove_Gesture_Recognition_State Kova_Glove_Interaction_Hand::GetRecognitionState() const {
  return mGestureRecognition ? mGestureRecognition->GetState()
                             : Kova_Glove_Gesture_Recognition_State::ENone;
}

void Kova_Glove_Interaction_Hand::PinchOtherHandRelease(std::string_view messageKey,
                                                        const MessageParam& param1,
                                                        const MessageParam&, const MessageParam&,
                                                        const MessageParam&) {
  if (messageKey != Kova_MessageKey::messagePinchOtherHandRelease) return;
  // The hand carried in param1 is exempt: if that is the left hand, the left returns here and the
  // right goes on to release.
  if (param1.AsComponent<Kova_Glove_Interaction_Hand>() == this) return;
  // The state changes while mPinchObjectId still has the old id, which is cleared only afterwards,
  // even when there is no state object.
  if (mState) mState->ChangeState(E_Hand_State::ERelease);
  mPinchObjectId = -1;
}

}  // namespace Kova_Interaction_Core

namespace Kova_Interaction_Interface {

Kova_Glove_Interaction_Object_Event_Data Kova_Glove_Interaction_Object_Event_Data::Instance(
    int32_t ObjectId, EObject_Type objectType,
    Kova_Interaction_Core::Kova_Glove_Interaction_Hand* hand, EEventObjectType eventType) {
  Kova_Glove_Interaction_Object_Event_Data data;
  data.mObjectId = ObjectId;
  data.mObjectType = objectType;
  data.mHand = hand;
  // The side comes from the hand itself, so it can't disagree with mHand; a null hand is allowed
  // and gives ENone.
  data.mHandType = hand == nullptr      ? EHandType::ENone
                   : hand->m_IsLeftHand ? EHandType::EHandLeft
                                        : EHandType::EHandRight;
  data.mEventType = eventType;
  return data;
}

}  // namespace Kova_Interaction_Interface
