#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "kova_glove.h"

namespace KOVA {
class KOVA_GloveStatus;
}

namespace KOVA::VRCalibration {

// Battery icon of one hand.
class BatteryInfo : public engine::Component {
 public:
  Hand m_Type = Hand::LEFT;
  engine::Ref<engine::SpriteRenderer> m_SpritRenderer;
  engine::Sprite m_Full, m_Good, m_Normal, m_Low, m_None;
  PowerLevel m_CurrentLevel = PowerLevel::None;

  void OnEnable() override;
  void OnStart() override { SetPowerLevelSpriteRenderer(m_CurrentLevel); }

  // Lowest charge of the hand's modules, percent. 25 to 49 and above 124 keep the level.
  void Fresh(int p);
  void SetPowerLevelSpriteRenderer(PowerLevel level);

 private:
  KOVA_GloveStatus* m_GloveStatus = nullptr;  // taken when enabled; kept, never read
};

}  // namespace KOVA::VRCalibration
