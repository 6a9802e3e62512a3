/*
 * Lets a pointer press stand in for the gaze. On the frame the pointer goes down, a ray is cast
 * from the main camera through the pointer position, and a VRButton on the object it hits gets
 * Rayscreen, which clicks it about a second later.
 */
#include "vr_menu/gaze/kova_inertia_button_click.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "vr_menu/gaze/vr_button.h"

namespace KOVA::VRInteraction {

void KovaInertiaButtonClick::OnUpdate() {
  const engine::Input& input = world().input();
  if (!input.GetPointerDown()) return;
  engine::Camera* camera = world().mainCamera();
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(input.pointerPosition());
  // Every layer but the one rays ignore (2), unlimited length.
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(world(), ray, hit, engine::Physics::kInfinity,
                                engine::Physics::kDefaultRaycastLayers))
    return;
  // Only this one hit is looked at, so an object that is no button ends the attempt.
  engine::GameObject* object = hit.gameObject();
  if (!object) return;
  if (VRButton* button = object->GetComponent<VRButton>()) button->Rayscreen();
}

}  // namespace KOVA::VRInteraction
