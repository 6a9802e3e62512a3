/*
 * Shows a battery reading as an icon. Fresh sorts the value into a PowerLevel, remembers it and
 * lets the setter swap the sprite.
 */
#include "vr_menu/indicators/battery_info.h"

#include "glove_sdk/session/kova_manager_thread.h"
#include "indicators/show_sprite.h"

namespace KOVA::VRCalibration {

void BatteryInfo::OnEnable() {
  // Points at the manager's own status object; the reading shown comes from the caller of Fresh.
  m_GloveStatus = &KOVA_Manager_Thread::m_KOVAStatus();
}

// Zero has a level of its own, so 0 gives None but 1 gives Low; 99 gives Good and 100 Full.
void BatteryInfo::Fresh(int p) {
  PowerLevel level;
  if (p == 0) {
    level = PowerLevel::None;
  } else if (p >= 1 && p <= 24) {
    level = PowerLevel::Low;
  } else if (p >= 50 && p <= 74) {
    level = PowerLevel::Normal;
  } else if (p >= 75 && p <= 99) {
    level = PowerLevel::Good;
  } else if (p >= 100 && p <= 124) {
    level = PowerLevel::Full;
  } else {
    return;  // no level for this value: the icon keeps its sprite
  }
  // Reached only when a band matched, so the stored level and the sprite change together.
  m_CurrentLevel = level;
  SetPowerLevelSpriteRenderer(level);
}

void BatteryInfo::SetPowerLevelSpriteRenderer(PowerLevel level) {
  switch (level) {
    case PowerLevel::Full:
      ShowSprite(m_SpritRenderer, m_Full);
      break;
    case PowerLevel::Good:
      ShowSprite(m_SpritRenderer, m_Good);
      break;
    case PowerLevel::Normal:
      ShowSprite(m_SpritRenderer, m_Normal);
      break;
    case PowerLevel::Low:
      ShowSprite(m_SpritRenderer, m_Low);
      break;
    case PowerLevel::None:
      ShowSprite(m_SpritRenderer, m_None);
      break;
    default:
      break;
  }
}

}  // namespace KOVA::VRCalibration
