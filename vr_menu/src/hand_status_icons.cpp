/*
 * Turns battery and magnetic readings into icon sprites. In both classes Fresh sorts the number
 * into a level, stores it and hands it to a setter that swaps the sprite. They differ at the
 * edges: the battery icon keeps its state when no band fits, while the magnetic one has a state
 * for any int.
 */
#include "glove_sdk/kova_manager_thread.h"
#include "vr_menu/battery_info.h"
#include "vr_menu/magnetic_info.h"

namespace KOVA::VRCalibration {

namespace {
void ShowSprite(const engine::Ref<engine::SpriteRenderer>& renderer, const engine::Sprite& s) {
  if (auto* r = renderer.get()) r->sprite = s;
}
}  // namespace

void BatteryInfo::OnEnable() {
  // Holds a pointer to the manager's status, not a copy; Fresh works from its argument alone.
  m_GloveStatus = &KOVA_Manager_Thread::m_KOVAStatus();
}

// For example, 80 gives Good and 100 gives Full. A negative value or one above 124 leaves both
// m_CurrentLevel and the sprite as they were.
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

void MagneticInfo::OnEnable() {
  m_GloveStatus = &KOVA_Manager_Thread::m_KOVAStatus();
}

// Tested from the top down, so each branch needs only its lower bound: 75 is Good, 74 Fair, 49
// Bad, and 24 or less, negatives included, None.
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
      // Replaces the picture with a default-constructed sprite. Fresh does not produce Unknown, so
      // this case needs a direct call.
      ShowSprite(m_SpritRenderer, {});
      break;
    default:
      break;
  }
}

}  // namespace KOVA::VRCalibration
