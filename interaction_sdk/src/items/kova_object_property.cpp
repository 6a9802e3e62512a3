/*
 * Turns three axis flags into rotation constraints on the object's rigid body, true meaning
 * frozen.
 */
#include "interaction_sdk/items/kova_object_property.h"

#include "engine/physics/rigidbody.h"

namespace Kova_Interaction_Core {

void Kova_Object_Property::SetRotation(bool X, bool Y, bool Z) {
  auto* body = GetComponent<engine::Rigidbody>();
  if (body == nullptr) return;
  using engine::RigidbodyConstraints;
  // Built up from kNone, so (true, false, true) hands over X and Z and nothing else.
  RigidbodyConstraints c = RigidbodyConstraints::kNone;
  if (X) c = c | RigidbodyConstraints::kFreezeRotationX;
  if (Y) c = c | RigidbodyConstraints::kFreezeRotationY;
  if (Z) c = c | RigidbodyConstraints::kFreezeRotationZ;
  body->SetConstraints(c);
}

}  // namespace Kova_Interaction_Core
