/*
 * Finds the named moments of a table interaction and supplies the camera, caption and overlay that
 * show them. Start clears the state and names the step; Frame then runs once a frame, reads the
 * events added since its last call and compares positions and times with those it stored, so it
 * relies on frames coming in order. Framing, Caption and Annotate change nothing: they combine
 * what Frame has gathered with the scene passed to them. A grasp or release time of -1 means it
 * has not happened yet.
 */
#include "table_moments.h"

#include <algorithm>
#include <cstdio>

#include <glm/geometric.hpp>

#include "app/scenes/interaction_names.h"
#include "engine/game_object.h"
#include "engine/ui_image.h"
#include "hand_shape.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/ui/ray_collider.h"
#include "interaction_sdk/ui/ray_point.h"
#include "scenarios/table_run.h"

namespace kova_app {

using namespace Kova_Interaction_Core;

namespace {

constexpr float kReachDistance = 0.14f;  // m from the hand's centre to the item: reaching
constexpr double kCarryAfter = 0.5;      // s after the grasp: carrying
constexpr double kFlightAfter = 0.12;    // s after the release of a throw: in flight
constexpr engine::Color kPathColor{1.0f, 0.85f, 0.2f, 1.0f};
constexpr engine::Color kReleaseColor{0.3f, 1.0f, 0.5f, 1.0f};
constexpr engine::Color kLandingColor{1.0f, 0.35f, 0.3f, 1.0f};
constexpr engine::Color kRayColor{0.45f, 0.9f, 1.0f, 1.0f};

// The type number belongs to one of two enums and e.hand says which, so it is tested before the
// cast. A poke is known from the item's event, the other grasps from the hand's.
bool IsGrasp(const TableEvent& e) {
  if (e.hand) {
    const auto t = static_cast<EEventHandType>(e.type);
    return t == EEventHandType::EPinch || t == EEventHandType::ELift || t == EEventHandType::EClap;
  }
  return static_cast<EEventObjectType>(e.type) == EEventObjectType::EPoke;
}

// An item's event is no release here: the end of a poke only counts after its contact, so Frame
// checks that itself.
bool IsRelease(const TableEvent& e) {
  if (e.hand) {
    const auto t = static_cast<EEventHandType>(e.type);
    return t == EEventHandType::ERelease || t == EEventHandType::EThrow;
  }
  return false;
}

glm::vec3 Position(const engine::GameObject* object) {
  return object != nullptr ? object->transform().position() : glm::vec3(0.0f);
}

const RayPoint* RightRayPoint(const TableScene& scene) {
  const RayCollider* ray = scene.controls.rightRay.get();
  return ray != nullptr ? ray->rayPoint.get() : nullptr;
}

}  // namespace

// Assigning a new object resets every field, so a field added later needs only its initial value
// in the class. The event cursor returns to 0 too, so the events given to Frame must begin with
// this step's.
void TableMoments::Start(const std::string& interaction) {
  *this = TableMoments();
  interaction_ = interaction;
  item_ = TableRunItem(interaction, -1);
}

bool TableMoments::Once(const std::string& moment) {
  if (std::find(taken_.begin(), taken_.end(), moment) != taken_.end()) return false;
  taken_.push_back(moment);
  return true;
}

// Interactions not listed, and the empty name, belong to the left hand. A new right-handed one
// must be added here, or reaching and framing follow the other hand.
KOVA::Hand TableMoments::ActingHand() const {
  static const char* const kRight[] = {"clap", "poke", "gestures", "ray button"};
  return std::find(std::begin(kRight), std::end(kRight), interaction_) != std::end(kRight)
             ? KOVA::Hand::RIGHT
             : KOVA::Hand::LEFT;
}

std::optional<std::string> TableMoments::Frame(const engine::World& world, const TableScene& scene,
                                               const std::vector<TableEvent>& events) {
  if (interaction_.empty()) return std::nullopt;
  const double now = world.time().sinceStart();
  if (startedAt_ == 0) startedAt_ = now;
  std::optional<std::string> moment;
  // One moment a frame. Testing moment before Once leaves a name that loses out unmarked, so a
  // lasting condition gets its turn later: a ring first seen pointed at and already full gives
  // "pointing", "ring half full" and "ring full" on three successive frames.
  auto take = [&](const std::string& name) {
    if (!moment && Once(name)) moment = name;
  };

  if (interaction_ == "gestures") {
    const Kova_Glove_Interaction_Hand* hand = scene.Hand(ActingHand()).hand.get();
    const int g = hand != nullptr ? static_cast<int>(hand->GetRecognitionState()) : 0;
    if (g != gesture_ && g != 0 && hand != nullptr) take(GestureName(hand->GetRecognitionState()));
    gesture_ = g;
    return moment;
  }
  if (interaction_ == "ray button") {
    const RayPoint* marker = RightRayPoint(scene);
    const engine::UIImage* ring = marker != nullptr ? marker->m_Selection.get() : nullptr;
    const float fill = ring != nullptr ? ring->fillAmount() : 0.0f;
    if (marker != nullptr && marker->IsInButton) take("pointing");
    if (fill >= 0.5f) take("ring half full");
    if (fill >= 0.999f) take("ring full");
    return moment;
  }

  // The cursor outlives the call, so each event is handled once. The times stored are the frame's,
  // not the events' own, to be comparable with now below.
  for (; seenEvents_ < events.size(); ++seenEvents_) {
    const TableEvent& e = events[seenEvents_];
    // A poke's button comes back up: its release.
    const bool poked = graspAt_ >= 0 && !graspedByHand_ && !e.hand &&
                       static_cast<EEventObjectType>(e.type) == EEventObjectType::EStatic;
    if (graspAt_ < 0 && IsGrasp(e)) {
      graspAt_ = now;
      graspedByHand_ = e.hand;
      holding_ = e.hand && static_cast<EEventHandType>(e.type) != EEventHandType::EClap;
      grasping_ = e.handType;
      take(holding_ ? "grasp" : "contact");  // a clap's slap and a poke touch, they hold nothing
    } else if (graspAt_ >= 0 && e.hand && IsGrasp(e) && e.handType != grasping_) {
      // grasping_ stays the hand of the first grasp, so the same hand grasping again does not
      // count as a hand-over.
      take("hand-over");
    } else if (graspAt_ >= 0 && releaseAt_ < 0 && (IsRelease(e) || poked)) {
      // Only the first release counts, from whichever hand. The place is stored because the item
      // moves on while Framing and Annotate still need it.
      releaseAt_ = now;
      release_ = Position(scene.ItemObject(item_));
      take("release");
    }
  }
  const glm::vec3 item = Position(scene.ItemObject(item_));
  glm::vec3 hand(0.0f);
  const bool handShown = HandCentre(scene.VisibleRig(ActingHand()).model, hand);
  if (graspAt_ < 0 && handShown && glm::distance(hand, item) < kReachDistance) take("reaching");
  // After a grasp at 2.0 s this comes on the first frame from 2.5 s on, unless the item was
  // released before. A clap or a poke leaves holding_ false.
  if (holding_ && releaseAt_ < 0 && now - graspAt_ >= kCarryAfter) take("carrying");
  if (interaction_ == "throw" && graspAt_ >= 0) {
    // Added before the landing test below, so the path ends exactly at the landing point and stops
    // growing there.
    if (!landing_) path_.push_back(item);
    if (releaseAt_ >= 0 && now - releaseAt_ >= kFlightAfter) take("flight");
    // Landed: the first time the falling item stops going down.
    if (releaseAt_ >= 0 && !landing_) {
      // falling_ is still the previous frame's here. After the release, heights of 10, 5, 0 and 0
      // cm above the table top set it on the second frame, and the fourth, no lower than the
      // third, is the landing. The 0.1 mm tolerance absorbs jitter; the 10 cm limit rules out a
      // stop higher up.
      if (falling_ && item.y >= lastHeight_ - 1e-4f && item.y < kTableTop + 0.1f) {
        landing_ = item;
        take("landing");
      }
      falling_ = item.y < lastHeight_ - 1e-4f;
    }
    lastHeight_ = item.y;
  }
  return moment;
}

viewer::OrbitCamera TableMoments::Framing(const TableScene& scene) const {
  viewer::OrbitCamera camera;
  glm::vec3 hand(0.0f);
  const bool handShown = HandCentre(scene.VisibleRig(ActingHand()).model, hand);
  std::vector<glm::vec3> points;
  if (handShown) points.push_back(hand);
  if (const engine::GameObject* item = scene.ItemObject(item_)) {
    points.push_back(item->transform().position());
  }
  if (interaction_ == "throw") {
    if (release_) points.push_back(*release_);
    if (landing_) points.push_back(*landing_);
  }
  if (interaction_ == "ray button") {
    if (const RayPoint* marker = RightRayPoint(scene)) {
      points.push_back(marker->transform().position());
    }
  }
  if (points.empty()) points.push_back(kTableCentre);
  glm::vec3 low(points[0]), high(points[0]);
  for (const glm::vec3& p : points) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  camera.target = 0.5f * (low + high);
  if (interaction_ == "gestures" && handShown) {
    // Close on the hand from the front of its thumb's side, where a fist, a point and an OK
    // look different.
    camera.target = hand;
    camera.yawDegrees = ActingHand() == KOVA::Hand::RIGHT ? 315.0f : 45.0f;
    camera.pitchDegrees = 25.0f;
    camera.distance = 0.45f;
    return camera;
  }
  camera.yawDegrees = 200.0f;
  camera.pitchDegrees = 28.0f;
  // A box diagonal of 0.3 m gives 0.45 + 0.45 = 0.9 m. A single point gives 0.45, raised to 0.5,
  // and from about 0.77 m on the distance stays at 1.6.
  camera.distance = std::clamp(0.45f + 1.5f * glm::length(high - low), 0.5f, 1.6f);
  return camera;
}

// Gives three lines whatever is missing: an absent hand or item only shortens its line, and a hand
// without a state machine shows a dash.
std::vector<std::string> TableMoments::Caption(const TableScene& scene,
                                               const std::vector<TableEvent>& events,
                                               const std::string& moment) const {
  std::vector<std::string> lines{interaction_ + ": " + moment};
  // The acting hand first.
  std::string state;
  const KOVA::Hand acting = ActingHand();
  for (const KOVA::Hand side :
       {acting, acting == KOVA::Hand::LEFT ? KOVA::Hand::RIGHT : KOVA::Hand::LEFT}) {
    const Kova_Glove_Interaction_Hand* hand = scene.Hand(side).hand.get();
    if (hand == nullptr) continue;
    const auto* machine = Kova_Glove_Interaction_State::Of(hand);
    if (!state.empty()) state += "     ";
    state += std::string(side == KOVA::Hand::LEFT ? "left hand: " : "right hand: ") +
             (machine != nullptr ? HandStateName(machine->mState) : "-") + ", gesture " +
             GestureName(hand->GetRecognitionState());
  }
  lines.push_back(state);
  std::string item;
  if (const Kova_Glove_Interaction_Item* it = scene.Item(item_)) {
    item = std::string(ItemName(item_)) + ": " + ObjectStateName(it->state) + "     ";
  }
  if (events.empty()) {
    lines.push_back(item + "last event: none yet");
  } else {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", events.back().time);
    lines.push_back(item + "last event: " + Describe(events.back()) + "  at " + time);
  }
  return lines;
}

void TableMoments::Annotate(const TableScene& scene, viewer::DrawList& list) const {
  if (path_.size() > 1) list.AddPath(path_, kPathColor, 3.0f);
  if (release_) {
    list.AddPoint(*release_, kReleaseColor, 14.0f);
    list.AddLabel(*release_, "release", kReleaseColor);
  }
  if (landing_) {
    list.AddPoint(*landing_, kLandingColor, 14.0f);
    list.AddLabel(*landing_, "landing", kLandingColor);
  }
  if (interaction_ != "ray button") return;
  const RayCollider* ray = scene.controls.rightRay.get();
  const RayPoint* marker = RightRayPoint(scene);
  if (ray == nullptr || marker == nullptr || !marker->gameObject().activeInHierarchy()) return;
  const glm::vec3 at = marker->transform().position();
  list.AddLine(ray->transform().position(), at, kRayColor, 3.0f);
  const engine::UIImage* ring = marker->m_Selection.get();
  const float fill = ring != nullptr ? ring->fillAmount() : 0.0f;
  char text[32];
  std::snprintf(text, sizeof text, "ring %d %%", static_cast<int>(fill * 100.0f + 0.5f));
  list.AddLabel(at, text, kRayColor);
}

}  // namespace kova_app
