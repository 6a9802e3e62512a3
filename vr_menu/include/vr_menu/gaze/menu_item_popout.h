#pragma once

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA::VRInteraction {

class VRInteractiveItem;

// Moves a menu item towards the viewer while it is gazed at and back when the gaze leaves.
class MenuItemPopout : public engine::Component {
 public:
  engine::Ref<engine::Transform> m_Transform;
  engine::Ref<VRInteractiveItem> m_Item;
  float m_PopSpeed = 8.0f;     // metres per second
  float m_PopDistance = 0.5f;  // metres
  glm::vec3 m_StartPosition{0.0f};
  glm::vec3 m_PoppedPosition{0.0f};
  glm::vec3 m_TargetPosition{0.0f};

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
};

}  // namespace KOVA::VRInteraction
