/*
 * Fills a ring over time to turn a steady gaze or a held press into a selection. HandleOver starts
 * the fill after a wait, HandleDown at once, and HandleOut or HandleUp stops it and empties the
 * ring. A fill that reaches its end raises OnSelectionComplete for the buttons. Fills start only
 * while m_IsSelectionRadialActive is set: Show sets it, Hide and a finished fill clear it.
 */
#include "vr_menu/gaze/selection_radial.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "vr_menu/gaze/vr_input.h"

namespace KOVA::VRInteraction {

void SelectionRadial::OnEnable() {
  if (VRInput* input = m_VRInput.get()) {
    input->OnDown.Add(this, &SelectionRadial::HandleDown);
    input->OnUp.Add(this, &SelectionRadial::HandleUp);
  }
}

void SelectionRadial::OnDisable() {
  if (VRInput* input = m_VRInput.get()) {
    input->OnDown.Remove(this, &SelectionRadial::HandleDown);
    input->OnUp.Remove(this, &SelectionRadial::HandleUp);
  }
}

void SelectionRadial::OnStart() {
  SetFill(0.0f);
  if (m_HideOnStart) Hide();
}

void SelectionRadial::Show() {
  if (engine::UIImage* ring = m_Selection.get()) ring->gameObject().SetActive(true);
  m_IsSelectionRadialActive = true;
}

// Blocks new fills and empties the ring; stopping a running routine is left to HandleOut.
void SelectionRadial::Hide() {
  if (engine::UIImage* ring = m_Selection.get()) ring->gameObject().SetActive(false);
  m_IsSelectionRadialActive = false;
  SetFill(0.0f);
}

void SelectionRadial::HandleOver() {
  if (m_IsSelectionRadialActive) StartFill(true);
}

void SelectionRadial::HandleOut() {
  // Only the most recently started fill is known; an older one is already stopped or done.
  if (m_SelectionFillRoutine) StopRoutine(m_SelectionFillRoutine);
  SetFill(0.0f);
}

void SelectionRadial::HandleDown() {
  if (m_IsSelectionRadialActive) StartFill(false);
}

void SelectionRadial::StartFill(bool waitFirst) {
  // One fill at a time. HandleOut only knows the newest fill; an older one left running would
  // complete on a hidden ring and select whichever button still counts as gazed.
  if (m_SelectionFillRoutine) StopRoutine(m_SelectionFillRoutine);
  m_SelectionFillRoutine = StartRoutine(FillSelectionRadial(waitFirst));
}

void SelectionRadial::HandleUp() {
  // After a finished fill the flag is already clear, so letting go leaves the ring full.
  if (!m_IsSelectionRadialActive) return;
  HandleOut();
}

engine::Routine SelectionRadial::WaitForSelectionRadialToFill() {
  // Cleared first, or an earlier finished fill would end the wait at once.
  m_RadialFilled = false;
  Show();
  while (!m_RadialFilled) co_await engine::NextFrame{};
  Hide();
}

float SelectionRadial::Fill() const {
  engine::UIImage* ring = m_Selection.get();
  return ring ? ring->fillAmount() : 0.0f;
}

engine::Routine SelectionRadial::FillSelectionRadial(bool waitFirst) {
  if (waitFirst) co_await engine::WaitSeconds{m_WaitForAutoSelection};
  m_RadialFilled = false;
  float timer = 0.0f;
  SetFill(0.0f);
  // With a duration of 2 and frames of 0.5 seconds the ring shows 0, 0.25, 0.5 and 0.75, then 1. A
  // duration of 0 skips the loop, so nothing is divided by zero.
  while (timer < m_SelectionDuration) {
    SetFill(timer / m_SelectionDuration);
    timer += world().time().deltaTime();
    co_await engine::NextFrame{};
  }
  SetFill(1.0f);
  // Both flags change before the event, so listeners see a finished radial and can call Show to
  // arm it again.
  m_IsSelectionRadialActive = false;
  m_RadialFilled = true;
  OnSelectionComplete.Invoke();
}

void SelectionRadial::SetFill(float value) {
  if (engine::UIImage* ring = m_Selection.get()) ring->SetFillAmount(value);
}

}  // namespace KOVA::VRInteraction
