#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/rigidbody.h"
#include "engine/ref.h"
#include "interaction_sdk/states/object/kova_object_state_base.h"

namespace engine {
class Transform;
}

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;

// Carried on the flat, upturned palm of `hand`.
class Kova_Object_State_Fly_Lift final : public Kova_Object_State_Base {
 public:
  // Which object axis was turned onto the palm's up.
  enum class ELift_Director : int32_t {
    X = 0,
    XContrary = 1,
    Y = 2,
    YContrary = 3,
    Z = 4,
    ZContrary = 5
  };

  engine::Ref<Kova_Glove_Interaction_Hand> hand;
  engine::RigidbodyConstraints preConstraints = engine::RigidbodyConstraints::kNone;
  float startHeight = 0.f;  // m, the item's height when the lift began
  bool clearOfSupport = false;

  void Start() override;
  void Update(float deltaTime) override;
  void End() override;
  // True (and the object let go into free flight) once the object is more than
  // liftChangeMoveDistance from the palm or the palm tips more than 40 degrees from facing up.
  bool IsRealse();
  // Whether the item has been carried kLiftClearance above the height it had when the lift
  // began (tracked every frame of the lift).
  bool ClearOfSupport() const { return clearOfSupport; }
  // The object axis closest to the palm's up (ties in the order up, down, right, left, forward,
  // back) and in q the object's world rotation turned so that this axis points along it.
  static ELift_Director Rotation(const engine::Transform& other,
                                 const engine::Transform& objectItem, glm::quat& q);
};

}  // namespace Kova_Interaction_Core
