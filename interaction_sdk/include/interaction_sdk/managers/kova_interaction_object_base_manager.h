#pragma once

#include <string_view>

#include "engine/component.h"
#include "interaction_sdk/message/kova_message_param.h"

namespace Kova_Interaction_Core {

// The handler set shared by the object managers. Each handler receives one key of the internal
// bus with its payload and does nothing here.
class Kova_Interaction_Object_Base_Manager : public engine::Component {
 public:
#define KOVA_OBJECT_MANAGER_HANDLER(name)                                     \
  virtual void name(std::string_view messageKey, const MessageParam& param1,  \
                    const MessageParam& param2, const MessageParam& param3,   \
                    const MessageParam& param4) {                             \
    (void)messageKey, (void)param1, (void)param2, (void)param3, (void)param4; \
  }
  KOVA_OBJECT_MANAGER_HANDLER(UnPinchObject)
  KOVA_OBJECT_MANAGER_HANDLER(UnPinch2Object)
  KOVA_OBJECT_MANAGER_HANDLER(PinchObject)
  KOVA_OBJECT_MANAGER_HANDLER(FlyPinchObject)
  KOVA_OBJECT_MANAGER_HANDLER(Pinch2Object)
  KOVA_OBJECT_MANAGER_HANDLER(LiftObject)
  KOVA_OBJECT_MANAGER_HANDLER(GetObjectById)
  KOVA_OBJECT_MANAGER_HANDLER(ChangeObjectStaic)
  KOVA_OBJECT_MANAGER_HANDLER(ChangeObjecFreeMove)
  KOVA_OBJECT_MANAGER_HANDLER(ChangePlaneMove)
  KOVA_OBJECT_MANAGER_HANDLER(ChangeClap)
  KOVA_OBJECT_MANAGER_HANDLER(ChangeLift)
  KOVA_OBJECT_MANAGER_HANDLER(ChangePock)
  KOVA_OBJECT_MANAGER_HANDLER(ChangeStaticTwo)
  KOVA_OBJECT_MANAGER_HANDLER(ChangePinch)
  KOVA_OBJECT_MANAGER_HANDLER(changeThrowMove)
#undef KOVA_OBJECT_MANAGER_HANDLER

  // The manager's up is the reference up of the lift test, so its rotation is reset.
  void OnWake() override;
};

}  // namespace Kova_Interaction_Core
