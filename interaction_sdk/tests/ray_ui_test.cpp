// The finger ray over flat panels and the laser pointer, with real ray casts: the ring's fill
// speed from the finger's pointing weight, leaving one button for another, a far surface, and
// the pointer's events.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/renderer.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/ui/kova_ui_button.h"
#include "interaction_sdk/ui/laser_pointer.h"
#include "interaction_sdk/ui/ray_collider.h"
#include "interaction_sdk/ui/ray_line.h"
#include "interaction_sdk/ui/ray_point.h"

namespace {

using namespace Kova_Interaction_Core;

// Casts rays from a finger and from a laser pointer at thin panels and checks the marker, line,
// button colours and events that follow. A test places its panels, builds a finger bent to a
// chosen pointing weight, hands it to the ray and then steps the world. The ray looks along +x, so
// moving its object in y or z between frames is how it leaves one panel and meets another. Results
// are read only after a frame has run, apart from the line's starting length and the laser's
// switch.
const engine::Color kFace{1.f, 1.f, 1.f, 1.f};
// The colour a button takes while the ray is on it. The fixture does not set it, so it has to
// match the button's own default.
const engine::Color kStay{0.f, 1.f, 0.f, 1.f};

// The raw pointers below belong to objects in the current world and are set by Ray, so a test
// calls Ray before using the marker, the line or the ray object.
class RayScene : public ::testing::Test {
 protected:
  void SetUp() override { NewWorld(); }
  // Separate from SetUp so that a test can start again for each case. Replacing the world destroys
  // the old objects, and the stored pointers are stale until Ray runs again.
  void NewWorld() {
    world = std::make_unique<engine::World>();
    // All frame counts rest on this step: 50 frames are one second.
    world->SetFixedFrameTime(0.02f);
  }

  // A thin panel facing the ray at (x, 0, z); a button when `button`, else a bare surface.
  engine::GameObject& Panel(float x, float z, bool button) {
    engine::GameObject& o = world->CreateObject(button ? "Button" : "Surface");
    o.transform().SetPosition({x, 0.f, z});
    // 0.01 thick, so the face is 0.005 nearer than the centre and a panel at x = 1 is hit at
    // 0.995. It reaches 0.1 to each side, so panels 0.5 apart in z never share a ray.
    o.AddComponent<engine::BoxCollider>().SetSize({0.01f, 0.2f, 0.2f});
    o.AddComponent<engine::UIImage>().material.color = kFace;
    if (button) {
      o.AddComponent<KovaUIButton>();
    } else {
      o.AddComponent<KovaUIBase>();
    }
    return o;
  }

  // A finger whose joints 1, 2 and 4 make the angle that gives `weight` (0 .. 350).
  Kova_Glove_Interaction_Finger& PointingFinger(float weight) {
    const float w = Kova_Interaction_Const::UIFingerIndexWeight;
    // Maps the weight linearly onto the angle: 0 lies at the threshold w and 350 at 180 degrees, a
    // straight finger. A weight of 100 therefore sits 2/7 of the way from w to straight. Weight 0
    // uses a clearly bent 120 degrees instead of the threshold itself.
    const float degrees = weight <= 0.f ? 120.f : w + (180.f - w) * weight / 350.f;
    const float a = glm::radians(degrees);
    engine::GameObject& o = world->CreateObject("Finger");
    o.transform().SetPosition({0.f, -1.f, 0.f});
    // The second joint is the corner, at the origin. Seen from it the first joint lies along -x
    // and the last one at the angle a from that: 180 degrees puts the last at +0.03 on x, in line
    // with the others. The third is halfway along the same segment.
    const glm::vec3 joints[4] = {{-0.03f, 0.f, 0.f},
                                 {0.f, 0.f, 0.f},
                                 {-0.015f * std::cos(a), 0.015f * std::sin(a), 0.f},
                                 {-0.03f * std::cos(a), 0.03f * std::sin(a), 0.f}};
    std::vector<engine::Ref<engine::Transform>> nodes;
    for (const glm::vec3& p : joints) {
      engine::GameObject& j = world->CreateObject("Joint", &o.transform());
      j.transform().SetLocalPosition(p);
      nodes.emplace_back(&j.transform());
    }
    auto& finger = o.AddComponent<Kova_Glove_Interaction_Finger>();
    finger.SetEnabled(false);  // only its angles are read
    finger.AddChildNode(nodes);
    return finger;
  }

  // The ray at the origin along +x, with its line and marker (ring) below it.
  RayCollider& Ray(Kova_Glove_Interaction_Finger* finger) {
    engine::GameObject& o = world->CreateObject("Ray");
    // Kept inactive while it is built, so the ray wakes with its line, marker and finger already
    // in place.
    o.SetActive(false);
    engine::GameObject& line = world->CreateObject("RayLine", &o.transform());
    line.AddComponent<engine::Renderer>().mesh = "Cube";
    lineT = &line.transform();
    line.AddComponent<RayLine>();
    engine::GameObject& point = world->CreateObject("RayPoint", &o.transform());
    auto& ring = point.AddComponent<engine::UIImage>();
    ring.fillMethod = engine::UIImage::FillMethod::kRadial360;
    marker = &point.AddComponent<RayPoint>();
    marker->m_Selection = &ring;
    auto& ray = o.AddComponent<RayCollider>();
    ray.mFinger = finger;
    o.SetActive(true);
    rayObject = &o;
    return ray;
  }

  engine::Color Colour(engine::GameObject& o) {
    return o.GetComponent<engine::UIImage>()->material.color;
  }
  float Fill() { return marker->m_Selection->fillAmount(); }

  std::unique_ptr<engine::World> world;
  engine::GameObject* rayObject = nullptr;
  engine::Transform* lineT = nullptr;
  RayPoint* marker = nullptr;
};

// The two filling cases follow 200 / weight: 100 takes 2 s and 50 takes 4 s.
struct FillCase {
  float weight;
  double completesAt;  // s on the button, or < 0 for never
};

TEST_F(RayScene, TheRingFillsAsFastAsTheFingerPointsAndCompletesOncePerEntry) {
  for (const FillCase& c : {FillCase{100.f, 2.0}, FillCase{50.f, 4.0}, FillCase{0.f, -1.0}}) {
    SCOPED_TRACE(c.weight);
    // Each case gets its own world, so no panel, ray or fill is left over from the one before.
    NewWorld();
    engine::GameObject& button = Panel(1.f, 0.f, true);
    Kova_Glove_Interaction_Finger& finger = PointingFinger(c.weight);
    // Checks the geometry of the finger first, as the expected times mean nothing with a different
    // weight.
    ASSERT_NEAR(finger.GetUIAngleWeight(), c.weight, 0.01f);
    Ray(&finger);

    double completed = -1.0;
    int completions = 0;
    bool wasIn = false;
    // 300 frames are 6 s, enough for the slowest fill of 4 s and for a wrong second fill at weight
    // 100 to show up.
    for (int frame = 1; frame <= 300; ++frame) {
      world->Frame();
      if (frame == 1) {
        EXPECT_TRUE(marker->IsInButton);
        EXPECT_EQ(Colour(button), kStay);
      }
      // The ray does not move in this loop, so IsInButton turning false can only mean that the
      // fill completed.
      if (wasIn && !marker->IsInButton) {
        ++completions;
        completed = frame * 0.02;
        EXPECT_EQ(Colour(button), kFace) << "completion restores the colour";
        EXPECT_FLOAT_EQ(Fill(), 1.f);
      }
      wasIn = marker->IsInButton;
    }
    if (c.completesAt < 0) {
      EXPECT_EQ(completions, 0);
      EXPECT_FLOAT_EQ(Fill(), 0.f);
      continue;
    }
    EXPECT_EQ(completions, 1) << "no second fill while the ray stays";
    EXPECT_GE(completed, c.completesAt - 1e-6);
    // One frame of slack, because completion can only be noticed at the end of a frame.
    EXPECT_LE(completed, c.completesAt + 0.0201);

    // Off the panel and back: it fills from nothing again.
    rayObject->transform().SetPosition({0.f, 5.f, 0.f});
    world->Frame();
    // The search has to include inactive objects, as the marker's object is expected to be
    // switched off.
    EXPECT_FALSE(rayObject->GetComponentInChildren<RayPoint>(true)->gameObject().activeSelf());
    rayObject->transform().SetPosition({0.f, 0.f, 0.f});
    world->Frame();
    EXPECT_TRUE(marker->IsInButton);
    // A frame at weight 100 fills 0.02 / 2 = 0.01 of the ring, while the completed ring from
    // before would still read 1.
    EXPECT_LT(Fill(), 0.05f);
  }
}

TEST_F(RayScene, MovingFromOneButtonToAnotherLeavesTheFirstInTheSameFrame) {
  engine::GameObject& a = Panel(1.f, 0.f, true);
  engine::GameObject& b = Panel(1.f, 0.5f, true);
  Kova_Glove_Interaction_Finger& finger = PointingFinger(100.f);
  RayCollider& ray = Ray(&finger);
  world->RunFrames(10);
  ASSERT_EQ(Colour(a), kStay);
  // Ten frames make 0.2 s on the first button, so the single frame's 0.02 checked below can only
  // come from a fresh start.
  ASSERT_GT(marker->cd, 0.1f);

  rayObject->transform().SetPosition({0.f, 0.f, 0.5f});
  // One frame has to do both halves of the change: restore the first button and enter the second.
  world->Frame();
  EXPECT_EQ(Colour(a), kFace);
  EXPECT_EQ(Colour(b), kStay);
  EXPECT_EQ(marker->target.get(), &b.transform());
  EXPECT_TRUE(marker->IsInButton);
  EXPECT_NEAR(marker->cd, 0.02f, 1e-3f) << "one frame on the new button";
  EXPECT_EQ(ray.previousContact.get(), &b.transform());
  EXPECT_NEAR(marker->transform().position().z, 0.5f, 1e-4f);
}

// A tremor that takes the ray off the button's edge for a few frames. As written the button is
// left and its fill starts again; with the steady grasp it keeps its fill through a slip
// shorter than the grace time, and a longer stay off the button still leaves it.
class RaySlip : public RayScene, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Set before the scene is built, so the whole test runs under one setting.
    SetSteadyGrasp(GetParam());
    RayScene::SetUp();
  }
  // The setting is global and would otherwise carry over into the tests that run next.
  void TearDown() override { SetSteadyGrasp(false); }
  // The ray beside the button, on the panel behind it, for `frames` frames; then back.
  void SlipOff(int frames) {
    // Tests put their second panel at z = 0.5. The last frame here is already back on the button,
    // so one frame of contact is counted after the slip.
    rayObject->transform().SetPosition({0.f, 0.f, 0.5f});
    world->RunFrames(frames);
    rayObject->transform().SetPosition({0.f, 0.f, 0.f});
    world->Frame();
  }
};

TEST_P(RaySlip, AMomentOffTheEdgeRestartsTheFillOnlyAsWritten) {
  engine::GameObject& button = Panel(1.f, 0.f, true);
  // A bare surface behind and beside the button: the ray still hits something while it is off, but
  // nothing that can be entered as a button.
  Panel(1.1f, 0.5f, false);
  Kova_Glove_Interaction_Finger& finger = PointingFinger(100.f);
  Ray(&finger);
  world->RunFrames(25);
  ASSERT_NEAR(marker->cd, 0.5f, 1e-3f);

  // The conversion drops any fraction of a frame, and two frames fewer keep the slip and the
  // return inside the grace time.
  const int slip = int(kRayButtonGraceSeconds / 0.02f) - 2;  // frames, within the grace
  SlipOff(slip);
  // True under both settings, since the ray is back on the button. Only the time reached tells a
  // kept fill from a new one.
  EXPECT_TRUE(marker->IsInButton);
  if (!GetParam()) {
    EXPECT_NEAR(marker->cd, 0.02f, 1e-3f) << "entered afresh";
    return;
  }
  // 0.5 from before the slip plus 0.02 for the frame after it. Counting the frames off the button
  // would give more.
  EXPECT_NEAR(marker->cd, 0.52f, 1e-3f) << "the fill waited while the ray was off";
  EXPECT_EQ(Colour(button), kStay);

  // Off for longer than the grace time: the button is left and fills afresh on return.
  rayObject->transform().SetPosition({0.f, 0.f, 0.5f});
  // The extra frame makes up for the dropped fraction, so the stay off the button does outlast the
  // grace time.
  world->RunFrames(int(kRayButtonGraceSeconds / 0.02f) + 1);
  EXPECT_FALSE(marker->IsInButton);
  EXPECT_EQ(Colour(button), kFace);
  rayObject->transform().SetPosition({0.f, 0.f, 0.f});
  world->Frame();
  EXPECT_NEAR(marker->cd, 0.02f, 1e-3f);
}

// Expected under both settings: the grace time covers a slip onto something that is no button, and
// does not delay entering a different one.
TEST_P(RaySlip, AnotherButtonIsEnteredAtOnce) {
  engine::GameObject& a = Panel(1.f, 0.f, true);
  engine::GameObject& b = Panel(1.f, 0.5f, true);
  Kova_Glove_Interaction_Finger& finger = PointingFinger(100.f);
  Ray(&finger);
  world->RunFrames(10);
  rayObject->transform().SetPosition({0.f, 0.f, 0.5f});
  world->Frame();
  EXPECT_EQ(Colour(a), kFace);
  EXPECT_EQ(marker->target.get(), &b.transform());
}

// Runs each RaySlip test twice and names the runs by the setting, so a failure shows which
// behaviour broke.
INSTANTIATE_TEST_SUITE_P(Setting, RaySlip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Steady" : "AsWritten"; });

// One panel lies within the line's length of 100 and one beyond it, at 120. They are 3 apart in z,
// so each has its own ray.
TEST_F(RayScene, AFarSurfaceHidesTheMarkerAndKeepsTheLineLength) {
  Panel(1.f, 0.f, false);
  Panel(120.f, 3.f, false);
  Kova_Glove_Interaction_Finger& finger = PointingFinger(100.f);
  RayCollider& ray = Ray(&finger);
  EXPECT_FLOAT_EQ(lineT->localScale().x, 100.f) << "the line starts 100 long";
  world->Frame();
  EXPECT_TRUE(marker->gameObject().activeSelf());
  // The line ends at the panel's face, 1 - 0.005 = 0.995. Its centre is half of that, 0.4975, so
  // that it starts at the ray's origin.
  EXPECT_NEAR(lineT->localScale().x, 0.995f, 1e-4f);
  EXPECT_NEAR(lineT->localPosition().x, 0.4975f, 1e-4f);
  // The ray's own distance setting stays at 100 when the line is shortened to a hit.
  EXPECT_FLOAT_EQ(ray.dist, 100.f);

  rayObject->transform().SetPosition({0.f, 0.f, 3.f});
  world->Frame();
  // The hit is still recorded at 120 - 0.005, past the 100 limit. Only the drawing ignores it: the
  // marker is hidden and the line keeps its length from the near panel.
  EXPECT_NEAR(ray.hit.distance, 119.995f, 1e-3f);
  EXPECT_FALSE(marker->gameObject().activeSelf());
  EXPECT_NEAR(lineT->localScale().x, 0.995f, 1e-4f);

  rayObject->transform().SetPosition({0.f, 0.f, 9.f});  // nothing at all
  world->Frame();
  EXPECT_FALSE(marker->gameObject().activeSelf());
  EXPECT_NEAR(lineT->localScale().x, 0.995f, 1e-4f);
}

// Records a laser pointer's events.
struct PointerLog {
  std::vector<std::pair<char, engine::Transform*>> events;  // 'i', 'o', 's', 'c'
  // The handlers write through this log's address, so they go on filling this object and a copy
  // would get nothing.
  void Listen(LaserPointer& p) {
    p.PointerIn.Add(this, "in", [this](LaserPointer*, const PointerEventArgs& a) {
      events.push_back({'i', a.target.get()});
    });
    p.PointerOut.Add(this, "out", [this](LaserPointer*, const PointerEventArgs& a) {
      events.push_back({'o', a.target.get()});
    });
    p.PointerStay.Add(this, "stay", [this](LaserPointer*, const PointerEventArgs& a) {
      events.push_back({'s', a.target.get()});
    });
    p.PointerClick.Add(this, "click", [this](LaserPointer*, const PointerEventArgs& a) {
      events.push_back({'c', a.target.get()});
    });
  }
};

TEST_F(RayScene, LaserPointerEventsWithAStayEveryTenthFrame) {
  engine::GameObject& box = Panel(1.f, 0.f, false);
  engine::GameObject& o = world->CreateObject("Laser");
  auto& laser = o.AddComponent<LaserPointer>();
  PointerLog log;
  log.Listen(laser);
  // The box is already straight ahead, so the silence comes from the pointer being off and not
  // from a lack of targets.
  world->RunFrames(5);
  EXPECT_TRUE(log.events.empty()) << "hidden and silent until switched on";
  EXPECT_FALSE(laser.pointer->activeSelf());

  laser.SetState(true);
  std::vector<int> stayFrames;
  // 35 frames hold three stays, at 10, 20 and 30, and stop short of a fourth at 40.
  for (int frame = 1; frame <= 35; ++frame) {
    const size_t before = log.events.size();
    world->Frame();
    // Looks only at what this frame added, which is how an event without a time gets its frame
    // number.
    for (size_t i = before; i < log.events.size(); ++i) {
      if (log.events[i].first == 's') stayFrames.push_back(frame);
    }
  }
  EXPECT_THAT(stayFrames, ::testing::ElementsAre(10, 20, 30));
  // Entering the box comes before the first stay.
  EXPECT_EQ(log.events.front(), std::make_pair('i', &box.transform()));
  EXPECT_TRUE(laser.hitSphere->activeSelf());
  EXPECT_NEAR(laser.pointer->transform().localScale().x, 0.995f, 1e-4f);
  EXPECT_NEAR(laser.hitSphere->transform().position().x, 0.995f, 1e-4f);

  log.events.clear();
  // Sends the click for the box the pointer is on, so it has to come before the move away. The
  // next frame then reports leaving the box, which gives the order click, out.
  laser.StartRaycast();
  o.transform().SetPosition({0.f, 5.f, 0.f});
  world->Frame();
  EXPECT_FALSE(laser.hitSphere->activeSelf());
  // Unlike the finger's ray, the laser goes back to its full length of 100 when it hits nothing.
  EXPECT_FLOAT_EQ(laser.pointer->transform().localScale().x, 100.f);
  EXPECT_THAT(log.events, ::testing::ElementsAre(std::make_pair('c', &box.transform()),
                                                 std::make_pair('o', &box.transform())));

  laser.SetState(false);
  // Switching off hides the beam at once, without waiting for a frame.
  EXPECT_FALSE(laser.pointer->activeSelf());
}

}  // namespace
