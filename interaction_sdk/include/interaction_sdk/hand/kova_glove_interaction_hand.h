#pragma once
// The physics-side model of one gloved hand, on the same object as the glove-driven hand
// model. It binds five fingers to that model's joints, finds its palm, hand and fly contact
// colliders, creates its gesture recognition and state machine when it wakes, and ticks them
// every frame and fixed step.
//
// Engine thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/hand/kova_hand_parts.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/message/kova_message_param.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Collider_Palm;
class Kova_Glove_Hand_Collider;
class Kova_Glove_Hand_Fly_Collider;
class Kova_Glove_Interaction_Finger;
class Kova_Hand_Visible_Hand;

class Kova_Glove_Interaction_Hand : public engine::Component {
 public:
  using JointList = std::vector<engine::Ref<engine::Transform>>;

  engine::Ref<Kova_Hand_Visible_Hand> mVisibleHand;  // set by the visible hand
  int32_t mPinchObjectId = -1;                       // -1: none
  JointList m_ThumbFingerTransforms;
  JointList m_IndexFingerTransforms;
  JointList m_MiddleFingerTransforms;
  JointList m_RingFingerTransforms;
  JointList m_PinkyFingerTransforms;
  engine::Ref<Kova_Glove_Interaction_Finger> ThumbFinger;
  engine::Ref<Kova_Glove_Interaction_Finger> IndexFinger;
  engine::Ref<Kova_Glove_Interaction_Finger> MiddleFinger;
  engine::Ref<Kova_Glove_Interaction_Finger> RingFinger;
  engine::Ref<Kova_Glove_Interaction_Finger> PinkyFinger;
  engine::Ref<Kova_Glove_Collider_Palm> mPalm;
  engine::Ref<Kova_Glove_Hand_Fly_Collider> mHandFlyCollider;
  engine::Ref<Kova_Glove_Hand_Collider> mHandCollider;
  engine::Ref<engine::Transform> MoveAnchor;  // fallback throw direction from the palm
  engine::Ref<engine::Transform> FlyPinchPoint;
  engine::Ref<engine::Transform> FlyPinchPoint1;
  engine::Ref<engine::Component> mRay;  // the finger ray; not read here
  bool m_IsLeftHand = true;
  std::string PrefixName = "Human_";
  std::string RighthandInPrefix = "RightHand";
  std::string LefthandInPrefix = "LeftHand";
  std::string RightInhandInPrefix = "RightInHand";
  std::string LeftInhandInPrefix = "LeftInHand";
  E_Hand_State mCurrentState = E_Hand_State::ERelease;  // written by the state machine
  engine::Ref<engine::Transform> PinchObject;
  std::map<Kova_Glove_Interaction_Finger_Type, engine::Ref<Kova_Glove_Interaction_Finger>> mFingers;
  std::unique_ptr<Kova_Hand_Gesture_Part> mGestureRecognition;
  std::unique_ptr<Kova_Hand_State_Part> mState;

  // Installed by the gesture and state modules; used when a hand wakes.
  static inline Kova_Hand_Part_Factories partFactories;

  EHandType HandType() const { return m_IsLeftHand ? EHandType::EHandLeft : EHandType::EHandRight; }

  ~Kova_Glove_Interaction_Hand() override;
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;

  // The hands enabled on active objects, in order of enabling (a handful: found without a
  // walk of the scene).
  static const std::vector<Kova_Glove_Interaction_Hand*>& LiveHands() { return liveHands_; }

  int32_t PinchObjectId() const;
  int32_t Pinch2ObjectId() const;
  int32_t LiftObjectId() const;
  void AddPinchObject(engine::GameObject& pinchObject, engine::Transform* transformParent);
  void AddPinch2Object(engine::GameObject& pinchObject, engine::Transform* transformParent);
  bool IsTriggerObjectById(Kova_Glove_Interaction_Finger_Type finger_type) const;
  Kova_Glove_Gesture_Recognition_State GetRecognitionState() const;
  void AssignHandJoin();
  void AssignZelJoints();
  void AssignZelHandJoints(engine::Transform* handBase, std::string_view handPrefix,
                           std::string_view handIn);
  // Handler of messagePinchOtherHandRelease: another hand's release frees this one too.
  void PinchOtherHandRelease(std::string_view messageKey, const MessageParam& param1,
                             const MessageParam& param2, const MessageParam& param3,
                             const MessageParam& param4);

  Kova_Glove_Interaction_Finger* Finger(Kova_Glove_Interaction_Finger_Type type) const;

 private:
  int32_t StateObjectId(E_Hand_State state) const;
  void Bind(Kova_Glove_Interaction_Finger_Type type, Kova_Glove_Interaction_Finger* finger,
            const JointList& joints);

 private:
  static inline std::vector<Kova_Glove_Interaction_Hand*> liveHands_;
};

}  // namespace Kova_Interaction_Core
