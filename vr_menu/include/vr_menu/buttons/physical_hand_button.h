#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

class HumanButtons;

// Button touched with the tracked hand that closes the menu or opens it.
class PhysicalHandButton : public engine::Component {
 public:
  engine::Ref<MenuStateMachine> m_MenuSM;
  engine::Ref<engine::Collider> m_InteractiveItemCollider;  // kept for scene data; never read
  float m_CoolDownf = 1.0f;                                 // seconds
  bool m_IsCollDown = false;
  bool m_IsEnter = false;
  engine::Ref<HumanButtons> buttonSprite;

  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;

 private:
  void Press();
  engine::Routine CoolDown();
};

}  // namespace KOVA::VRCalibration
