#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace KOVA {
class Kova_Thread_Behaviour;
}

namespace KOVA::VRCalibration {

class MenuStateMachine;
enum class MenuState : int32_t;

// Touch switch of the gloves' finger fixed mode: each touch by a hand collider toggles it.
class KOVAChangeFingerState : public engine::Component {
 public:
  bool isCanChangeFingerState = false;
  bool isEnter = false;
  engine::Ref<KOVA::Kova_Thread_Behaviour> kova_Thread_Behaviour;  // found at first run
  engine::Ref<engine::BoxCollider> boxCollider;                    // own collider, at wake
  engine::Ref<engine::GameObject> OnState, OffState;
  engine::Ref<MenuStateMachine> m_MenuSM;  // optional

  static constexpr float kDelaySeconds = 0.5f;

  void OnWake() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;

  // Enables or disables the switch's box collider.
  void Interactive(bool value);

 private:
  void RefreshLook();
  void HandleMenuStateEnter(MenuState state);
  engine::Routine DelayTrigger();

  int m_HandContacts = 0;  // hand colliders inside the switch now
};

// Gaze or touch button for the same finger fixed mode, going through the host.
class FingerOpenButton : public engine::Component {
 public:
  engine::Ref<KOVA::Kova_Thread_Behaviour> fingerSet;
  engine::Ref<engine::GameObject> On, Off;

  void OnEnable() override { RefreshLook(); }
  void ClickButton();

 private:
  void RefreshLook();
};

}  // namespace KOVA::VRCalibration
