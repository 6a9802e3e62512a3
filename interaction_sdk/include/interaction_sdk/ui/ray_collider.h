#pragma once
// The finger ray: cast every frame along the component's x axis, drawn by a RayLine, its hit
// marked by a RayPoint whose ring fills while the ray rests on a KovaUIButton, as fast as the
// finger points (its UI angle weight, 0 to 100).

#include <glm/vec3.hpp>

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/physics/physics.h"
#include "engine/ray.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Finger;
class RayLine;
class RayPoint;

// What the ray tells its marker, made per event.
struct RayPointParam {
  float distance = 0.f;
  engine::Ref<engine::Transform> target;
  glm::vec3 hitPosition{0.f};
  float deltaCd = 0.f;     // s, the frame time
  float AnglePower = 0.f;  // pointing weight 0..100
  bool isButton = false;
};

class RayCollider : public engine::Component {
 public:
  using RayPointParam = Kova_Interaction_Core::RayPointParam;
  using RayPointEventHandler = engine::CallbackList<engine::Component*, const RayPointParam&>;

  static constexpr float kRayLength = 1000.f;  // m
  static constexpr float kNoHitDistance = 100.f;

  engine::Ref<RayLine> rayline;
  engine::Ref<RayPoint> rayPoint;
  engine::Ref<engine::Transform> previousContact;   // button the ray entered last
  engine::Ref<engine::Transform> contactTransform;  // kept for application code; not read here
  engine::RaycastHit hit;
  float dist = kNoHitDistance;  // last hit distance within a frame's step
  engine::Ray raycast;
  engine::Ref<Kova_Glove_Interaction_Finger> mFinger;  // supplies the pointing weight
  // The layers the ray is cast against. A scene leaves out the layers of the hand's own
  // sensing volumes, which reach ahead of the fingertips and would catch the ray.
  uint32_t layerMask = engine::Physics::kDefaultRaycastLayers;

  void OnWake() override;
  void OnUpdate() override;

 private:
  RayPointParam Param(bool isButton) const;
  void LeavePrevious();
  // Steady grasp: whether the ray, off its button onto no other button, is still within the
  // grace time in which the button keeps its fill.
  bool SlipsOff(const engine::Transform* hitTransform, bool onButton);

  float offButtonSeconds_ = 0.f;
};

}  // namespace Kova_Interaction_Core
