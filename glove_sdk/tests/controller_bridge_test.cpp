// The headset controller bridge and the one-time session set-up that binds the controllers'
// identities to the gloves, with the simulated library loaded for real.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "glove_scene.h"
#include "glove_sdk/calibration/kova_data_transform.h"
#include "glove_sdk/calibration/kova_pico_tracked_device_interface.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/skeleton/kova_hand_bind.h"
#include "glove_sdk/skeleton/kova_inertia_hand_type.h"
#include "sim_support.h"

namespace {

using hands_test::Near;
using KOVA::Hand;
using KOVA::KOVA_DataTransform;
using KOVA::KOVA_PicoTrackedDeviceInterface;
using KOVA::OPTDeviceType;

KovaSimOpticalSample NewestSample() {
  KovaSimOpticalSample s{};
  const uint32_t n = kovaSim_OpticalSampleCount();
  // The count is unsigned, so without this check n - 1 would wrap to 4294967295 when there are no
  // samples. The caller then gets the zeroed struct, which lets a waiting predicate call this
  // before the first sample arrives.
  if (n > 0) kovaSim_GetOpticalSample(n - 1, &s);
  return s;
}

class ControllerBridge : public hands_test::GloveScene {
 protected:
  KOVA_PicoTrackedDeviceInterface& AddController(Hand hand, const glm::vec3& position,
                                                 const glm::quat& rotation) {
    engine::GameObject& o = world->CreateObject("Controller");
    o.transform().SetPositionAndRotation(position, rotation);
    auto& c = o.AddComponent<KOVA_PicoTrackedDeviceInterface>();
    // The hand is assigned after AddComponent has returned, so the component can only work out its
    // identity later, not while it is being created.
    c.handType = hand;
    return c;
  }
  // Connected, with the bindings the hand-binding component sends on the first connected frame
  // already in the library.
  void ConnectAndBind() {
    Connect();
    world->CreateObject("Binding").AddComponent<KOVA::KOVA_Hand_Bind>();
    // The bindings are queued, one for each controller, so they reach the library some steps after
    // the connection. A failed ASSERT in a helper leaves only the helper, and the calling test
    // carries on.
    ASSERT_TRUE(StepUntil([] { return kovaSim_BindingCount() == 2; }));
  }
};

// Follows a controller pose from the scene, through the session, into the library. The sample
// names no hand itself, so the library finds the glove by the identity bound earlier, which is why
// binding has to come first.
TEST_F(ControllerBridge, SamplesReachTheLibraryUnderTheBoundIdentityWithAxesConverted) {
  struct Case {
    Hand hand;
    const char* identity;
    GloveMod glove;
  };
  const Case cases[] = {{Hand::LEFT, "Pico Neo3 Controller left", GloveMod::GM_LeftGlove},
                        {Hand::RIGHT, "Pico Neo3 Controller right", GloveMod::GM_RightGlove}};
  ConnectAndBind();
  for (const Case& c : cases) {
    const glm::vec3 p{0.3f, 1.2f, 0.5f};
    // The squares of these components add up to 0.99, so the quaternion needs normalizing to be a
    // rotation.
    const glm::quat q = glm::normalize(glm::quat(0.8f, 0.1f, -0.5f, 0.3f));  // (w, x, y, z)
    KOVA_PicoTrackedDeviceInterface& controller = AddController(c.hand, p, q);
    ASSERT_TRUE(StepUntil([&] { return std::string(NewestSample().sensorIdentity) == c.identity; }))
        << c.identity;
    EXPECT_EQ(controller.DeviceSerialNumber(), c.identity);
    const KovaSimOpticalSample s = NewestSample();
    EXPECT_EQ(s.withHandType, 0);
    // The bridge sends its samples with the tracker type, although the device is a controller.
    EXPECT_EQ(s.type, OpticalSensorType::OST_HTC_VIVE_Tracker);
    EXPECT_EQ(s.hand, c.glove) << "the library found the glove bound to this identity";
    EXPECT_FLOAT_EQ(s.pos[0], p.x);
    EXPECT_FLOAT_EQ(s.pos[1], p.y);
    // The library's z axis points the other way, so 0.5 arrives as -0.5.
    EXPECT_FLOAT_EQ(s.pos[2], -p.z);
    // The library stores w first. Negating w and z mirrors the rotation along z: a quaternion and
    // its negative are the same rotation, so (-w, x, y, -z) equals (w, -x, -y, z).
    EXPECT_FLOAT_EQ(s.quat[0], -q.w);
    EXPECT_FLOAT_EQ(s.quat[1], q.x);
    EXPECT_FLOAT_EQ(s.quat[2], q.y);
    EXPECT_FLOAT_EQ(s.quat[3], -q.z);
    // An active controller would go on sending samples, and the newest one could then be the left
    // hand's while the next round checks the right.
    controller.gameObject().SetActive(false);
  }
}

// Covers the way back as well: the pushed z of 0.4 is mirrored for the library and has to be
// mirrored again when the frame is read, or the wrist would not match the scene position.
TEST_F(ControllerBridge, GloveFramesFollowThePushedControllerPose) {
  ConnectAndBind();
  engine::GameObject& o = AddController(Hand::RIGHT, {0.2f, 1.1f, 0.4f}, {1, 0, 0, 0}).gameObject();
  ASSERT_TRUE(StepUntil([] { return kovaSim_OpticalSampleCount() > 0; }));
  // A frame made from the pushed pose carries the wrist at the controller's scene position.
  const KOVA::KOVA_Source& source = manager().GetKOVASource();
  ASSERT_TRUE(StepUntil([&] {
    // A new frame is made on every step, because the first ones may have been built before the
    // pose arrived or may not have passed the worker yet.
    kovaSim_GenerateFrames(1);
    return source.withDisp &&
           Near(source.GetReceivedPosition(1, Hand::RIGHT), o.transform().position(), 1e-4f);
  }));
}

TEST_F(ControllerBridge, NothingIsPushedWhileDisconnectedOrForAnUnknownHand) {
  AddController(Hand::RIGHT, {0, 1, 0}, {1, 0, 0, 0});
  world->RunFrames(5);  // no session: the samples are dropped
  EXPECT_EQ(kovaSim_OpticalSampleCount(), 0u);

  // The right-hand controller has to go before connecting, since it would push valid samples and
  // hide what the unknown hand does.
  world->Destroy(world->Find("Controller"));
  KOVA_PicoTrackedDeviceInterface& odd =
      AddController(static_cast<Hand>(7), {0, 1, 0}, {1, 0, 0, 0});
  Connect();
  // A few worker cycles give a wrongly queued sample time to reach the library, so the zero below
  // means something. It also shows that samples from the disconnected frames were not kept for
  // later.
  ASSERT_TRUE(StepWorkerCycles(3));
  EXPECT_EQ(odd.DeviceSerialNumber(), std::nullopt);
  EXPECT_EQ(kovaSim_OpticalSampleCount(), 0u);
}

// Calls PushOpticalData without a controller component, to cover device types the bridge does not
// send itself.
TEST_F(ControllerBridge, PushedDeviceTypesPickTheirConversion) {
  struct Case {
    OPTDeviceType device;
    OpticalSensorType type;
    bool zero;
  };
  const Case cases[] = {
      {OPTDeviceType::HTC_VIVE_Controller, OpticalSensorType::OST_HTC_VIVE_Controller, false},
      // The Neo3 value travels as the sensor type of the same number.
      {OPTDeviceType::Pico_Neo3_Controller, static_cast<OpticalSensorType>(2), false},
      {static_cast<OPTDeviceType>(5), OpticalSensorType::OST_Unknown, true},
      {OPTDeviceType::Unknown, OpticalSensorType::OST_Unknown, true},
  };
  Connect();
  const glm::vec3 p{1, 2, 3};
  const glm::quat q{0.5f, 0.5f, 0.5f, 0.5f};
  uint64_t total = kovaSim_OpticalSampleTotal();
  for (const Case& c : cases) {
    KOVA_DataTransform::PushOpticalData("id", c.device, p, q);
    // Each push must raise the total by one, even for an unknown device. Such a push is sent as a
    // zeroed sample and not dropped.
    ASSERT_TRUE(StepUntil([&] { return kovaSim_OpticalSampleTotal() == total + 1; }));
    total += 1;
    const KovaSimOpticalSample s = NewestSample();
    EXPECT_EQ(s.type, c.type) << static_cast<int>(c.device);
    // From (1, 2, 3) only z changes sign. In the rotation below, w and z do, with w in front.
    const float expectPos[3] = {1, 2, -3};
    const float expectRot[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(s.pos[i], c.zero ? 0.0f : expectPos[i]);
    // For an unknown device even w is 0, so the value is not an identity rotation and must not be
    // used as one.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.quat[i], c.zero ? 0.0f : expectRot[i]);
  }
}

// Positions are divided by 100 and mirrored in z, so 300 becomes -3. For angles only y changes:
// 180 is added, and 360 is taken off when the sum exceeds 360.
TEST(DataTransform, LibraryValuesBackToEngineValues) {
  EXPECT_TRUE(Near(KOVA_DataTransform::ToEnginePosition({100, 200, 300}), {1, 2, -3}));
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  // Worked through for y: 200 gives 380 and wraps to 20, 180 gives 360 and stays, and -90 gives
  // 90.
  const Case cases[] = {
      {{10, 200, 30}, {10, 20, 30}},
      {{10, 180, 30}, {10, 360, 30}},  // exactly 360 is not wrapped
      {{0, 0, 0}, {0, 180, 0}},
      {{-5, -90, 7}, {-5, 90, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(KOVA_DataTransform::ToEngineEulerAngles(c.in), c.out))
        << c.in.x << "," << c.in.y << "," << c.in.z;
  }
}

// The event is static and outlives any world, so a component has to remove its handler when it is
// disabled or destroyed. Otherwise the next Invoke would reach an object that is gone.
TEST_F(ControllerBridge, CalibrationCompleteSubscriptionLastsWhileEnabled) {
  KOVA_PicoTrackedDeviceInterface& c = AddController(Hand::LEFT, {0, 0, 0}, {1, 0, 0, 0});
  // The component is subscribed as soon as it has been added, before any frame has run.
  EXPECT_EQ(KOVA::KOVA_Calibration::OnCalibrationComplete.size(), 1u);
  KOVA::KOVA_Calibration::OnCalibrationComplete.Invoke(KOVA::KOVA_Pose::PPose);
  c.SetEnabled(false);
  EXPECT_EQ(KOVA::KOVA_Calibration::OnCalibrationComplete.size(), 0u);
  c.SetEnabled(true);
  EXPECT_EQ(KOVA::KOVA_Calibration::OnCalibrationComplete.size(), 1u);
  world->Destroy(c.gameObject());
  // The handler only has to be gone once a frame has passed after Destroy, whereas disabling
  // removes it at once.
  world->Frame();
  EXPECT_EQ(KOVA::KOVA_Calibration::OnCalibrationComplete.size(), 0u);
}

// ---- One-time set-up in the first connected frame ----

enum class Binder { kHandBind, kInertiaHandType };

// One run of the set-up test: which component does the binding, whether the session host is
// inertia-only, and the calibration file name, with a leading slash because it is appended to the
// folder path.
struct SetupCase {
  Binder binder;
  bool inertia;
  const char* file;
};

// GoogleTest finds this overload through the type's namespace and uses it to describe the
// parameter in its output.
void PrintTo(const SetupCase& c, std::ostream* os) {
  *os << (c.binder == Binder::kHandBind ? "KOVA_Hand_Bind" : "KOVA_Inertia_Hand_Type")
      << (c.inertia ? ", inertia-only" : ", optical") << ", " << c.file;
}

class FirstConnectedFrame : public hands_test::GloveScene,
                            public ::testing::WithParamInterface<SetupCase> {};

// The set-up is guarded by isInitSendBind, which turns true in the first connected frame and stays
// so. The test therefore takes the dongle away and returns it, then checks that bindings, file
// load and thickness were each sent only once.
TEST_P(FirstConnectedFrame, BindsAndLoadsOnceAndSendsTheThicknessOnce) {
  const SetupCase& c = GetParam();
  // A calibration file of the library's own, where the session looks for it.
  const std::string file = scratch.str() + "/persistent" + c.file;
  std::filesystem::create_directories(scratch.path() / "persistent");
  ASSERT_TRUE(KOVA::KOVA_Device::SaveCalibrationData(file));
  // Taken after the save above, so this number is also the index of the next file operation, which
  // has to be the load.
  const uint32_t opsBefore = kovaSim_CalibrationFileOpCount();

  // Only the host is added here, without waiting for the connection, so that the steps before it
  // can be watched too.
  AddSessionHost(c.inertia);
  engine::GameObject& o = world->CreateObject("Binding");
  // Points at the flag of whichever component is created, so the rest of the test is the same for
  // both.
  bool* done = nullptr;
  if (c.binder == Binder::kHandBind) {
    auto& b = o.AddComponent<KOVA::KOVA_Hand_Bind>();
    b.isSetThickness = true;
    EXPECT_EQ(KOVA::KOVA_Hand_Bind::GetInstance(), &b);
    done = &b.isInitSendBind;
  } else {
    auto& b = o.AddComponent<KOVA::KOVA_Inertia_Hand_Type>();
    EXPECT_EQ(KOVA::KOVA_Inertia_Hand_Type::GetInstance(), &b);
    done = &b.isInitSendBind;
  }
  // Frame by frame: nothing before the dongle reads as connected, everything in that frame.
  ASSERT_TRUE(StepUntil([&] {
    const bool connected = manager().IsConected();
    // Checked on every step, so the test fails if the flag is set too early as well as if it comes
    // a frame late.
    EXPECT_EQ(*done, connected);
    return connected;
  }));
  ASSERT_TRUE(StepUntil([] { return kovaSim_BindingCount() == 2; }));

  // Later frames, and a dongle that goes and comes back, repeat nothing.
  ASSERT_TRUE(StepWorkerCycles(5));
  kovaSim_RemoveDongle();
  ASSERT_TRUE(StepUntil([&] { return !manager().IsConected(); }));
  kovaSim_ReturnDongle();
  ASSERT_TRUE(StepUntil([&] { return manager().IsConected(); }));
  // Had the set-up been tied to connecting, the returned dongle would have triggered it again, and
  // these cycles give such a repeat time to arrive.
  ASSERT_TRUE(StepWorkerCycles(5));

  kova_test::ExpectControllerBindings();

  // Exactly one more operation, so the load was neither skipped nor repeated after the reconnect.
  ASSERT_EQ(kovaSim_CalibrationFileOpCount(), opsBefore + 1);
  KovaSimFileOp load{};
  kovaSim_GetCalibrationFileOp(opsBefore, &load);
  EXPECT_EQ(load.save, 0);
  EXPECT_EQ(load.ok, 1);
  EXPECT_EQ(std::string(load.path), file);

  KovaSimSettings settings{};
  kovaSim_GetSettings(&settings);
  if (c.binder == Binder::kHandBind) {
    EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 1u);
    // The test only turns the switch on, so 0.02 is the component's own default value.
    EXPECT_FLOAT_EQ(settings.handThickness, 0.02f);
  } else {
    EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Binders, FirstConnectedFrame,
    ::testing::Values(SetupCase{Binder::kHandBind, false, "/CalibrationData.xml"},
                      SetupCase{Binder::kInertiaHandType, true, "/CalibrationInertiaData.xml"}),
    [](const ::testing::TestParamInfo<SetupCase>& info) {
      // Test names may hold only letters, digits and underscores, so the text from PrintTo, with
      // its spaces and commas, cannot serve here.
      return info.param.binder == Binder::kHandBind ? std::string("HandBind")
                                                    : std::string("InertiaHandType");
    });

// An explicit request ignores the once-only flag and sends both bindings again. The simulator
// records each call, so the count goes from 2 to 4 although the identities are the same.
TEST_F(ControllerBridge, HandBindRequeuesTheBindingsOnRequest) {
  ConnectAndBind();
  KOVA::KOVA_Hand_Bind::GetInstance()->BindTrackedObjectInfo();
  EXPECT_TRUE(StepUntil([] { return kovaSim_BindingCount() == 4; }));
}

}  // namespace
