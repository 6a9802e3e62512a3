/*
 * Builds the two driven hands and then one object that holds both hand poses. Each rig is made
 * first, switched off, given its pose component, controller bridge and fingertip colliders, and
 * switched on again, so its fields are filled before it goes active. The pose component of each
 * hand travels back through a reference parameter into the scene handles. The shared data object
 * reads those handles, so it has to come after both hands.
 */
#include "app/scenes/scene_builders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/pose_provider.h"
#include "engine/renderer.h"
#include "glove_sdk/calibration/kova_pico_tracked_device_interface.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_glove_transform_data_interface.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"
#include "scenes/scene_parts.h"
#include "vr_menu/buttons/hand_interactive_item.h"

namespace kova_app::detail {

namespace {

// Fingertip spheres that press touch buttons. Each carries a kinematic body so that
// it reports trigger contacts with the buttons' static trigger volumes.
void AddTouchCollider(engine::Transform& bone, float radius) {
  // Collider and body go on the bone's own object, so the sphere moves with the fingertip and
  // needs no node of its own.
  engine::GameObject& object = bone.gameObject();
  object.SetLayer(kHandLayer);
  object.AddComponent<engine::SphereCollider>().SetRadius(radius);
  auto& body = object.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  object.AddComponent<KOVA::VRCalibration::HandInteractiveItem>();
}

KOVA::HandRig BuildHand(engine::World& world, KOVA::Hand side,
                        const CalibrationSceneOptions& options,
                        engine::Ref<KOVA::KOVA_InertiaInstance>& pose) {
  KOVA::HandRigOptions rigOptions;
  rigOptions.addController = true;
  KOVA::HandRig rig = KOVA::BuildHandRig(world, side, rigOptions);
  engine::GameObject& root = *rig.root;
  // Off while components are added; the root must not go active with the fields of the pose
  // component half set.
  root.SetActive(false);

  // Visible mesh of the model.
  engine::GameObject& mesh = MakeNode(world, &root.transform(),
                                      side == KOVA::Hand::LEFT ? "LeftHandMesh" : "RightHandMesh");
  auto& renderer = mesh.AddComponent<engine::Renderer>();
  renderer.mesh = side == KOVA::Hand::LEFT ? "HandModel_L" : "HandModel_R";

  auto& instance = root.AddComponent<KOVA::KOVA_InertiaInstance>();
  instance.HandType = side;
  instance.m_Root = &root.transform();
  instance.HandBones = rig.bones;
  instance.m_Renderer = &renderer;
  // The pose is tied to the controller object just when inertia is off and the rig has a
  // controller. Otherwise the field keeps its default.
  if (!options.inertia && rig.controller)
    instance.controllerTransform = &rig.controller->transform();

  // The controller the runtime moves, and the bridge that hands its pose to the glove library.
  if (engine::GameObject* controller = rig.controller.get()) {
    controller->AddComponent<KOVA::KOVA_PicoTrackedDeviceInterface>().handType = side;
    // The side given here has to match the handType above, or one hand would follow the other
    // hand's controller.
    world.poseProvider().SetTarget(side == KOVA::Hand::LEFT
                                       ? engine::TrackedDevice::kLeftController
                                       : engine::TrackedDevice::kRightController,
                                   controller);
  }

  // A tip reference may be empty; that finger then simply gets no collider.
  for (engine::Ref<engine::Transform>& tip : rig.tips) {
    if (engine::Transform* t = tip.get()) AddTouchCollider(*t, 0.009f);
  }

  root.SetActive(true);
  pose = &instance;
  return rig;
}

}  // namespace

void BuildHands(engine::World& world, const CalibrationSceneOptions& options,
                CalibrationScene& scene) {
  scene.leftHand = BuildHand(world, KOVA::Hand::LEFT, options, scene.leftPose);
  scene.rightHand = BuildHand(world, KOVA::Hand::RIGHT, options, scene.rightPose);

  engine::GameObject& bones = MakeNode(world, nullptr, "GloveTransformData");
  // Same off, fill, on order as for the hands: both pose references are in place before the object
  // goes active.
  bones.SetActive(false);
  auto& data = bones.AddComponent<KOVA::KOVA_Glove_TransformData_Interface>();
  data.mLeftHand = scene.leftPose;
  data.mRightHand = scene.rightPose;
  bones.SetActive(true);
}

}  // namespace kova_app::detail
