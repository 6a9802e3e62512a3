#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/states/object/kova_object_state_base.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;

// Pinched by one hand or both; the object rides rigidly in the palm it is parented to.
class Kova_Object_State_Pinch final : public Kova_Object_State_Base {
 public:
  engine::Ref<Kova_Glove_Interaction_Hand> m_left_hand;
  engine::Ref<Kova_Glove_Interaction_Hand> m_right_hand;
  Kova_Object_Pinch_Type mPinchType = Kova_Object_Pinch_Type::ENone;
  glm::vec3 pinchLocalPosition{0.f};
  glm::quat pinchLocalRotation{0.f, 0.f, 0.f, 0.f};

  void Start() override;
  void Update(float deltaTime) override;
  void End() override;

  void SetPinchHand(EHandType handType, Kova_Glove_Interaction_Hand* hand);
  // Takes a hand out of the pinch. True when the object is free (the caller then puts it down
  // or throws it); OtherIsRelease tells the caller to release the other hand too.
  bool CancelPinchHand(EHandType handType, bool& OtherIsRelease);

 private:
  // Records the pose in the palm the object now rides in.
  void RecordPose();
  void FreeObject();
  // Hands the object to the remaining hand when that hand still holds it.
  bool KeepWith(Kova_Glove_Interaction_Hand* remaining,
                engine::Ref<Kova_Glove_Interaction_Hand>& leaving,
                Kova_Object_Pinch_Type remainingType, bool& OtherIsRelease);

  // The parent the held pose was recorded in.
  engine::Ref<engine::Transform> pinchParent;
};

}  // namespace Kova_Interaction_Core
