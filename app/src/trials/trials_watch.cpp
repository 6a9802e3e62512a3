// The trials' watch on the intended item, the rendered fingers and the events.
#include "trials/trials_watch.h"

#include <algorithm>
#include <cmath>

#include "app/scenes/interaction_names.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"

namespace kova_app {

using Kova_Interaction_Core::E_Object_State;
using Kova_Interaction_Core::EEventHandType;
using Kova_Interaction_Core::EHandType;

namespace {

// The walk starts at `t` itself, so a root counts as under itself. A missing rig holds nothing.
bool Under(const engine::Transform* t, const engine::GameObject* root) {
  if (root == nullptr) return false;
  for (; t != nullptr; t = t->parent()) {
    if (t == &root->transform()) return true;
  }
  return false;
}

// The item rides in the hand: under its interaction rig or its rendered rig.
bool InHand(const TableScene& scene, const engine::GameObject& item, EHandType hand) {
  // Any value but EHandLeft is taken as the right hand, so callers must first rule out other hand
  // types, as CheckEvents does.
  const KOVA::Hand side = hand == EHandType::EHandLeft ? KOVA::Hand::LEFT : KOVA::Hand::RIGHT;
  return Under(&item.transform(), scene.Hand(side).model.root.get()) ||
         Under(&item.transform(), scene.VisibleRig(side).model.root.get());
}

// The deepest of `points` inside the object's solid (box or sphere).
double DeepestIn(const engine::GameObject& o, const std::vector<glm::vec3>& points) {
  // Starts at zero, so points outside the solid add nothing and the result is never negative.
  double deepest = 0.0;
  const engine::Transform& t = o.transform();
  // Triggers are not solid and are passed over; an object whose box is a trigger can still be
  // measured by its sphere.
  if (const auto* box = o.GetComponent<engine::BoxCollider>();
      box != nullptr && !box->isTrigger()) {
    // The collider's offset is scaled, then rotated, then moved: an offset of 0.1 up at scale 2
    // puts the centre 0.2 along the object's own up axis.
    const glm::vec3 centre = t.position() + t.rotation() * (box->center() * t.lossyScale());
    const glm::vec3 size = box->size() * t.lossyScale();
    for (const glm::vec3& p : points) {
      deepest = std::max(deepest, DepthInBox(p, centre, t.rotation(), size));
    }
  } else if (const auto* ball = o.GetComponent<engine::SphereCollider>();
             ball != nullptr && !ball->isTrigger()) {
    const glm::vec3 s = t.lossyScale();
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.05 at scale
    // (1, 2, 1) becomes 0.1.
    const float radius = ball->radius() * std::max(s.x, std::max(s.y, s.z));
    const glm::vec3 centre = t.position() + t.rotation() * (ball->center() * s);
    for (const glm::vec3& p : points) {
      // A point 0.03 from the centre of a ball of radius 0.05 is 0.02 deep; outside the ball the
      // difference is negative and the maximum drops it.
      deepest = std::max(deepest, double(radius - glm::length(p - centre)));
    }
  }
  return deepest;
}

}  // namespace

void TrialWatch::AfterFrame(double time, const TableScene& scene,
                            const std::vector<TableEvent>& events) {
  // Another scene or a shorter list means the events started over, so the old index no longer
  // fits. Samples, depth and disagreements are kept.
  if (scene_ != &scene || events.size() < seen_) seen_ = 0;
  scene_ = &scene;
  Follow(time, scene);
  MeasureFingers(scene);
  CheckEvents(scene, events);
}

void TrialWatch::Follow(double time, const TableScene& scene) {
  const engine::GameObject* o = scene.ItemObject(item_);
  // No sample is taken while the item has no object, so At then answers with an older pose.
  if (o == nullptr) return;
  const auto* item = scene.Item(item_);
  samples_.push_back({time, o->transform().position(), o->transform().rotation(),
                      item != nullptr && item->state == E_Object_State::EStatic});
}

void TrialWatch::MeasureFingers(const TableScene& scene) {
  // The corners, face centres and centre of every rendered finger bone's box.
  std::vector<glm::vec3> points;
  for (KOVA::Hand side : {KOVA::Hand::LEFT, KOVA::Hand::RIGHT}) {
    for (const auto& finger : scene.VisibleRig(side).colliders) {
      for (const auto& bone : finger) {
        if (bone.get() == nullptr) continue;
        const engine::GameObject& o = bone->gameObject();
        const auto* box = o.GetComponent<engine::BoxCollider>();
        if (box == nullptr) continue;
        const engine::Transform& t = o.transform();
        const glm::vec3 half = 0.5f * box->size() * t.lossyScale();
        const glm::vec3 centre = t.position() + t.rotation() * (box->center() * t.lossyScale());
        for (int x = -1; x <= 1; ++x) {
          for (int y = -1; y <= 1; ++y) {
            for (int z = -1; z <= 1; ++z) {
              // Of the 27 grid points this keeps 15: 8 corners (no zeros), 6 face centres (two
              // zeros) and the centre (three).
              const int zeros = (x == 0) + (y == 0) + (z == 0);
              if (zeros == 1) continue;  // edge midpoints add little
              points.push_back(centre + t.rotation() * (half * glm::vec3(x, y, z)));
            }
          }
        }
      }
    }
  }
  if (points.empty()) return;
  for (const TableScene::Entry& e : scene.items) {
    // deepest_ is a maximum over all frames and both hands, in metres until penetrationMm converts
    // it.
    if (e.object.get() != nullptr) deepest_ = std::max(deepest_, DeepestIn(*e.object, points));
  }
  if (scene.table.get() != nullptr) deepest_ = std::max(deepest_, DeepestIn(*scene.table, points));
}

void TrialWatch::CheckEvents(const TableScene& scene, const std::vector<TableEvent>& events) {
  // The last grasp or release of each item and hand in this frame decides.
  for (size_t i = seen_; i < events.size(); ++i) {
    const TableEvent& e = events[i];
    // Item events, and hand events that name neither the left nor the right hand, cannot be tied
    // to one rig.
    if (!e.hand || (e.handType != EHandType::EHandLeft && e.handType != EHandType::EHandRight)) {
      continue;
    }
    const bool grasp =
        e.type == int(EEventHandType::EPinch) || e.type == int(EEventHandType::ELift);
    const bool release =
        e.type == int(EEventHandType::ERelease) || e.type == int(EEventHandType::EThrow);
    if (!grasp && !release) continue;
    // The scene shows only the state after the frame. If a hand releases an item and pinches it
    // again within one frame, the release would look wrong, so just the pinch is checked.
    bool later = false;
    for (size_t k = i + 1; k < events.size(); ++k) {
      const TableEvent& n = events[k];
      later = later ||
              (n.hand && n.objectId == e.objectId && n.handType == e.handType &&
               (n.type == int(EEventHandType::EPinch) || n.type == int(EEventHandType::ELift) ||
                n.type == int(EEventHandType::ERelease) || n.type == int(EEventHandType::EThrow)));
    }
    if (later) continue;
    const engine::GameObject* o = scene.ItemObject(e.objectId);
    if (o == nullptr) continue;
    // A grasp must find the item under that hand's rigs and a release must not. Judge fails the
    // run on the first disagreement listed.
    const bool held = InHand(scene, *o, e.handType);
    if (grasp && !held) {
      disagreements_.push_back("a " + Describe(e) + " event while the " + ItemName(e.objectId) +
                               " is not in that hand");
    } else if (release && held) {
      disagreements_.push_back("a " + Describe(e) + " event while the " + ItemName(e.objectId) +
                               " stays in that hand");
    }
  }
  // Moved on only after the loop, so each event is checked in the frame it arrived in.
  seen_ = events.size();
}

std::optional<ItemSample> TrialWatch::At(double time) const {
  std::optional<ItemSample> found;
  for (const ItemSample& s : samples_) {
    // Relies on samples being added in time order. With samples at 0.1, 0.2 and 0.3, a time of
    // 0.25 gives the one at 0.2, and 0.2 itself gives the same.
    if (s.time > time) break;
    found = s;
  }
  return found;
}

std::optional<ItemSample> TrialWatch::last() const {
  if (samples_.empty()) return std::nullopt;
  return samples_.back();
}

}  // namespace kova_app
