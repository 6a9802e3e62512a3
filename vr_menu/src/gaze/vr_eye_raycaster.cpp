/*
 * Casts the gaze ray each frame and turns the result into Over and Out calls, radial fills and
 * reticle positions. m_CurrentInteractible is the item under the gaze and receives the input
 * events; m_LastInteractible is the one that heard Over and is still owed an Out. Comparing the
 * two limits these calls to changes, so a steady gaze does not restart the fill.
 */
#include "vr_menu/gaze/vr_eye_raycaster.h"

#include <glm/geometric.hpp>

#include "engine/color.h"
#include "engine/debug_draw.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "vr_menu/gaze/reticle.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_input.h"
#include "vr_menu/gaze/vr_interactive_item.h"

namespace KOVA::VRInteraction {

VRInteractiveItem* VREyeRaycaster::CurrentInteractible() const {
  return m_CurrentInteractible.get();
}

void VREyeRaycaster::OnEnable() {
  if (VRInput* input = m_VrInput.get()) {
    input->OnClick.Add(this, &VREyeRaycaster::HandleClick);
    input->OnDoubleClick.Add(this, &VREyeRaycaster::HandleDoubleClick);
    input->OnUp.Add(this, &VREyeRaycaster::HandleUp);
    input->OnDown.Add(this, &VREyeRaycaster::HandleDown);
  }
}

void VREyeRaycaster::OnDisable() {
  if (VRInput* input = m_VrInput.get()) {
    input->OnClick.Remove(this, &VREyeRaycaster::HandleClick);
    input->OnDoubleClick.Remove(this, &VREyeRaycaster::HandleDoubleClick);
    input->OnUp.Remove(this, &VREyeRaycaster::HandleUp);
    input->OnDown.Remove(this, &VREyeRaycaster::HandleDown);
  }
}

void VREyeRaycaster::OnUpdate() {
  EyeRaycast();
}

void VREyeRaycaster::EyeRaycast() {
  engine::Transform* camera = m_Camera.get();
  if (!camera) return;
  const glm::vec3 origin = camera->position();
  // Unit length makes m_DebugRayLength the real length of the debug line.
  const glm::vec3 direction = glm::normalize(GazeDirection(*camera));
  if (m_ShowDebugRay) {
    world().debug().DrawLine(origin, origin + direction * m_DebugRayLength, engine::colors::kBlue,
                             m_DebugRayDuration);
  }

  engine::RaycastHit hit;
  // The mask is inverted because m_ExclusionLayers names the layers to skip.
  if (!engine::Physics::Raycast(world(), origin, direction, hit, m_RayLength, ~m_ExclusionLayers)) {
    // With nothing hit, the last item hears Out, the reticle falls back to its default distance,
    // and OnRaycasthit is not raised.
    DeactiveLastInteractible();
    m_CurrentInteractible.reset();
    if (Reticle* reticle = m_Reticle.get()) reticle->SetPosition();
    return;
  }

  // Stays null when the hit object is not interactive. That still ends the gaze on the last item,
  // while the reticle goes to the surface that was hit.
  VRInteractiveItem* item = nullptr;
  if (engine::GameObject* object = hit.gameObject())
    item = object->GetComponent<VRInteractiveItem>();
  m_CurrentInteractible = item;
  VRInteractiveItem* last = m_LastInteractible.get();
  // The new item hears Over before the old one hears Out; the radial's HandleOut therefore
  // stops the fill just started for the new item when the gaze jumps between two items.
  if (item && item != last) {
    engine::Log::Info("Physics.Raycast");
    // Over must come before the radial's HandleOver: a button answers it by showing the radial,
    // and an inactive radial starts no fill.
    item->Over();
    if (SelectionRadial* radial = m_SelectionRadial.get()) radial->HandleOver();
  }
  if (item != last) DeactiveLastInteractible();
  m_LastInteractible = item;
  if (Reticle* reticle = m_Reticle.get()) reticle->SetPosition(hit);
  OnRaycasthit.Invoke(hit);
}

void VREyeRaycaster::DeactiveLastInteractible() {
  VRInteractiveItem* last = m_LastInteractible.get();
  // With no item left to tell, the radial is not touched either.
  if (!last) {
    m_LastInteractible.reset();
    return;
  }
  last->Out();
  // Forgetting the item means a second call sends no second Out.
  m_LastInteractible.reset();
  if (SelectionRadial* radial = m_SelectionRadial.get()) radial->HandleOut();
}

// Input goes to the item found by the latest raycast; with none under the gaze it is dropped. The
// other three handlers work the same way.
void VREyeRaycaster::HandleClick() {
  if (VRInteractiveItem* item = m_CurrentInteractible.get()) item->Click();
}

void VREyeRaycaster::HandleDoubleClick() {
  if (VRInteractiveItem* item = m_CurrentInteractible.get()) item->DoubleClick();
}

void VREyeRaycaster::HandleUp() {
  if (VRInteractiveItem* item = m_CurrentInteractible.get()) item->Up();
}

void VREyeRaycaster::HandleDown() {
  if (VRInteractiveItem* item = m_CurrentInteractible.get()) item->Down();
}

}  // namespace KOVA::VRInteraction
