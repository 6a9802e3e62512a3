#pragma once
// The visible hand's palm piece: its child box is switched off while an object rests on the
// hand (the interaction palm's anchor takes over) and on again afterwards.

#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"

namespace Kova_Interaction_Core {

class Kova_Hand_Palm : public Kova_Glove_Interaction_Collider {
 public:
  engine::Ref<engine::Transform> transformChild;
  bool isSetLayer = false;

  // Activates transformChild's object exactly when IsOpen.
  void OpenBoxCollider(bool IsOpen);
};

}  // namespace Kova_Interaction_Core
