// Hand models driven by the glove frames: a rigged hand bound by name, the simulated library
// loaded for real, and the session host stepping the engine with a fixed frame time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/pose_provider.h"
#include "engine/renderer.h"
#include "glove_scene.h"
#include "glove_sdk/frames/kova_source.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_glove_transform_data_interface.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"

namespace {

using hands_test::BoneEulers;
using hands_test::MakeFrame;
using hands_test::Near;
using hands_test::QueueFrame;
using hands_test::SameRotation;
using KOVA::Bones;
using KOVA::Hand;
using KOVA::KOVA_InertiaInstance;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distinct angles per frame and bone; the hand bone's yaw is chosen per frame.
BoneEulers FrameAngles(int k, float handYaw) {
  BoneEulers e{};
  for (int i = 0; i < KOVA_GLOVE_BONE_COUNT; ++i) {
    e[static_cast<size_t>(i)] = {5.0f + 3.0f * i + 11.0f * k, 10.0f + 2.0f * i + 7.0f * k,
                                 -(4.0f + i + 5.0f * k)};
  }
  e[1].y = handYaw;
  return e;
}

// What the hand bone shows for a received rotation: the half turn about Y, wrapped once above
// 360.
glm::quat HandBoneRotation(const glm::vec3& received) {
  float y = received.y + 180.0f;
  if (y > 360.0f) y -= 360.0f;
  return engine::EulerToQuat({received.x, y, received.z});
}

class HandPose : public hands_test::GloveScene {
 protected:
  KOVA_InertiaInstance& AddHand(Hand side) {
    rig = KOVA::BuildHandRig(*world, side);
    auto& pose = rig.root->AddComponent<KOVA_InertiaInstance>();
    pose.HandType = side;
    pose.m_Root = &rig.root->transform();
    EXPECT_EQ(pose.AutoBindBones(side), 21);
    return pose;
  }
  engine::Transform& bone(Bones b) { return *rig.bone(b); }
  // Steps until `b` shows `expected` as its local rotation.
  bool StepUntilRotation(Bones b, const glm::quat& expected) {
    return StepUntil([&] { return SameRotation(bone(b).localRotation(), expected); });
  }

  KOVA::HandRig rig;
};

TEST_F(HandPose, BoundHandFollowsTheNewestFrameEveryFrame) {
  Connect();
  KOVA_InertiaInstance& pose = AddHand(Hand::RIGHT);
  const glm::quat forearmRest = bone(Bones::ForeArm).localRotation();

  // Hand yaws 200 and 180 show as 20 and 360 once the half turn is added; 359 wraps to 179.
  const float handYaws[] = {200.0f, 180.0f, 10.0f, 359.0f};
  for (int k = 0; k < 4; ++k) {
    const BoneEulers angles = FrameAngles(k, handYaws[k]);
    ASSERT_TRUE(QueueFrame(MakeFrame(GloveMod::GM_RightGlove, angles)));
    ASSERT_TRUE(StepUntilRotation(Bones::HandPinky3, engine::EulerToQuat(angles[20])))
        << "frame " << k << " never reached the hand";
    for (int i = 2; i < KOVA_GLOVE_BONE_COUNT; ++i) {
      EXPECT_TRUE(SameRotation(pose.HandBones[static_cast<size_t>(i)]->localRotation(),
                               engine::EulerToQuat(angles[static_cast<size_t>(i)])))
          << "frame " << k << " bone " << i;
    }
    EXPECT_TRUE(SameRotation(bone(Bones::Hand).localRotation(), HandBoneRotation(angles[1])))
        << "frame " << k;
    EXPECT_TRUE(SameRotation(bone(Bones::ForeArm).localRotation(), forearmRest));
  }
  // The spelled-out cases of the half turn.
  EXPECT_TRUE(SameRotation(HandBoneRotation({10, 200, 30}), engine::EulerToQuat({10, 20, 30})));
  EXPECT_TRUE(SameRotation(HandBoneRotation({10, 180, 30}), engine::EulerToQuat({10, 360, 30})));

  // A frame of the other hand moves nothing here.
  const glm::quat before = bone(Bones::HandIndex1).localRotation();
  ASSERT_TRUE(QueueFrame(MakeFrame(GloveMod::GM_LeftGlove, FrameAngles(9, 0))));
  ASSERT_TRUE(StepWorkerCycles(2));
  world->Frame();
  EXPECT_TRUE(SameRotation(bone(Bones::HandIndex1).localRotation(), before));
}

TEST_F(HandPose, FingersFollowTheSimulatedCurls) {
  Connect();
  AddHand(Hand::LEFT);
  // The simulated glove bends each middle joint by 95 degrees about +X at full curl.
  for (float curl : {1.0f, 0.5f, 0.0f}) {
    kovaSim_SetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_INDEX, curl);
    kovaSim_SetFingerCurl(GloveMod::GM_LeftGlove, KOVA_SIM_MIDDLE, 1.0f - curl);
    ASSERT_EQ(kovaSim_GenerateFrames(1), 2u);  // one per connected hand
    const glm::quat index2 = engine::EulerToQuat({95.0f * curl, 0, 0});
    ASSERT_TRUE(StepUntilRotation(Bones::HandIndex2, index2)) << "curl " << curl;
    EXPECT_TRUE(SameRotation(bone(Bones::HandMiddle2).localRotation(),
                             engine::EulerToQuat({95.0f * (1.0f - curl), 0, 0}), 1e-4f))
        << "curl " << curl;
    EXPECT_TRUE(SameRotation(bone(Bones::HandRing2).localRotation(), glm::quat(1, 0, 0, 0)));
  }
}

TEST_F(HandPose, BoneWithANaNKeepsItsPoseWhileTheOthersMove) {
  struct Case {
    int bone;
    int component;
  };
  const Case cases[] = {{1, 0}, {7, 1}, {20, 2}, {2, 0}};
  Connect();
  KOVA_InertiaInstance& pose = AddHand(Hand::RIGHT);
  engine::LogCapture log;
  int k = 0;
  for (const Case& c : cases) {
    const BoneEulers good = FrameAngles(k++, 30.0f);
    ASSERT_TRUE(QueueFrame(MakeFrame(GloveMod::GM_RightGlove, good)));
    ASSERT_TRUE(StepUntilRotation(Bones::HandIndex1, engine::EulerToQuat(good[6])));
    std::vector<glm::quat> kept;
    for (const auto& b : pose.HandBones) kept.push_back(b->localRotation());

    BoneEulers bad = FrameAngles(k++, 40.0f);
    bad[static_cast<size_t>(c.bone)][c.component] = kNaN;
    ASSERT_TRUE(QueueFrame(MakeFrame(GloveMod::GM_RightGlove, bad)));
    ASSERT_TRUE(StepUntilRotation(Bones::HandIndex1, engine::EulerToQuat(bad[6])));
    world->Frame();  // applied again from the kept source values: still untouched
    for (int i = 1; i < KOVA_GLOVE_BONE_COUNT; ++i) {
      const glm::quat now = pose.HandBones[static_cast<size_t>(i)]->localRotation();
      EXPECT_FALSE(std::isnan(now.w)) << "bone " << i;
      if (i == c.bone) {
        EXPECT_TRUE(SameRotation(now, kept[static_cast<size_t>(i)])) << "bone " << i;
      } else if (i == 1) {
        EXPECT_TRUE(SameRotation(now, HandBoneRotation(bad[1])));
      } else {
        EXPECT_TRUE(SameRotation(now, engine::EulerToQuat(bad[static_cast<size_t>(i)])))
            << "bone " << i << " in the case of bone " << c.bone;
      }
    }
  }
  // Said once per hand model, not every frame.
  int warnings = 0;
  for (const std::string& t : log.texts(engine::LogLevel::kWarning)) {
    if (t.find("[KOVA_InertiaInstance]") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1);
}

TEST_F(HandPose, HandTurnStepsSkipAnAngleThatIsNotANumber) {
  // Both hand steps, the full one and the rotation-only one, keep the bone's pose rather than
  // write a broken rotation that every finger below would inherit.
  KOVA_InertiaInstance& pose = AddHand(Hand::LEFT);
  const std::function<void(const KOVA::KOVA_Source&)> steps[] = {
      [&](const KOVA::KOVA_Source& s) { pose.ApplyHandMotion_Pose(s); },
      [&](const KOVA::KOVA_Source& s) { pose.ApplyHandMotion_Rotation(s); }};
  for (const auto& step : steps) {
    KOVA::KOVA_Source source;
    source.L_BoneRot[1] = {10, 200, 30};
    step(source);
    const glm::quat turned = bone(Bones::Hand).localRotation();
    EXPECT_TRUE(SameRotation(turned, engine::EulerToQuat({10, 20, 30})));
    for (float bad : {kNaN, std::numeric_limits<float>::infinity()}) {
      source.L_BoneRot[1] = {5, bad, 0};
      step(source);
      EXPECT_TRUE(SameRotation(bone(Bones::Hand).localRotation(), turned)) << bad;
    }
    bone(Bones::Hand).SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

class HandPosition : public HandPose {
 protected:
  // A controller object the pose provider moves, as the headset runtime does.
  engine::GameObject& AddController() {
    engine::GameObject& c = world->CreateObject("RightController");
    world->poseProvider().SetTarget(engine::TrackedDevice::kRightController, &c);
    return c;
  }
  void MoveController(const glm::vec3& p) {
    world->poseProvider().SetPose(engine::TrackedDevice::kRightController,
                                  {.position = p, .rotation = glm::quat(1, 0, 0, 0)});
  }
  // A frame with positions, marking its arrival by the index bone's rotation.
  void QueueFrameWithPositions(int k, const glm::vec3& handPosition) {
    const BoneEulers angles = FrameAngles(k, 0.0f);
    BoneEulers positions{};
    positions[1] = handPosition;
    ASSERT_TRUE(QueueFrame(MakeFrame(GloveMod::GM_RightGlove, angles, &positions)));
    ASSERT_TRUE(StepUntilRotation(Bones::HandIndex1, engine::EulerToQuat(angles[6])));
  }
};

TEST_F(HandPosition, OpticalModeHandBoneFollowsTheController) {
  Connect(/*inertia=*/false);
  KOVA_InertiaInstance& pose = AddHand(Hand::RIGHT);
  engine::GameObject& controller = AddController();
  pose.controllerTransform = &controller.transform();

  MoveController({1, 2, 3});
  QueueFrameWithPositions(0, {0.3f, 0.2f, 0.1f});
  EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(), {1, 2, 3}));
  // It follows the controller every frame, whether or not a new glove frame came.
  for (const glm::vec3& p : {glm::vec3(-0.5f, 1.2f, 0.4f), glm::vec3(0.1f, 1.6f, -0.2f)}) {
    MoveController(p);
    world->Frame();
    EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(), p));
  }
  // The glove's own wrist position only gates the step: with a NaN in it the hand stays.
  QueueFrameWithPositions(1, {kNaN, 0, 0});
  const glm::vec3 held = bone(Bones::Hand).localPosition();
  MoveController({4, 4, 4});
  world->Frame();
  world->Frame();
  EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(), held));
  // Without a controller the position is left alone.
  pose.controllerTransform.reset();
  QueueFrameWithPositions(2, {0.3f, 0.2f, 0.1f});
  EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(), held));
}

TEST_F(HandPosition, InertiaOnlyModeNeverMovesTheHandBone) {
  Connect(/*inertia=*/true);
  KOVA_InertiaInstance& pose = AddHand(Hand::RIGHT);
  engine::GameObject& controller = AddController();
  pose.controllerTransform = &controller.transform();
  const glm::vec3 rest = bone(Bones::Hand).localPosition();

  for (int k = 0; k < 3; ++k) {
    MoveController({1.0f + k, 2, 3});
    QueueFrameWithPositions(k, {0.3f, 0.2f, 0.1f * k});
    world->Frame();
    EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(), rest)) << "frame " << k;
  }
}

TEST_F(HandPosition, PositionFromAWristOffsetUsesTheHandsOffset) {
  const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  KOVA_InertiaInstance& right = AddHand(Hand::RIGHT);
  // Without a library offset the scene-axis default of the right hand applies.
  right.ApplyHandMotion_Position({1, 0, 0}, quarter);
  EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(),
                   glm::vec3(1, 0, 0) + quarter * glm::vec3(0.04f, -0.052f, -0.04f)));

  // The library's offsets (its axes: z mirrored) replace the defaults, each hand its own.
  const float left3[3] = {0.01f, 0.02f, 0.03f};
  const float right3[3] = {-0.01f, -0.02f, 0.05f};
  kovaSim_SetWristOffsets(left3, right3);
  right.ApplyHandMotion_Position({1, 0, 0}, quarter);
  EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(),
                   glm::vec3(1, 0, 0) + quarter * glm::vec3(-0.01f, -0.02f, -0.05f)));
  KOVA_InertiaInstance& left = AddHand(Hand::LEFT);
  left.ApplyHandMotion_Position({0, 1, 0}, quarter);
  EXPECT_TRUE(Near(bone(Bones::Hand).localPosition(),
                   glm::vec3(0, 1, 0) + quarter * glm::vec3(0.01f, 0.02f, -0.03f)));
}

class HandValidity : public HandPose {};

TEST_F(HandValidity, ValidOnlyWhenBoundAvailableAndNotInBPose) {
  Connect();
  KOVA_InertiaInstance& pose = AddHand(Hand::LEFT);
  ASSERT_TRUE(StepUntil(
      [] { return KOVA::KOVA_Manager_Thread::GetGloveStatus().IsGloveAvailable(Hand::LEFT); }));
  ASSERT_NE(pose.m_Status, nullptr);  // taken at first run

  pose.CheckIsValid();
  EXPECT_FALSE(pose.IsValid());  // nothing bound yet
  KOVA::KOVA_BindInfoManager::SetLeftID(0);
  pose.CheckIsValid();
  EXPECT_TRUE(pose.IsValid());
  KOVA::KOVA_Calibration::StartCalibration(KOVA::KOVA_Pose::BPose);
  pose.CheckIsValid();
  EXPECT_FALSE(pose.IsValid());
}

TEST_F(HandValidity, RendererSwitchesItsObject) {
  KOVA_InertiaInstance& pose = AddHand(Hand::LEFT);
  engine::GameObject& mesh = world->CreateObject("Mesh", &rig.root->transform());
  pose.m_Renderer = &mesh.AddComponent<engine::Renderer>();
  pose.UpdateModelRenderer(false);
  EXPECT_FALSE(mesh.activeSelf());
  pose.UpdateModelRenderer(true);
  EXPECT_TRUE(mesh.activeSelf());
  pose.m_Renderer.reset();
  pose.UpdateModelRenderer(false);  // no renderer: nothing to switch
  EXPECT_TRUE(mesh.activeSelf());
}

// ---- The scene-wide transform and sensor data ----

using Data = KOVA::KOVA_Glove_TransformData_Interface;

class TransformData : public HandPose {};

TEST_F(TransformData, SensorModulesReachTheirPerSensorRecords) {
  Data& data = world->CreateObject("Data").AddComponent<Data>();
  EXPECT_EQ(Data::Instance.get(), &data);
  EXPECT_EQ(data.GetRightHandSensors().size(), 6u);  // zeroed records from the wake
  EXPECT_EQ(data.VibrateSensorInfor.size(), 4u);
  Connect();
  for (uint32_t i = 0; i < 16; ++i) {
    const SensorModuleStatus s{100 + i, 10 + i, 50 + i, 1};
    ASSERT_EQ(kovaSim_SetSensorModule(i, &s), 1);
  }
  ASSERT_TRUE(StepUntil([&] { return data.VibrateSensorInfor[4].EnergyValue() == 25; }));

  using S = Data::EKova_Glove_Sensor;
  const KOVA::KOVASensorInfor& rightHand = data.GetRightHandSensors()[S::Hand];
  EXPECT_EQ(rightHand.EnergyValue(), 10);  // module 0
  EXPECT_EQ(rightHand.MagneticValue(), 100);
  EXPECT_EQ(rightHand.SignalValue(), 50);
  EXPECT_EQ(data.GetRightHandSensors()[S::HandPinky].EnergyValue(), 15);  // module 5
  EXPECT_EQ(data.GetLeftHandSensors()[S::Hand].EnergyValue(), 16);        // module 6
  EXPECT_EQ(data.GetLeftHandSensors()[S::HandPinky].EnergyValue(), 21);   // module 11
  ASSERT_NE(data.GetRumblerSensorInfor(1), nullptr);
  EXPECT_EQ(data.GetRumblerSensorInfor(1)->SignalValue(), 62);  // module 12
  EXPECT_EQ(data.GetRumblerSensorInfor(0), nullptr);
  EXPECT_EQ(data.GetRumblerSensorInfor(5), nullptr);
}

TEST_F(TransformData, BoneMapsAreBuiltOnceFromTheHandModels) {
  Data& data = world->CreateObject("Data").AddComponent<Data>();
  world->Frame();
  EXPECT_EQ(data.GetLeftHandTransform(), nullptr);  // no hand model set
  KOVA_InertiaInstance& left = AddHand(Hand::LEFT);
  data.mLeftHand = &left;
  world->Frame();
  ASSERT_NE(data.GetLeftHandTransform(), nullptr);
  using B = Data::EKova_Glove_TransformData_Bones;
  const Data::BoneMap& map = *data.GetLeftHandTransform();
  EXPECT_EQ(map.size(), 20u);  // no forearm entry
  EXPECT_EQ(map.at(B::Hand).get(), rig.bone(Bones::Hand));
  EXPECT_EQ(map.at(B::HandPinky3).get(), rig.bone(Bones::HandPinky3));
  EXPECT_EQ(map.at(B::InHandRing).get(), rig.bone(Bones::InHandRing));
  // Never rebuilt.
  left.HandBones[2].reset();
  world->Frame();
  EXPECT_EQ(data.GetLeftHandTransform()->at(B::HandThumb1).get(), rig.bone(Bones::HandThumb1));
  EXPECT_EQ(data.GetRightHandTransform(), nullptr);
}

TEST_F(TransformData, CopiesABonesWorldPoseOrSaysWhatIsMissing) {
  Data& data = world->CreateObject("Data").AddComponent<Data>();
  KOVA_InertiaInstance& left = AddHand(Hand::LEFT);
  rig.root->transform().SetPosition({0.5f, 1.0f, 0.2f});
  rig.root->transform().SetEulerAngles({0, 90, 0});
  engine::GameObject& target = world->CreateObject("Target");
  std::vector<engine::Ref<engine::Transform>> hands(4);
  hands[3] = &target.transform();

  data.SetTransformData(&left, hands, 7, 3);
  EXPECT_TRUE(Near(target.transform().position(), bone(Bones::HandIndex2).position()));
  EXPECT_TRUE(SameRotation(target.transform().rotation(), bone(Bones::HandIndex2).rotation()));

  engine::LogCapture log;
  const glm::vec3 before = target.transform().position();
  left.HandBones[2].reset();
  data.SetTransformData(&left, hands, 2, 3);    // source missing
  data.SetTransformData(&left, hands, 7, 1);    // target slot empty
  data.SetTransformData(&left, hands, 7, 9);    // target outside the list
  data.SetTransformData(nullptr, hands, 7, 3);  // no hand model
  EXPECT_THAT(
      log.texts(engine::LogLevel::kError),
      ::testing::ElementsAre("boneOriginalType2", "boneType1", "boneType9", "boneOriginalType7"));
  EXPECT_TRUE(Near(target.transform().position(), before));
}

TEST_F(TransformData, VibrationGoesToTheLibrary) {
  Data& data = world->CreateObject("Data").AddComponent<Data>();
  data.Vibrate(2, 1, 300, 2);  // no session manager yet: nothing
  EXPECT_EQ(kovaSim_VibrationCount(), 0u);
  Connect();
  data.Vibrate(2, 1, 300, 2);
  ASSERT_EQ(kovaSim_VibrationCount(), 1u);
  KovaSimVibration v{};
  ASSERT_EQ(kovaSim_GetVibration(0, &v), 1);
  EXPECT_EQ(v.kind, KOVA_SIM_VIB_FREE);
  EXPECT_EQ(v.param.vibratorTag, VibratorTag::VT_2);
  EXPECT_EQ(v.param.vibrationEffect.vibratingLevel, VibratingLevel::VL_Low);
  EXPECT_EQ(v.param.vibrationEffect.duration, 300u);
  EXPECT_EQ(v.param.vibrationEffect.times, 2u);
}

}  // namespace
