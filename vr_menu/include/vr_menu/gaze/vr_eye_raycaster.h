#pragma once

#include <cstdint>

#include "engine/callback_list.h"
#include "engine/component.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"

namespace KOVA::VRInteraction {

class Reticle;
class SelectionRadial;
class VRInput;
class VRInteractiveItem;

// Casts the gaze ray from the headset camera every frame and tells the items it enters and
// leaves; moves the reticle and drives the selection radial.
class VREyeRaycaster : public engine::Component {
 public:
  engine::CallbackList<const engine::RaycastHit&> OnRaycasthit;

  engine::Ref<engine::Transform> m_Camera;         // origin and orientation of the ray
  uint32_t m_ExclusionLayers = 0;                  // layer mask the ray ignores
  engine::Ref<Reticle> m_Reticle;                  // optional
  engine::Ref<SelectionRadial> m_SelectionRadial;  // optional
  engine::Ref<VRInput> m_VrInput;
  bool m_ShowDebugRay = false;
  float m_DebugRayLength = 5.0f;    // metres
  float m_DebugRayDuration = 1.0f;  // seconds
  float m_RayLength = 500.0f;       // metres
  engine::Ref<VRInteractiveItem> m_CurrentInteractible;
  engine::Ref<VRInteractiveItem> m_LastInteractible;

  VRInteractiveItem* CurrentInteractible() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  void HandleClick();
  void HandleDoubleClick();
  void HandleUp();
  void HandleDown();

 private:
  void EyeRaycast();
  void DeactiveLastInteractible();
};

}  // namespace KOVA::VRInteraction
