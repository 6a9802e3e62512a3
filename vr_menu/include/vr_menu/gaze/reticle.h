#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui_image.h"

namespace engine {
struct RaycastHit;
}

namespace KOVA::VRInteraction {

// Gaze marker: sits on the surface the gaze hits, or at a fixed distance along the gaze when
// nothing is hit. Its scale grows with the distance so that it keeps its apparent size.
class Reticle : public engine::Component {
 public:
  float m_DefaultDistance = 5.0f;  // metres along the gaze when nothing is hit
  bool m_UseNormal = false;        // orient the marker to the hit surface
  engine::Ref<engine::UIImage> m_Image;
  engine::Ref<engine::Transform> m_ReticleTransform;  // the marker object
  engine::Ref<engine::Transform> m_Camera;            // the headset camera

  glm::vec3 m_OriginalScale{1.0f};
  glm::quat m_OriginalRotation{1.0f, 0.0f, 0.0f, 0.0f};

  bool UseNormal() const { return m_UseNormal; }
  void SetUseNormal(bool value) { m_UseNormal = value; }
  engine::Transform* ReticleTransform() const;

  void OnWake() override;

  void Hide();
  void Show();
  void SetPosition();
  void SetPosition(const engine::RaycastHit& hit);
};

// The gaze direction: the camera's forward turned 5 degrees down about its right axis.
glm::vec3 GazeDirection(const engine::Transform& camera);

}  // namespace KOVA::VRInteraction
