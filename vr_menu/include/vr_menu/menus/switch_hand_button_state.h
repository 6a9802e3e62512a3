#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

// Follows the menu and notes the first time it closes; nothing reads the note.
class SwitchHandButtonState : public engine::Component {
 public:
  engine::Ref<MenuStateMachine> m_MenuSM;
  engine::Ref<engine::GameObject> posRef;  // kept for scene data; never read
  bool isEnabled = false;  // set once the menu has closed, for callers; nothing here reads it

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleMenuStateEnter(MenuState state);
};

}  // namespace KOVA::VRCalibration
