/*
 * Shows a magnetic reading as an icon. Fresh sorts the value into a MagneticStatus, stores it and
 * lets the setter swap the sprite.
 */
#include "vr_menu/indicators/magnetic_info.h"

#include "glove_sdk/session/kova_manager_thread.h"
#include "indicators/show_sprite.h"

namespace KOVA::VRCalibration {

void MagneticInfo::OnEnable() {
  m_GloveStatus = &KOVA_Manager_Thread::m_KOVAStatus();
}

// Any int gets a state: 75 is Good, 50 to 74 Fair, 25 to 49 Bad, and the rest, negatives included,
// None.
void MagneticInfo::Fresh(int v) {
  MagneticStatus state;
  if (v > 74) {
    state = MagneticStatus::Good;
  } else if (v >= 50) {
    state = MagneticStatus::Fair;
  } else if (v >= 25) {
    state = MagneticStatus::Bad;
  } else {
    state = MagneticStatus::None;
  }
  currentState = state;
  SetMagneticStateSpriteRenderer(state);
}

void MagneticInfo::SetMagneticStateSpriteRenderer(MagneticStatus state) {
  switch (state) {
    case MagneticStatus::Good:
      ShowSprite(m_SpritRenderer, m_Good);
      break;
    case MagneticStatus::Fair:
      ShowSprite(m_SpritRenderer, m_Fair);
      break;
    case MagneticStatus::Bad:
      ShowSprite(m_SpritRenderer, m_Bad);
      break;
    case MagneticStatus::None:
      ShowSprite(m_SpritRenderer, m_None);
      break;
    case MagneticStatus::Unknown:
      // Clears the icon to a default-constructed sprite; only a direct call gets here, as Fresh
      // does not yield Unknown.
      ShowSprite(m_SpritRenderer, {});
      break;
    default:
      break;
  }
}

}  // namespace KOVA::VRCalibration
