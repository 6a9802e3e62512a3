#pragma once

#include <cstdint>

#include "engine/ref.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/states/object/kova_object_state_base.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;

// Slapped by a palm or held by two clapping fingers; lasts at least Clapcd.
class Kova_Object_State_Clap final : public Kova_Object_State_Base {
 public:
  // Left and right share their numbers with EHandType.
  enum class Kova_Object_Clap_Type : int32_t { ENone = 0, ELeft = 1, ERight = 2, EDouble = 3 };

  Kova_Glove_Interaction_Finger_Type fingerTypeOne = Kova_Glove_Interaction_Finger_Type::ENone;
  Kova_Glove_Interaction_Finger_Type fingerTypeTwo = Kova_Glove_Interaction_Finger_Type::ENone;
  Kova_Object_Clap_Type handType = Kova_Object_Clap_Type::ENone;
  float cd = Kova_Interaction_Const::Clapcd;  // s of clap still to last
  engine::Ref<Kova_Glove_Interaction_Hand> hand;

  void Start() override;
  void Update(float deltaTime) override;
  void End() override;
  // Counts the clap time down; once it is over and no finger or palm of the clapping side
  // touches the object, puts the object to rest and returns true.
  bool IsRealese(float cdTime);

 private:
  bool IsReleased() const;
};

}  // namespace Kova_Interaction_Core
