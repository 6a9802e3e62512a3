#pragma once

#include <cstdint>
#include <vector>

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace KOVA::VRCalibration {

enum class MenuState : int32_t;
class MenuStateMachine;
class KOVAGloveState;
class StartButton;

// The value is also the index of the panel shown in that state.
enum class CalibrationState : int32_t {
  Exit = -1,
  Warning = 0,
  VPose = 1,
  BPose = 2,
  PPose = 3,
  Finish = 4
};

// The calibration page: one panel per state, V-pose, B-pose, P-pose in that order, a warning
// panel instead of the first pose when the glove sensors report weak values, and a finish panel.
class CalibrationStateMachine : public engine::Component {
 public:
  engine::Ref<MenuStateMachine> m_MenuSM;
  // [0] warning, [1] V-pose, [2] B-pose, [3] P-pose, [4] finish
  std::vector<engine::Ref<engine::GameObject>> m_StateItems;
  engine::CallbackList<CalibrationState> OnStateEnter;  // raised before the panels switch
  engine::Ref<StartButton> vPosStartButton, bPosStartButton, pPosStartButton;
  engine::Ref<KOVAGloveState> m_KOVAGloveState;
  CalibrationState currentState = CalibrationState::Exit;

  CalibrationState State() const { return currentState; }
  // Stores the state, then enters it.
  void SetState(CalibrationState value);

  void OnEnable() override;
  void OnDisable() override;

  // Raises OnStateEnter, then shows the state's panel only.
  void StateEnter(CalibrationState state);
  // In inertia mode the B-pose and P-pose panels may be left at once.
  void SetHomeButton(CalibrationState state);

 private:
  void HandleMenuStateEnter(MenuState state);
};

}  // namespace KOVA::VRCalibration
