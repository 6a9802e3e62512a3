#pragma once

#include <cstdint>
#include <vector>

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

enum class HelpState : int32_t { Exit = -1, Page_0 = 0, Page_1 = 1 };

// The two help pages. It follows the menu: leaving the help page records Exit without
// switching the pages.
class HelpStateMachine : public engine::Component {
 public:
  engine::Ref<MenuStateMachine> m_MenuSM;
  std::vector<engine::Ref<engine::GameObject>> m_StateItems;  // page per help state
  engine::CallbackList<HelpState> OnStateEnter;
  HelpState currentState = HelpState::Exit;

  HelpState State() const { return currentState; }
  void SetState(HelpState value);

  void OnEnable() override;
  void OnDisable() override;

  void StateEnter(HelpState state);

 private:
  void HandleMenuStateEnter(MenuState state);
};

}  // namespace KOVA::VRCalibration
