// Touch buttons pressed by hand colliders moving into their trigger volumes: the base button's
// cool-down, the vibration test's follow-up button and the finger fixed-mode switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "kova_sim_control.h"
#include "panel_test_support.h"
#include "vr_menu/buttons/button_base.h"
#include "vr_menu/buttons/hand_interactive_item.h"
#include "vr_menu/buttons/kova_change_finger_state.h"
#include "vr_menu/buttons/rumbler_button.h"
#include "vr_menu/buttons/vibrate_panel_script.h"
#include "vr_menu/indicators/kova_glove_state.h"

namespace {

using namespace KOVA::VRCalibration;
using panel_test::AllModules;
using panel_test::SetModules;

// With a physics step in each frame, a single world.Frame() after a move is enough for the trigger
// to report the hand entering or leaving.
constexpr float kDt = 0.02f;  // one physics step per frame
// Buttons stand at the origin and their box reaches 5 cm from it, so these positions are the
// middle of the box and a point well clear of it.
const glm::vec3 kInside{0.0f, 0.0f, 0.0f};
const glm::vec3 kOutside{0.0f, 0.0f, 1.0f};

class TouchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any object is created, so components start from a fresh session. The test's
    // name keeps the data folders of different tests apart.
    panel_test::ResetAll(::testing::UnitTest::GetInstance()->current_test_info()->name());
    world.SetFixedFrameTime(kDt);
    finger = &MakeFinger("IndexTip", true);
    world.Frame();
  }
  void TearDown() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    panel_test::RemoveDataFolder();
  }

  // A fingertip: a small sphere on a kinematic body, marked as a hand collider or not.
  engine::GameObject& MakeFinger(const std::string& name, bool hand) {
    auto& object = world.CreateObject(name);
    // Moved away before it gets its collider; a new finger left at the origin would start inside
    // the button.
    object.transform().SetPosition(kOutside);
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    object.AddComponent<engine::SphereCollider>().SetRadius(0.01f);
    if (hand) object.AddComponent<HandInteractiveItem>();
    return object;
  }
  // A touch button of type T at the origin with a 10 cm trigger box.
  template <class T>
  T& MakeButton(const std::string& name) {
    // The object is active from the start, so the component may be enabled before the caller has
    // set its fields. A test that needs the configured look switches the object off and on
    // afterwards.
    auto& object = world.CreateObject(name);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize({0.1f, 0.1f, 0.1f});
    box.SetIsTrigger(true);
    return object.AddComponent<T>();
  }
  // The session host, optical mode, with the finger fixed mode off or on.
  KOVA::Kova_Thread_Behaviour& MakeHost(bool fingerFixed) {
    auto& object = world.CreateObject("Host");
    // Activated only once the component exists with its modes, so the host starts up in the
    // requested mode.
    object.SetActive(false);
    auto& host = object.AddComponent<KOVA::Kova_Thread_Behaviour>(false, fingerFixed);
    object.SetActive(true);
    return host;
  }
  // Each move also costs one frame, 0.02 s, which counts towards a running cool-down.
  void MoveTo(engine::GameObject& object, const glm::vec3& p) {
    object.transform().SetPosition(p);
    world.Frame();
  }
  void Run(float seconds) { world.RunFrames(static_cast<int>(seconds / kDt + 0.5f)); }

  engine::World world;
  engine::GameObject* finger = nullptr;
};

TEST_F(TouchFixture, BaseButtonPressesOncePerEntryAndNotDuringItsCoolDown) {
  auto& button = MakeButton<Button_Base>("Button");
  int clicks = 0;
  button.onClick().Add(nullptr, "count", [&] { ++clicks; });
  world.Frame();
  EXPECT_FLOAT_EQ(button.GetCoolDownf(), 1.0f);

  MoveTo(*finger, kInside);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.m_IsCollDown);
  // Twice the cool-down, with the finger still inside: the end of the cool-down alone must not
  // cause a press.
  Run(2.0f);
  EXPECT_EQ(clicks, 1) << "a resting hand presses once";
  EXPECT_FALSE(button.m_IsCollDown);

  MoveTo(*finger, kOutside);
  MoveTo(*finger, kInside);
  EXPECT_EQ(clicks, 2) << "leaving and coming back after the cool-down presses again";
  // The finger comes back about 0.54 s after the second press, counting the two moves, so the
  // cool-down of 1 s is still running.
  Run(0.3f);
  MoveTo(*finger, kOutside);
  Run(0.2f);
  MoveTo(*finger, kInside);
  EXPECT_EQ(clicks, 2) << "cooling down";
  // Now about 1.54 s after that press. The cool-down is over and the hand is still inside, but the
  // entry itself was refused, so a new one is needed.
  Run(1.0f);
  EXPECT_EQ(clicks, 2) << "the touch during the cool-down is not taken up later";

  // Built like the finger except for the hand marker, so the marker alone decides the outcome.
  auto& other = MakeFinger("Sleeve", false);
  MoveTo(*finger, kOutside);
  // Long enough for any cool-down to end, so it cannot be what stops the sleeve from pressing.
  Run(1.2f);
  MoveTo(other, kInside);
  EXPECT_EQ(clicks, 2) << "only hand colliders press";
}

TEST_F(TouchFixture, CoolDownLastsItsSetLength) {
  auto& button = MakeButton<Button_Base>("Button");
  world.Frame();
  // Set after the button was enabled, because enabling puts the length back to 1 s, as the end of
  // this test shows.
  button.SetCoolDownf(0.5f);
  MoveTo(*finger, kInside);
  // 22 frames are 0.44 s and 4 more make 0.52 s, so the checks lie just before and just after the
  // end at 0.5 s.
  Run(0.44f);
  EXPECT_TRUE(button.m_IsCollDown);
  Run(0.08f);
  EXPECT_FALSE(button.m_IsCollDown);
  button.gameObject().SetActive(false);
  button.gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(button.GetCoolDownf(), 1.0f) << "enabling restores the default";
}

TEST_F(TouchFixture, WithoutCoolDownEachNewTouchPresses) {
  auto& button = MakeButton<Button_Base>("Button");
  int clicks = 0;
  button.onClick().Add(nullptr, "count", [&] { ++clicks; });
  world.Frame();
  // With no cool-down, leaving the box is the only thing that separates one press from the next.
  button.SetCoolDownf(0.0f);
  MoveTo(*finger, kInside);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.m_IsCollDown) << "a cool-down of 0 is over at once, not stuck";
  Run(0.5f);
  EXPECT_EQ(clicks, 1) << "the hand must still leave first";
  MoveTo(*finger, kOutside);
  MoveTo(*finger, kInside);
  EXPECT_EQ(clicks, 2);
}

// The vibration page's button with a follow-up press, gated by the selected vibrators.
class RumblerFixture : public TouchFixture {
 protected:
  void SetUp() override {
    // The base part must come first: it resets the session that holds the sensor table, and it
    // creates the finger.
    TouchFixture::SetUp();
    SetModules(AllModules(100, 100));
    state = &world.CreateObject("Status").AddComponent<KOVAGloveState>();
    panel = &world.CreateObject("VibratePage").AddComponent<VibratePanelScript>();
    // The button asks the panel and the panel is tied to the status object, so whether a touch
    // counts depends on the vibrators selected on the panel and on the sensor table written above.
    panel->mstate = state;
    rumbler = &MakeButton<RumblerButton>("Strong");
    image = &rumbler->gameObject().AddComponent<engine::UIImage>();
    rumbler->mImage = image;
    rumbler->ClickSprite = {"pressed"};
    rumbler->NoClickSprite = {"normal"};
    rumbler->mVibratePanelScript = panel;
    // Separate counters tell a first press from a follow-up press, which raises the other event.
    rumbler->onClick().Add(nullptr, "click", [this] { ++clicks; });
    rumbler->onOnAppendlick().Add(nullptr, "append", [this] { ++appends; });
    rumbler->gameObject().SetActive(false);  // enabling again shows the configured look
    rumbler->gameObject().SetActive(true);
    world.Frame();
  }
  void Touch() { MoveTo(*finger, kInside); }
  void Leave() { MoveTo(*finger, kOutside); }

  KOVAGloveState* state = nullptr;
  VibratePanelScript* panel = nullptr;
  RumblerButton* rumbler = nullptr;
  engine::UIImage* image = nullptr;
  int clicks = 0;
  int appends = 0;
};

TEST_F(RumblerFixture, IgnoresTouchesWhileNoAvailableVibratorIsSelected) {
  // Nothing is selected yet, so this first touch has to be ignored. Leaving afterwards makes the
  // later touch a new entry.
  Touch();
  Leave();
  panel->ClickRumbler2();  // selected, but vibrator 2 is offline
  auto modules = AllModules(100, 100);
  // Entry 13 is the module the second vibrator depends on; the other fifteen stay online, so this
  // one alone blocks the press.
  modules[13].online = 0;
  SetModules(modules);
  Touch();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->sprite.name, "normal");
}

TEST_F(RumblerFixture, FollowUpPressWithinThePressedPeriod) {
  panel->ClickRumbler1();
  // This button waits half a second instead of the base button's default of one.
  EXPECT_FLOAT_EQ(rumbler->GetCoolDownf(), 0.5f);
  Touch();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->sprite.name, "pressed");
  Leave();
  Run(0.2f);
  // Only about 0.24 s after the first touch, so it is neither a follow-up nor a new first press.
  Touch();
  EXPECT_EQ(appends, 0) << "a further touch needs half a second";
  Leave();
  // The wait is measured from the first touch. If the refused touch restarted it, the next one
  // would come too early to count.
  Run(0.25f);
  Touch();  // more than 0.5 s after the first touch
  EXPECT_EQ(appends, 1);
  EXPECT_EQ(clicks, 1);
  Leave();
  // Ends about 0.42 s after the follow-up, and the next wait at about 0.62 s, so the return to the
  // normal look at 0.5 s lies between the two checks.
  Run(0.4f);
  EXPECT_EQ(image->sprite.name, "pressed") << "half a second of pressed period after the append";
  Run(0.2f);
  EXPECT_EQ(image->sprite.name, "normal");
  EXPECT_FALSE(rumbler->m_IsCollDown);
  Touch();
  EXPECT_EQ(clicks, 2) << "a new first press";
}

TEST_F(TouchFixture, FingerSwitchWithoutHostLogsAndHidesItsParent) {
  // Created before the first frame, so that the message logged when the switch looks for its host
  // is captured.
  engine::LogCapture log;
  auto& parent = world.CreateObject("FingerSwitches");
  auto& object = world.CreateObject("FingerSwitch", &parent.transform());
  object.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
  object.AddComponent<KOVAChangeFingerState>();
  world.Frame();
  EXPECT_FALSE(parent.activeSelf());
  bool logged = false;
  // Only the name of the missing component is looked for, so the rest of the message can change
  // freely.
  for (const auto& t : log.texts(engine::LogLevel::kError))
    logged |= t.find("Kova_Thread_Behaviour") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(TouchFixture, FingerSwitchTogglesTheFixedModeOncePerTouch) {
  // The host has to exist before the switch runs for the first time; without one the switch hides
  // its parent, as the test above shows.
  auto& host = MakeHost(/*fingerFixed=*/false);

  auto& parent = world.CreateObject("FingerSwitches");
  auto& object = world.CreateObject("FingerSwitch", &parent.transform());
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.SetSize({0.1f, 0.1f, 0.1f});
  box.SetIsTrigger(true);
  auto& on = world.CreateObject("On", &object.transform());
  auto& off = world.CreateObject("Off", &object.transform());
  auto& fingerSwitch = object.AddComponent<KOVAChangeFingerState>();
  fingerSwitch.OnState = &on;
  fingerSwitch.OffState = &off;
  world.Frame();
  // Stops the test here on failure, since the later checks mean nothing if the switch cannot act.
  ASSERT_TRUE(fingerSwitch.isCanChangeFingerState);
  // The On object is visible while the fixed mode is off, and Off while it is on. The checks after
  // each touch rely on this reversed pairing.
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());

  MoveTo(*finger, kInside);
  EXPECT_TRUE(host.isEnableFingerFixed);
  EXPECT_FALSE(on.activeSelf());
  EXPECT_TRUE(off.activeSelf());
  KovaSimSettings settings{};
  // Reads the mode back from the simulator, which proves that the change went beyond the host's
  // own flag.
  kovaSim_GetSettings(&settings);
  EXPECT_EQ(settings.fingerAdbFixed, 1);
  Run(1.0f);
  EXPECT_TRUE(host.isEnableFingerFixed) << "resting inside toggles once";

  MoveTo(*finger, kOutside);
  MoveTo(*finger, kInside);
  EXPECT_FALSE(host.isEnableFingerFixed) << "a new touch toggles again";
  kovaSim_GetSettings(&settings);
  EXPECT_EQ(settings.fingerAdbFixed, 0);

  // A tap shorter than the half-second delay does not swallow the next touch.
  MoveTo(*finger, kOutside);
  MoveTo(*finger, kInside);
  EXPECT_TRUE(host.isEnableFingerFixed);
  MoveTo(*finger, kOutside);
  // The tap lasted a single frame. The second spent outside outlasts the half-second delay, so
  // anything the tap left behind would show as a missed toggle on the next touch.
  Run(1.0f);
  MoveTo(*finger, kInside);
  EXPECT_FALSE(host.isEnableFingerFixed);
}

TEST_F(TouchFixture, FingerOpenButtonGoesThroughTheHost) {
  auto& host = MakeHost(/*fingerFixed=*/true);
  auto& object = world.CreateObject("FingerOpenButton");
  // Inactive until the host and both looks are assigned, because enabling already shows the look
  // that matches the host's mode.
  object.SetActive(false);
  auto& on = world.CreateObject("On", &object.transform());
  auto& off = world.CreateObject("Off", &object.transform());
  auto& button = object.AddComponent<FingerOpenButton>();
  button.fingerSet = &host;
  button.On = &on;
  button.Off = &off;
  object.SetActive(true);
  EXPECT_FALSE(on.activeSelf()) << "fixed mode on: the Off look";
  EXPECT_TRUE(off.activeSelf());

  // Called directly, without gaze or radial, to check only the way through the host: its flag, the
  // two looks and the simulator's setting must all follow.
  button.ClickButton();
  EXPECT_FALSE(host.isEnableFingerFixed);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  KovaSimSettings settings{};
  kovaSim_GetSettings(&settings);
  EXPECT_EQ(settings.fingerAdbFixed, 0);
}

}  // namespace
