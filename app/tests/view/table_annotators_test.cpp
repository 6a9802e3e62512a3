// What the viewer adds to the table scene: the event trace's filter, the finger bends, and the
// colours of touching colliders and of item states.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "app/scenes/table_scene.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "kova_sim_control.h"
#include "table_annotators.h"

namespace {

using namespace Kova_Interaction_Core;
using kova_app::TableEvent;

// Checks what the table scene's annotators draw and print; the drawing is checked by counting
// coloured shapes in a draw list instead of rendering it. The event filter and the finger bends
// are tested through their own functions, the rest through MakeTableAnnotators. The fixture builds
// a scene that the annotators share by pointer, so a test changes a contact, a colour or a state
// in the scene and sees it in the next draw. The filter test here needs no scene: it runs
// EventLines over four hand-made events.
TEST(TableEventLines, FilterKeepsTheNewestMatchesInOrder) {
  std::vector<TableEvent> events;
  auto add = [&events](double time, TableEvent e) {
    e.time = time;
    events.push_back(e);
  };
  add(1.0, kova_app::HandEventOf(EEventHandType::EPinch, 2, EHandType::EHandLeft));
  add(2.0, kova_app::ObjectEventOf(EEventObjectType::EMove, 2, EHandType::EHandLeft));
  add(3.0, kova_app::HandEventOf(EEventHandType::ERelease, 2, EHandType::EHandRight));
  add(4.0, kova_app::HandEventOf(EEventHandType::EPinch, 3, EHandType::EHandRight));
  struct Case {
    const char* filter;
    size_t count;
    std::vector<double> times;  // of the lines shown, in order
  } cases[] = {
      {"", 10, {1.0, 2.0, 3.0, 4.0}},      {"", 2, {3.0, 4.0}},  // the newest, oldest first
      {"HAND", 10, {1.0, 2.0, 3.0, 4.0}},  // case-insensitive, anywhere in the line
      {"hand epinch", 10, {1.0, 4.0}},     // every word must match
      {"  eHandRight  epinch ", 1, {4.0}}, {"eclap", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("filter \"") + c.filter + "\" count " + std::to_string(c.count));
    const std::vector<std::string> lines = kova_app::EventLines(events, c.filter, c.count);
    ASSERT_EQ(lines.size(), c.times.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      // Finds the expected event by its time. A time that no event carries would dereference the
      // end iterator, so new cases must use times added above.
      const TableEvent& e = *std::find_if(
          events.begin(), events.end(), [&](const TableEvent& x) { return x.time == c.times[i]; });
      EXPECT_NE(lines[i].find(kova_app::Describe(e)), std::string::npos) << lines[i];
    }
  }
}

class TableAnnotators : public ::testing::Test {
 protected:
  void SetUp() override {
    kovaSim_Reset();
    kovaSim_SetAutoEventRate(0);
    kova_app::TableSceneOptions options;
    options.writeLog = false;
    scene_ = std::make_shared<kova_app::TableScene>(kova_app::BuildTableScene(world_, options));
    // Frames of no time: no physics step, so the hands, which overlap where they start, report no
    // contact however slowly the frames run.
    for (int i = 0; i < 3; ++i) world_.Frame(0.0f);
    annotators_ =
        kova_app::MakeTableAnnotators(scene_, std::make_shared<kova_app::EventTrace>(), true);
  }
  void TearDown() override { kovaSim_Reset(); }

  // Lines drawn in `color` by the scene annotators.
  size_t LinesIn(const engine::Color& color) {
    // A new list for each call, so the count is of one draw. Colours match exactly, and every line
    // of that colour counts whatever shape it belongs to, which is why the contact test compares
    // with counts taken before its change.
    viewer::DrawList list;
    for (const auto& a : annotators_.scene) a(world_, list);
    return std::count_if(list.lines().begin(), list.lines().end(),
                         [&](const viewer::DrawList::Line& l) { return l.color == color; });
  }

  engine::World world_;
  std::shared_ptr<kova_app::TableScene> scene_;
  viewer::Annotators annotators_;
};

TEST_F(TableAnnotators, AColliderWithAContactTurnsToTheTouchingColour) {
  Kova_Glove_Collider_Finger* tip = scene_->rightHand.Collider(1, 4);
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->m_Triggers.empty());
  const size_t touching = LinesIn(kova_app::kTouchingColor);
  const size_t free = LinesIn(kova_app::kFreeColliderColor);
  ASSERT_GT(free, 12u);
  engine::Collider* cube = scene_->ItemObject(kova_app::kCube5)->GetComponent<engine::Collider>();
  ASSERT_NE(cube, nullptr);
  // The contact is entered by hand, and no frame runs afterwards, so no physics step can change
  // it. The tip's box has 12 edges, which move from one colour's count to the other's.
  tip->m_Triggers.push_back(cube);
  EXPECT_EQ(LinesIn(kova_app::kTouchingColor), touching + 12);  // the fingertip's box
  EXPECT_EQ(LinesIn(kova_app::kFreeColliderColor), free - 12);
}

TEST_F(TableAnnotators, ContactCollidersAreBoxedOnlyWhenAsked) {
  for (const bool colliders : {false, true}) {
    annotators_ =
        kova_app::MakeTableAnnotators(scene_, std::make_shared<kova_app::EventTrace>(), colliders);
    EXPECT_EQ(LinesIn(kova_app::kFreeColliderColor) > 0, colliders) << colliders;
  }
}

TEST_F(TableAnnotators, BothHandsAreDrawnSolidInTheirGestureColour) {
  viewer::DrawList list;
  for (const auto& a : annotators_.scene) a(world_, list);
  // Three bones on each of five fingers, and the palm, per hand.
  EXPECT_EQ(list.capsules().size(), 30u);
  EXPECT_EQ(list.slabs().size(), 2u);
  // The two hands must differ in colour, or each count of 15 below would find all 30 capsules.
  scene_->rightVisible->ChangeColor(engine::colors::kRed);
  list.Clear();
  for (const auto& a : annotators_.scene) a(world_, list);
  for (const auto* hand : {scene_->leftVisible.get(), scene_->rightVisible.get()}) {
    const engine::Color colour = kova_app::HandColour(*hand);
    EXPECT_EQ(std::count_if(list.capsules().begin(), list.capsules().end(),
                            [&](const auto& c) { return c.color == colour; }),
              15);
    EXPECT_EQ(std::count_if(list.slabs().begin(), list.slabs().end(),
                            [&](const auto& s) { return s.color == colour; }),
              1);
  }
}

TEST_F(TableAnnotators, ItemsAreFramedInTheColourOfTheirState) {
  const engine::Color pinched = kova_app::ObjectStateColor(E_Object_State::EPinch);
  ASSERT_NE(pinched, kova_app::ObjectStateColor(E_Object_State::EStatic));
  EXPECT_EQ(LinesIn(pinched), 0u);
  // With no line of this colour before, the 12 after are the edges of one frame, the changed
  // cube's.
  scene_->Item(kova_app::kCube4)->state = E_Object_State::EPinch;
  EXPECT_EQ(LinesIn(pinched), 12u);
  // The panel is taken by its position, so reordering the panels breaks this. The line has to
  // match whole, leading spaces included.
  const std::vector<std::string> lines = annotators_.panels[1].lines(world_);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  1 cube 4 cm  EPinch"), lines.end());
}

TEST_F(TableAnnotators, BendsFollowTheFingerJoints) {
  Kova_Glove_Interaction_Finger* index = scene_->leftHand.fingers[1].get();
  ASSERT_NE(index, nullptr);
  const kova_app::FingerBends flat = kova_app::BendsOf(*index);
  // A bend is the angle at the joint: 180 degrees is a straight finger, and folding lowers it.
  EXPECT_NEAR(flat.joint2, 180.0f, 15.0f);
  EXPECT_NEAR(flat.joint3, 180.0f, 15.0f);
  // Fold joint 2 by 90 degrees about an axis across the finger.
  engine::Transform* j2 = index->Joint(2);
  const glm::vec3 along = glm::normalize(index->Joint(3)->position() - j2->position());
  // This axis needs a finger that does not point straight up, where the cross product is zero.
  const glm::vec3 across = glm::normalize(glm::cross(along, glm::vec3(0, 1, 0)));
  // Multiplying on the left turns the joint about a world axis. The rest of the finger goes along
  // rigidly, so joint 2 falls from about 180 to about 90 while joint 3 keeps its angle.
  j2->SetRotation(glm::angleAxis(glm::radians(90.0f), across) * j2->rotation());
  const kova_app::FingerBends bent = kova_app::BendsOf(*index);
  EXPECT_NEAR(bent.joint2, flat.joint2 - 90.0f, 2.0f);
  EXPECT_NEAR(bent.joint3, flat.joint3, 0.5f);
  EXPECT_LT(bent.pinch, flat.pinch - 30.0f);
}

}  // namespace
