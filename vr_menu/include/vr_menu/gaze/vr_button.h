#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace KOVA::VRInteraction {

class SelectionRadial;
class VRInteractiveItem;

// Base of every gaze button. It shows the radial while gazed at; derived buttons act when the
// radial completes while their own gaze flag is set, or one second after a pointer press.
class VRButton : public engine::Component {
 public:
  engine::Ref<SelectionRadial> m_SelectionRadial;
  engine::Ref<VRInteractiveItem> m_InteractiveItem;
  bool m_GazeOver = false;

  SelectionRadial* GetSelectionRadial() const;

  void OnEnable() override;
  void OnDisable() override;

  void HandleOver();
  void HandleOut();
  // Pointer press: shows the radial now and clicks the button one second later.
  void Rayscreen();
  virtual void ClickButton();

 protected:
  // Enables or disables the collider on this button's own object, when it has one.
  void SetOwnColliderEnabled(bool value);

 private:
  engine::Routine ClickAfterPress();
};

// A gaze button with an action of its own. While enabled it hears the shared radial's
// completion and acts only when its own gaze flag is set (every button on the radial hears it);
// a pointer press acts as well and then lets go of the button.
class VRSelectButton : public VRButton {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void ClickButton() override;  // the action (gaze flag permitting), then HandleOut()

 protected:
  void HandleSelectionComplete();
  virtual void OnSelected() = 0;
};

}  // namespace KOVA::VRInteraction
