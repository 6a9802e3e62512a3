/*
 * Builds the camera rig: a tracked main camera, an overlay canvas with the gaze marker and
 * selection ring, a frame counter and the raycaster that joins them. The raycaster comes last
 * because it refers to the input, marker and ring made before it. The finished parts are then
 * stored in the scene for later build steps.
 */
#include "app/scenes/scene_builders.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/pose_provider.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "scenes/scene_parts.h"
#include "vr_menu/gaze/reticle.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_camera_ui.h"
#include "vr_menu/gaze/vr_eye_raycaster.h"
#include "vr_menu/gaze/vr_input.h"
#include "vr_menu/indicators/vr_fps_counter.h"

namespace kova_app::detail {

using namespace KOVA::VRInteraction;

void BuildCameraRig(engine::World& world, CalibrationScene& scene) {
  // Tracking space at the floor; the runtime moves the camera inside it.
  engine::GameObject& rig = MakeNode(world, nullptr, "CameraRig");
  // Kept off until the end, so that no component wakes before its references are set.
  rig.SetActive(false);
  engine::GameObject& cameraObject =
      MakeNode(world, &rig.transform(), "MainCamera", {0.0f, 1.6f, 0.0f});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.isMain = true;
  world.poseProvider().SetTarget(engine::TrackedDevice::kHead, &cameraObject);

  auto& input = cameraObject.AddComponent<VRInput>();

  // Overlay canvas of the camera with the gaze marker and the ring.
  engine::GameObject& ui = MakeNode(world, &cameraObject.transform(), "VRCameraUI");
  auto& canvas = ui.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::Canvas::RenderMode::kScreenSpaceOverlay;
  ui.AddComponent<VRCameraUI>().m_Canvas = &canvas;

  engine::GameObject& reticleObject = MakeNode(world, &ui.transform(), "Reticle");
  reticleObject.transform().SetLocalScale(glm::vec3(0.01f));
  auto& reticleImage = reticleObject.AddComponent<engine::UIImage>();
  reticleImage.sprite = engine::Sprite{"GUIReticle"};
  // The script sits on the canvas object and reaches the marker by reference, so switching the
  // marker off does not switch the script off with it.
  auto& reticle = ui.AddComponent<Reticle>();
  reticle.m_Image = &reticleImage;
  reticle.m_ReticleTransform = &reticleObject.transform();
  reticle.m_Camera = &cameraObject.transform();

  engine::GameObject& radialObject = MakeNode(world, &ui.transform(), "SelectionRadial");
  engine::GameObject& ring = MakeNode(world, &radialObject.transform(), "Ring");
  auto& ringImage = ring.AddComponent<engine::UIImage>();
  ringImage.sprite = engine::Sprite{"SelectionRadial"};
  ringImage.fillMethod = engine::UIImage::FillMethod::kRadial360;
  auto& radial = radialObject.AddComponent<SelectionRadial>();
  radial.m_Selection = &ringImage;
  radial.m_VRInput = &input;

  engine::GameObject& fps = MakeNode(world, &ui.transform(), "FPS");
  fps.AddComponent<engine::UIText>();
  fps.AddComponent<VRFPSCounter>();

  auto& eye = cameraObject.AddComponent<VREyeRaycaster>();
  eye.m_Camera = &cameraObject.transform();
  // This is a bit mask, not a layer number: layer 3, for instance, would be 8. It names the hand
  // layer so that the user's own hands do not catch the gaze.
  eye.m_ExclusionLayers = 1u << kHandLayer;
  eye.m_Reticle = &reticle;
  eye.m_SelectionRadial = &radial;
  eye.m_VrInput = &input;

  rig.SetActive(true);
  scene.cameraRig = &rig;
  scene.camera = &cameraObject;
  scene.eye = &eye;
  // The hand menu takes the ring from here for its gaze buttons, so it has to be built after the
  // rig.
  scene.radial = &radial;
  scene.reticle = &reticle;
  scene.objects["Ring"] = &ring;
  scene.objects["Reticle"] = &reticleObject;
}

}  // namespace kova_app::detail
