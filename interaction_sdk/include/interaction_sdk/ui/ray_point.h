#pragma once
// The finger ray's hit marker, with a ring that fills while the ray rests on a button: after
// m_SelectionDuration seconds at a pointing weight of 100 the button completes, once per
// entry.

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "engine/ui_image.h"
#include "interaction_sdk/ui/ray_collider.h"

namespace Kova_Interaction_Core {

class RayPoint : public engine::Component {
 public:
  engine::Ref<engine::UIImage> m_Selection;  // the ring
  bool IsInButton = false;
  float m_SelectionDuration = 2.f;  // s at full weight
  float cd = 0.f;                   // accumulated fill, s
  engine::Ref<engine::Transform> parentTransform;
  engine::Ref<engine::Transform> target;  // button being filled

  void RayPointIn(engine::Component* sender, const RayPointParam& e);
  void RayPosition(engine::Component* sender, const RayPointParam& e);
  void RayPointOut(engine::Component* sender, const RayPointParam& e);
  void RayPointStay(engine::Component* sender, const RayPointParam& e);

 private:
  // Moves to the hit and takes the target's orientation, keeping its own parent.
  void PlaceAt(const RayPointParam& e);
  void ShowRing(bool shown);
};

}  // namespace Kova_Interaction_Core
