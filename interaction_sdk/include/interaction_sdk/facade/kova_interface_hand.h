#pragma once
// The facade of a hand, on the visible hand's object: what the hand holds, its gesture, and a
// short vibration of its own glove when it claps an object.

#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "interaction_sdk/message/kova_glove_interaction_message.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {
class Kova_Hand_Visible_Hand;
class Kova_Glove_Interaction_Hand;
}  // namespace Kova_Interaction_Core

namespace Kova_Interaction_Interface {

using Kova_Interaction_Core::AppMessageParam;
using Kova_Interaction_Core::E_Interface_Hand_State;
using Kova_Interaction_Core::Kova_Glove_Gesture_Recognition_State;

class Kova_Interface_Hand : public engine::Component {
 public:
  static constexpr int kClapVibrationMs = 200;

  engine::Ref<Kova_Interaction_Core::Kova_Hand_Visible_Hand> mHand;  // found on the own object
  bool isRegister = false;

  Kova_Interaction_Core::Kova_Hand_Visible_Hand* Hand();
  // EPinch for either pinch, ELift, else ERelease (also without a hand or state machine).
  E_Interface_Hand_State HandState();
  // The same, and the id of the object the hand holds (-1000 for none).
  E_Interface_Hand_State GetHandState(int32_t& interactionObjectId);
  Kova_Glove_Gesture_Recognition_State GetRecognitionState();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  // A clap by this facade's hand vibrates that hand's glove.
  void MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                  const AppMessageParam& param2);

 private:
  Kova_Interaction_Core::Kova_Glove_Interaction_Hand* InteractionHand();
  void Subscribe();
};

}  // namespace Kova_Interaction_Interface
