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

// Magnetic-field icon of one hand.
class MagneticInfo : public engine::Component {
 public:
  Hand m_Type = Hand::LEFT;
  engine::Ref<engine::SpriteRenderer> m_SpritRenderer;
  engine::Sprite m_Good, m_Fair, m_Bad, m_None;
  MagneticStatus currentState = MagneticStatus::None;

  void OnEnable() override;
  void OnStart() override { SetMagneticStateSpriteRenderer(currentState); }

  // Lowest magnetic value of the hand's modules, percent.
  void Fresh(int v);
  void SetMagneticStateSpriteRenderer(MagneticStatus state);

 private:
  KOVA_GloveStatus* m_GloveStatus = nullptr;  // taken when enabled; kept, never read
};

}  // namespace KOVA::VRCalibration
