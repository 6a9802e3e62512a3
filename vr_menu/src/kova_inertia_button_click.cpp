/*
 * Does two separate jobs. Each frame it turns a pointer press into a ray from the main camera and
 * calls Rayscreen on a VRButton it hits. StartCalibration queues a pose's commands and starts a
 * routine that follows the SDK's progress until it reaches 100.
 */
#include "vr_menu/kova_inertia_button_click.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "pose_commands.h"
#include "vr_menu/vr_button.h"

namespace KOVA::VRInteraction {

void KovaInertiaButtonClick::OnStart() {
  mTestState = InertiaState::ENone;
}

void KovaInertiaButtonClick::OnUpdate() {
  const engine::Input& input = world().input();
  if (!input.GetPointerDown()) return;
  engine::Camera* camera = world().mainCamera();
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(input.pointerPosition());
  // Every layer but the one rays ignore (2), unlimited length.
  const uint32_t mask = ~(1u << 2);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(world(), ray, hit, engine::Physics::kInfinity, mask)) return;
  // The ray gives a single hit, so an object without a VRButton ends the attempt.
  engine::GameObject* object = hit.gameObject();
  if (!object) return;
  if (VRButton* button = object->GetComponent<VRButton>()) button->Rayscreen();
}

void KovaInertiaButtonClick::StartCalibration(KOVA::KOVA_Pose pose) {
  mPercent = 0.0f;
  // Set before the routine starts, because UpdateProgress asks for the progress of mPose.
  mPose = pose;
  KOVA::VRCalibration::detail::QueuePoseCommands(pose);
  StartRoutine(UpdateProgress());
}

KOVA::CalibrationPose KovaInertiaButtonClick::TransferPoseEnum(KOVA::KOVA_Pose pose) {
  return KOVA::KOVA_Calibration::TransferPoseEnum(pose);
}

engine::Routine KovaInertiaButtonClick::UpdateProgress() {
  for (;;) {
    const float p = static_cast<float>(KOVA::KOVA_Calibration::GetCalibrationProgress(mPose));
    mPercent = p;
    co_await engine::NextFrame{};
    // Tested after the wait, so mPercent holds the final reading for a frame before the state
    // becomes CalibrationEnd.
    if (p >= 100.0f) break;
  }
  mTestState = InertiaState::CalibrationEnd;
}

}  // namespace KOVA::VRInteraction
