#pragma once
// A light interactive object without a state machine or movement: hands pinch it (it then
// holds its pose in the palm), clap it and lift it, and it reports these as object events.
// Physics does the rest when it is let go. Registered with the simple-object manager under a
// negative id. Engine thread only.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "interaction_sdk/items/kova_glove_interaction_item_base.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Simple_Item : public Kova_Glove_Interaction_Item_Base {
 public:
  bool IsUsePinch = false;          // hold the pinch pose every frame
  glm::vec3 originalPosition{0.f};  // world pose when enabled, restored by a reset
  glm::quat originalRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 pinchLocalPosition{0.f};  // local pose when a pinch was announced
  glm::quat pinchLocalRotation{1.f, 0.f, 0.f, 0.f};

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  // Every simple item hears these; only the one whose id is param1 publishes the event.
  void ChangePinch(std::string_view messageKey, const MessageParam& param1,
                   const MessageParam& param2, const MessageParam& param3,
                   const MessageParam& param4);
  void changeRealse(std::string_view messageKey, const MessageParam& param1,
                    const MessageParam& param2, const MessageParam& param3,
                    const MessageParam& param4);
  void ChangeClap(std::string_view messageKey, const MessageParam& param1,
                  const MessageParam& param2, const MessageParam& param3,
                  const MessageParam& param4);
  void ChangeLift(std::string_view messageKey, const MessageParam& param1,
                  const MessageParam& param2, const MessageParam& param3,
                  const MessageParam& param4);
  // Back to the pose it was enabled with, asleep, then announced as released with no hand.
  void Reset(std::string_view messageKey, const MessageParam& param1, const MessageParam& param2,
             const MessageParam& param3, const MessageParam& param4);

 private:
  void Subscribe(bool subscribe);
  // The object event, when param1 is this item's id.
  void PublishIfOwn(const MessageParam& id, const MessageParam& hand,
                    EEventObjectType eventType) const;
};

}  // namespace Kova_Interaction_Core
