/*
 * A base button that follows the gaze and shows the radial while looked at, and a select button
 * that acts once the radial is full. The interactive item's Over and Out events drive m_GazeOver.
 * A pointer press enters through Rayscreen, which imitates a gaze and clicks after a second.
 */
#include "vr_menu/gaze/vr_button.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_interactive_item.h"

namespace KOVA::VRInteraction {

SelectionRadial* VRButton::GetSelectionRadial() const {
  return m_SelectionRadial.get();
}

void VRButton::OnEnable() {
  if (VRInteractiveItem* item = m_InteractiveItem.get()) {
    item->OnOver.Add(this, &VRButton::HandleOver);
    item->OnOut.Add(this, &VRButton::HandleOut);
  }
  // Makes a button reachable again if its collider was switched off before it was disabled.
  SetOwnColliderEnabled(true);
  m_GazeOver = false;
}

void VRButton::OnDisable() {
  if (VRInteractiveItem* item = m_InteractiveItem.get()) {
    item->OnOver.Remove(this, &VRButton::HandleOver);
    item->OnOut.Remove(this, &VRButton::HandleOut);
  }
}

void VRButton::HandleOver() {
  if (SelectionRadial* radial = m_SelectionRadial.get()) radial->Show();
  m_GazeOver = true;
}

void VRButton::HandleOut() {
  if (SelectionRadial* radial = m_SelectionRadial.get()) radial->Hide();
  m_GazeOver = false;
}

void VRButton::Rayscreen() {
  // Sets m_GazeOver, without which a select button would ignore the click that follows.
  HandleOver();
  StartRoutine(ClickAfterPress());
}

void VRButton::ClickButton() {
  HandleOut();
}

void VRButton::SetOwnColliderEnabled(bool value) {
  if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>())
    collider->SetEnabled(value);
}

engine::Routine VRButton::ClickAfterPress() {
  // One second of frame time: at 0.25 seconds a frame, the click comes after four frames.
  float timer = 1.0f;
  while (timer > 0.0f) {
    timer -= world().time().deltaTime();
    co_await engine::NextFrame{};
  }
  ClickButton();
}

void VRSelectButton::OnEnable() {
  VRButton::OnEnable();
  if (SelectionRadial* radial = m_SelectionRadial.get())
    radial->OnSelectionComplete.Add(this, &VRSelectButton::HandleSelectionComplete);
}

void VRSelectButton::OnDisable() {
  VRButton::OnDisable();
  if (SelectionRadial* radial = m_SelectionRadial.get())
    radial->OnSelectionComplete.Remove(this, &VRSelectButton::HandleSelectionComplete);
}

void VRSelectButton::ClickButton() {
  // Must come before HandleOut, which clears the m_GazeOver tested by the selection.
  HandleSelectionComplete();
  HandleOut();
}

void VRSelectButton::HandleSelectionComplete() {
  // The event reaches each button listening to the radial, so one that is not gazed at must stay
  // quiet.
  if (m_GazeOver) OnSelected();
}

}  // namespace KOVA::VRInteraction
