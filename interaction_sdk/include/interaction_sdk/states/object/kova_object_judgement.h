#pragma once

#include <initializer_list>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ref.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/message/kova_message_param.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_State;

// For one hand: which object it grasps and how (pinch, two-finger pinch, clap, lift, fly
// pinch), and the hand-shape tests the gestures are made of. It reads the finger predicates,
// the contact colliders and the objects' states; apart from marking fingers as pinching it
// changes nothing.
class Kova_Object_JudgeMent {
 public:
  // The thumb and the finger facing it; kept inside, since a two-finger pinch is asked for
  // every frame.
  using FingerList = std::optional<std::array<Kova_Glove_Interaction_Finger*, 2>>;

  Kova_Object_JudgeMent() { found_.reserve(4); }

  engine::Ref<Kova_Glove_Interaction_Hand> mHand;
  Kova_Glove_Interaction_State* mStateManager = nullptr;

  // Out of line: the hand is only declared here.
  Kova_Glove_Interaction_Hand* Hand() const;

  // Thumb and two neighbouring fingers close on an object lying in the palm's grasp cone.
  bool IsPinchOne(Kova_Id_Result& pinchs, int32_t& ObjectId);
  bool IsPinch(Kova_Id_Result& pinchs, int32_t& ObjectId);
  // The thumb tip against the index (or else the middle) fingertip on one object; true also
  // when no candidate may be pinched (ObjectId is then -1000).
  bool IsPinch2(Kova_Id_Result& results, FingerList& fingers, int32_t& ObjectId);
  // The palm face comes down on an object, or two clapping fingers agree on one.
  bool IsClap(int32_t& objectId, Kova_Glove_Interaction_Finger_Type& fingerOneType,
              Kova_Glove_Interaction_Finger_Type& fingerTwoType);
  // The open, upturned hand holds an object on its palm from below.
  bool IsLift(int32_t& objectId);
  // A pinch gesture at a distance catches a flying object.
  bool IsFlyIngPinch(Kova_Id_Result& results, int32_t& ObjectId);

  bool IsOK() const;
  bool IsHandFist() const;
  bool IsHandIndexPoint() const;
  bool IsFingerPlane() const;
  bool IsTouchUi() const;
  bool IsCloseThumbAndIndexCollider() const;
  bool IsGestureFlyPinch() const;
  bool IsGesturePinch2() const;

  // The candidate nearest the palm that may be pinched (earlier ids win ties), or -1000.
  int32_t NearestChoice(const Kova_Id_List& ids) const;

 private:
  // The object lookups' answers, kept with their memory from one judgement to the next.
  Kova_Item_List found_;

  Kova_Glove_Interaction_Finger* Finger(Kova_Glove_Interaction_Finger_Type type) const;
  bool AllFingers(std::initializer_list<Kova_Glove_Interaction_Finger_Type> types,
                  bool (Kova_Glove_Interaction_Finger::*test)() const) const;
};

}  // namespace Kova_Interaction_Core
