/*
 * Slides a menu item out while it is gazed at and back when the gaze leaves. OnEnable records the
 * resting and popped positions, and OnUpdate moves toward one of them at constant speed.
 */
#include "vr_menu/gaze/menu_item_popout.h"

#include <glm/geometric.hpp>

#include "engine/game_object.h"
#include "engine/world.h"
#include "vr_menu/gaze/vr_interactive_item.h"

namespace KOVA::VRInteraction {

void MenuItemPopout::OnEnable() {
  engine::Transform* t = m_Transform.get();
  if (!t) return;
  m_StartPosition = t->position();
  m_PoppedPosition = t->position() - t->forward() * m_PopDistance;
  m_TargetPosition = m_StartPosition;
}

void MenuItemPopout::OnDisable() {
  // Back to rest, because OnEnable takes the current position as the start; a half-popped item
  // would otherwise creep further out each time.
  if (engine::Transform* t = m_Transform.get()) t->SetPosition(m_StartPosition);
}

void MenuItemPopout::OnUpdate() {
  engine::Transform* t = m_Transform.get();
  VRInteractiveItem* item = m_Item.get();
  if (!t) return;
  m_TargetPosition = item && item->IsOver() ? m_PoppedPosition : m_StartPosition;
  const glm::vec3 current = t->position();
  const glm::vec3 toTarget = m_TargetPosition - current;
  const float remaining = glm::length(toTarget);
  const float step = m_PopSpeed * world().deltaTime();
  // Snapping within one step prevents overshoot and keeps the division below away from a zero
  // length.
  if (remaining <= step || remaining == 0.0f) {
    t->SetPosition(m_TargetPosition);
  } else {
    t->SetPosition(current + toTarget / remaining * step);
  }
}

}  // namespace KOVA::VRInteraction
