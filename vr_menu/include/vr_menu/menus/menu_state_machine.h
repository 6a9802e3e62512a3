#pragma once

#include <cstdint>
#include <vector>

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA {
class Kova_Thread_Behaviour;
}

namespace KOVA::VRCalibration {

class KOVAGloveState;

// The value is also the index of the page shown in that state.
enum class MenuState : int32_t {
  Exit = -1,
  Main = 0,
  Help = 1,
  Calibration = 2,
  ReConnect = 3,
  Rumbler = 4
};

// The floating menu: one page per state, frame elements while open, and the hand menu flag of
// the host component.
class MenuStateMachine : public engine::Component {
 public:
  // The most recently woken menu machine.
  static MenuStateMachine* clone;
  static MenuStateMachine* GetInstanceMenuStateMachine() { return clone; }

  engine::CallbackList<MenuState> OnStateEnter;  // raised before the pages switch

  engine::Ref<KOVA::Kova_Thread_Behaviour> mThreadBehaviour;  // optional
  std::vector<engine::Ref<engine::GameObject>> m_StateItems;  // page per state value
  std::vector<engine::Ref<engine::GameObject>> m_BasicElements;
  engine::Ref<KOVAGloveState> mKOVAGloveState;  // optional
  MenuState currentState = MenuState::Exit;

  MenuState State() const { return currentState; }
  void SetState(MenuState value);

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void StateEnter(MenuState state);
  void SetLeftHandUiClose();
  void EnableBasicElements(bool value);

 private:
  void HandleStateEnter(MenuState state);
};

}  // namespace KOVA::VRCalibration
