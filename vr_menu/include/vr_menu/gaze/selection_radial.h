#pragma once

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui_image.h"

namespace KOVA::VRInteraction {

class VRInput;

// The ring that fills while the gaze rests on a button. When it is full every listener of
// OnSelectionComplete is told; buttons check their own gaze flag before acting.
class SelectionRadial : public engine::Component {
 public:
  engine::CallbackList<> OnSelectionComplete;

  float m_SelectionDuration = 2.0f;     // seconds to fill the ring
  float m_WaitForAutoSelection = 0.5f;  // seconds between gaze arrival and filling
  bool m_HideOnStart = true;
  engine::Ref<engine::UIImage> m_Selection;  // the ring, radial fill 0..1
  engine::Ref<VRInput> m_VRInput;            // optional
  engine::RoutineHandle m_SelectionFillRoutine{};
  bool m_IsSelectionRadialActive = false;
  bool m_RadialFilled = false;

  float SelectionDuration() const { return m_SelectionDuration; }

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

  void Show();
  void Hide();
  void HandleOver();
  void HandleOut();
  void HandleDown();
  void HandleUp();
  engine::Routine WaitForSelectionRadialToFill();

  // Fill fraction the user sees (0 when no ring is set).
  float Fill() const;

 private:
  void StartFill(bool waitFirst);
  engine::Routine FillSelectionRadial(bool waitFirst);
  void SetFill(float value);
};

}  // namespace KOVA::VRInteraction
