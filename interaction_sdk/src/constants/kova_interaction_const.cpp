/*
 * Supplies the angle, distance, overlap and layer helpers used by the interaction code. Angles are
 * in degrees and unsigned, and both GetAngle and JointAngle end in AngleBetween. Layers are looked
 * up by name on each call, so the results depend on the names being registered beforehand.
 */
#include "interaction_sdk/constants/kova_interaction_const.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/items/kova_glove_interaction_item_base.h"

namespace Kova_Interaction_Core {

// Vectors too short to have a direction give 0. For (1,0,0) and (0,2,0), n is 2 and k is 0, giving
// 90 degrees.
float AngleBetween(const glm::vec3& u, const glm::vec3& v) {
  const double n = std::sqrt(double(glm::dot(u, u)) * double(glm::dot(v, v)));
  if (n < 1e-15) return 0.0f;
  double k = double(glm::dot(u, v)) / n;
  // Rounding can push k slightly past 1 for parallel vectors, and acos would then return not a
  // number.
  if (k < -1.0) k = -1.0;
  if (k > 1.0) k = 1.0;
  return static_cast<float>(std::acos(k) * 57.29578);
}

// The angle is the one at b, so the middle argument must be the vertex.
float JointAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  return AngleBetween(a - b, c - b);
}

int Kova_Interaction_Const::PlaneLayer() {
  return engine::Physics::NameToLayer("KovaPlane");
}
int Kova_Interaction_Const::ObjectGrasp() {
  return engine::Physics::NameToLayer("KovaObjectGrasp");
}
int Kova_Interaction_Const::OtherFingerTailLayer() {
  return engine::Physics::NameToLayer("KovaOtherFingerTail");
}
int Kova_Interaction_Const::OtherFingerOtherLayer() {
  return engine::Physics::NameToLayer("KovaOtherFingerOther");
}
int Kova_Interaction_Const::ObjectTriggerLayer() {
  return engine::Physics::NameToLayer("KovaObjectTrigger");
}

float Kova_Interaction_Const::GetAngle(const engine::Transform& leftTransform,
                                       const engine::Transform& midTransform,
                                       const engine::Transform& rightTransform) {
  return JointAngle(leftTransform.position(), midTransform.position(), rightTransform.position());
}

// Measures to the item's origin, not its surface. A missing argument gives 0, the same as an item
// exactly at the palm.
float Kova_Interaction_Const::GetDistance(const engine::Transform* palm,
                                          const Kova_Glove_Interaction_Item_Base* ObjectItem) {
  if (palm == nullptr || ObjectItem == nullptr) return 0.0f;
  return glm::length(ObjectItem->transform().position() - palm->position());
}

// Casts a ray from the palm towards the item's origin and measures to the surface it hits. Only
// the item or a direct child counts as a hit on it; anything else in front gives 0. Read
// ContactIsSelf to tell a real distance of 0 from a failure.
float Kova_Interaction_Const::GetDistance(const engine::Transform* palm,
                                          const Kova_Glove_Interaction_Item_Base* ObjectItem,
                                          bool& ContactIsSelf) {
  ContactIsSelf = false;
  if (palm == nullptr || ObjectItem == nullptr) return 0.0f;
  const glm::vec3 origin = palm->position();
  glm::vec3 d = ObjectItem->transform().position() - origin;
  const float length = glm::length(d);
  d = length > 0.00001f ? d / length : glm::vec3(0.0f);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(palm->world(), origin, d, hit)) return 0.0f;
  const engine::Transform* hitTransform = hit.transform();
  const engine::Transform* item = &ObjectItem->transform();
  if (hitTransform != nullptr && (hitTransform == item || hitTransform->parent() == item)) {
    ContactIsSelf = true;
    return glm::length(hit.point - origin);
  }
  return 0.0f;
}

// Tests whether the axis-aligned bounds overlap on all three axes; neither has to contain the
// other. Touching counts: centres 0 and 2 with extents of 1 meet at 1 and pass.
bool Kova_Interaction_Const::IsSurround(const engine::Collider& collider,
                                        const engine::Collider& colliderOther) {
  const engine::Bounds a = collider.bounds();
  const engine::Bounds b = colliderOther.bounds();
  for (int i = 0; i < 3; ++i) {
    if (!(a.center[i] - a.extents[i] <= b.center[i] + b.extents[i])) return false;
    if (!(a.center[i] + a.extents[i] >= b.center[i] - b.extents[i])) return false;
  }
  return true;
}

}  // namespace Kova_Interaction_Core
