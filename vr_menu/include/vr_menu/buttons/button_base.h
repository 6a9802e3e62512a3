#pragma once

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class Collider;
}

namespace KOVA::VRCalibration {

// A button pressed by touching its trigger volume with a hand collider (one that carries
// HandInteractiveItem). After a press it ignores touches for m_CoolDownf seconds, and it needs
// the hand to leave before it can be pressed again.
class Button_Base : public engine::Component {
 public:
  using ClickEvent = engine::CallbackList<>;

  float m_CoolDownf = 1.0f;   // seconds
  bool m_IsCollDown = false;  // cooling down: touches are ignored
  bool m_IsEnter = false;     // a hand collider is inside
  ClickEvent m_OnClick;       // raised on a press

  ClickEvent& onClick() { return m_OnClick; }
  void SetonClick(ClickEvent value) { m_OnClick = std::move(value); }
  float GetCoolDownf() const { return m_CoolDownf; }
  void SetCoolDownf(float value) { m_CoolDownf = value; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;

  virtual void HandleTriggerEnter();
  virtual void CoolDownComplete() {}

 protected:
  // The collider belongs to the tracked hand.
  static bool IsHandCollider(const engine::Collider& other);

 private:
  engine::Routine CoolDown();
};

}  // namespace KOVA::VRCalibration
