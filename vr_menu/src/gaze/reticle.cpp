/*
 * Places the gaze marker on the surface the gaze hits, or at a default distance along the gaze
 * when nothing is hit. OnWake must run before either SetPosition, since both build on the scale
 * and rotation it records.
 */
#include "vr_menu/gaze/reticle.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/physics/physics.h"

namespace KOVA::VRInteraction {

// The eye raycaster casts along this same direction, so the marker sits on the ray even without a
// hit.
glm::vec3 GazeDirection(const engine::Transform& camera) {
  // 5 degrees below the centre of view, about the camera's own right axis.
  const glm::quat tilt = glm::angleAxis(glm::radians(5.0f), camera.right());
  return tilt * camera.forward();
}

engine::Transform* Reticle::ReticleTransform() const {
  return m_ReticleTransform.get();
}

void Reticle::OnWake() {
  if (engine::Transform* marker = m_ReticleTransform.get()) {
    m_OriginalScale = marker->localScale();
    m_OriginalRotation = marker->localRotation();
  }
}

// Only the image is switched off; the marker can still be moved while hidden.
void Reticle::Hide() {
  if (engine::UIImage* image = m_Image.get()) image->SetEnabled(false);
}

void Reticle::Show() {
  if (engine::UIImage* image = m_Image.get()) image->SetEnabled(true);
}

void Reticle::SetPosition() {
  engine::Transform* marker = m_ReticleTransform.get();
  engine::Transform* camera = m_Camera.get();
  if (!marker || !camera) return;
  marker->SetPosition(camera->position() + GazeDirection(*camera) * m_DefaultDistance);
  // Scale grows with distance to keep the apparent size: at distance 4 the marker is twice as
  // large as at 2.
  marker->SetLocalScale(m_OriginalScale * m_DefaultDistance);
  marker->SetLocalRotation(m_OriginalRotation);
}

void Reticle::SetPosition(const engine::RaycastHit& hit) {
  engine::Transform* marker = m_ReticleTransform.get();
  if (!marker) return;
  marker->SetPosition(hit.point);
  marker->SetLocalScale(m_OriginalScale * hit.distance);
  if (m_UseNormal) {
    // Turns the marker's z axis onto the surface normal, so it lies flat against what was hit.
    marker->SetRotation(glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), glm::normalize(hit.normal)));
  } else {
    marker->SetLocalRotation(m_OriginalRotation);
  }
}

}  // namespace KOVA::VRInteraction
