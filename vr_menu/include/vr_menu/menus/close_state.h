#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

// Hint shown for five seconds after the menu closes; then the open button takes its place.
class CloseState : public engine::Component {
 public:
  engine::Ref<MenuStateMachine> m_MenuSM;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Ref<engine::GameObject> OpenButton;  // optional

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleStateEnter(MenuState state);
  engine::Routine HideAfterDelay();
  void SetHintVisible(bool value);
};

}  // namespace KOVA::VRCalibration
