// The trials' listener on the items and the reading of a throw's start.
#include "trials/trials_probe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/component.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/movement/kova_plane.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"

namespace kova_app {

using namespace Kova_Interaction_Core;

namespace {

// On an item: tells the probe of every contact that begins with one of the item's colliders.
class TrialContactListener : public engine::Component {
 public:
  // Both fields are filled in by AfterFrame just after the component is added; while probe is
  // null, contacts are dropped. The pointer is not owned, so the probe must outlive the contacts
  // of the items it listens to.
  TrialProbe* probe = nullptr;
  int32_t objectId = -1;

  void OnTriggerBegin(engine::Collider& other) override { Tell(other.gameObject(), false); }
  void OnCollisionBegin(const engine::Collision& collision) override {
    if (engine::GameObject* other = collision.gameObject.get()) Tell(*other, true);
  }

 private:
  void Tell(engine::GameObject& other, bool solid) {
    if (probe != nullptr) probe->Touched(world(), objectId, gameObject(), other, solid);
  }
};

// Contacts reported during a fixed step are stamped with the physics clock, others with the frame
// clock, so a contact's time is that of its step and not of the frame around it.
double StepTime(engine::World& world) {
  const engine::Time& t = world.time();
  return t.inFixedStep() ? t.fixedSinceStart() : t.sinceStart();
}

// The hand whose finger or palm collider sits on `o`; ENone for anything else.
EHandType HandOf(const TableScene& scene, const engine::GameObject& o) {
  // Colliders are matched by the identity of their game object, so a collider on a parent or child
  // of `o` does not count. Palms and finger colliders that are not there are skipped.
  for (const auto* rig : {&scene.leftHand, &scene.rightHand}) {
    const EHandType side = rig == &scene.leftHand ? EHandType::EHandLeft : EHandType::EHandRight;
    if (const auto* palm = rig->palm.get(); palm != nullptr && &palm->gameObject() == &o) {
      return side;
    }
    for (const auto& finger : rig->colliders) {
      for (const auto& c : finger) {
        if (c.get() != nullptr && &c->gameObject() == &o) return side;
      }
    }
  }
  return EHandType::ENone;
}

bool IsSupport(const engine::GameObject& o) {
  return o.GetComponent<Kova_Plane>() != nullptr ||
         o.layer() == Kova_Interaction_Const::PlaneLayer();
}

// The height of the item's centre as its solid rests on the table's top.
float LandingHeight(const Kova_Glove_Interaction_Item& item, const TableScene& scene) {
  // The result is the table's top plus the largest half height among the solid colliders: a top at
  // 0.75 and a half height of 0.05 give 0.80. Triggers are left out because they reach beyond the
  // body. The bounds are read at the moment of the throw, so a later turn of the item in flight
  // does not change the height.
  const engine::GameObject* table = scene.table.get();
  const auto* top = table != nullptr ? table->GetComponent<engine::Collider>() : nullptr;
  const float tableTop = top != nullptr ? top->bounds().max().y : kTableTop;
  float half = 0.0f;
  for (const engine::Collider* c : item.gameObject().GetComponents<engine::Collider>()) {
    if (!c->isTrigger()) half = std::max(half, c->bounds().extents.y);
  }
  return tableTop + half;
}

// An exact comparison without tolerance: the smallest change of a stored value counts as the hand
// moving.
bool SamePose(const KovaSimHandPose& a, const KovaSimHandPose& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Runs in two phases: until a throw is found it searches the items for one, afterwards it only
// follows that item's flight. New items get a listener in both. The scene's address is kept for
// Touched, so the scene must stay alive as long as contacts can arrive.
void TrialProbe::AfterFrame(engine::World& world, const TableScene& scene) {
  scene_ = &scene;
  for (const TableScene::Entry& e : scene.items) {
    engine::GameObject* o = e.object.get();
    // The check for an existing listener keeps this to one per item although it runs every frame;
    // a second one would record each contact twice.
    if (o == nullptr || o->GetComponent<TrialContactListener>() != nullptr) continue;
    auto& listener = o->AddComponent<TrialContactListener>();
    listener.probe = this;
    listener.objectId = e.id;
  }
  if (throwStart_) {
    FollowFlight(scene);
    return;
  }
  for (const TableScene::Entry& e : scene.items) {
    Kova_Glove_Interaction_Item* item = e.item.get();
    const auto* states = Kova_Object_State_Manager::Of(item);
    const Kova_Object_Move* move = states != nullptr ? states->GetMoveState() : nullptr;
    // Only an item driven by a throw move that already has its data counts; the first such item in
    // scene order is taken, and later throws are not recorded.
    if (move == nullptr || move->mMoveType != KovaObjectMoveType::EThrowMove || !move->mMoveData) {
      continue;
    }
    auto* body = item->GetComponent<engine::Rigidbody>();
    if (body == nullptr) continue;
    const auto& data = *move->mMoveData;
    ThrowStart s;
    s.time = world.time().sinceStart();
    s.position = item->transform().position();
    s.velocity = body->velocity();
    s.direction = data.mDirection;
    s.ySpeed = data.ySpeed;
    s.airFrictionRate = move->mAirFrictionRate;
    s.gravityFactor = Kova_Interaction_Core::ThrowGravityShare();
    s.gravity = engine::Physics::gravity(world);
    s.useGravity = body->useGravity();
    s.drag = body->drag();
    const engine::Time& t = world.time();
    s.frameSeconds = t.frameDeltaTime();
    s.fixedSeconds = t.fixedDeltaTime();
    // The frame time not yet covered by physics steps; the clamp keeps it at 0 when the fixed
    // clock is ahead.
    s.accumulated = std::max(0.0, t.sinceStart() - t.fixedSinceStart());
    // The estimate itself: the integrator may have damped it for the frames it already ran.
    const float keep = 1.f - s.airFrictionRate;
    const int frames = s.frameSeconds > 0.f ? int(std::lround(data.cd / s.frameSeconds)) : 0;
    // Dividing by the damping of all frames so far restores the starting speed. With a friction
    // rate of 0.02 and 3 frames, undo is 0.98 cubed, about 0.941, so an x of 2.0 becomes about
    // 2.125. Only x and z are divided. A rate of 1 or more would make the division meaningless, so
    // undo is then 1.
    const float undo = keep > 0.f ? std::pow(keep, float(frames)) : 1.f;
    s.releaseVelocity = {data.mDirection.x / undo, data.y, data.mDirection.z / undo};
    throwStart_ = s;
    thrownId_ = e.id;
    landingHeight_ = LandingHeight(*item, scene);
    // Gives FollowFlight its first "frame before"; without it the flight would not be followed.
    flying_ = s.position;
    return;
  }
}

void TrialProbe::FollowFlight(const TableScene& scene) {
  if (landed_ || !flying_) return;
  engine::GameObject* item = nullptr;
  for (const TableScene::Entry& e : scene.items) {
    if (e.id == thrownId_) item = e.object.get();
  }
  const engine::GameObject* table = scene.table.get();
  if (item == nullptr || table == nullptr) return;
  const glm::vec3 now = item->transform().position();
  const glm::vec3 was = *flying_;
  // Stored before the crossing test, so that the next frame compares with this one even when
  // nothing was crossed.
  flying_ = now;
  // Only a downward crossing counts. Being exactly at the height belongs to the side above, so
  // stopping there for a frame does not lose the crossing, and the divisor below is above zero.
  if (!(now.y < landingHeight_ && was.y >= landingHeight_)) return;
  // Where it crossed the height, between the two frames.
  const float share = (was.y - landingHeight_) / (was.y - now.y);
  // From 0.84 to 0.76 with a height of 0.80 the share is 0.5, so the point lies halfway between
  // the two positions.
  const glm::vec3 at = was + share * (now - was);
  const auto* top = table->GetComponent<engine::Collider>();
  const engine::Bounds b = top != nullptr ? top->bounds() : engine::Bounds{};
  const bool over =
      at.x >= b.min().x && at.x <= b.max().x && at.z >= b.min().z && at.z <= b.max().z;
  // Over the table the body's own contact tells the landing.
  if (!over) landed_ = glm::vec3(at.x, landingHeight_, at.z);
}

void TrialProbe::Touched(engine::World& world, int32_t objectId, engine::GameObject& item,
                         engine::GameObject& other, bool solid) {
  if (scene_ == nullptr) return;
  const EHandType hand = HandOf(*scene_, other);
  if (hand != EHandType::ENone) {
    // Every new touch is added, repeated ones too, in the order reported; FirstContact relies on
    // that order.
    contacts_.push_back({StepTime(world), objectId, hand});
    return;
  }
  // A landing is the item's body meeting the surface, not its larger trigger volumes.
  if (solid && throwStart_ && !landed_ && objectId == thrownId_ && IsSupport(other)) {
    // The landing is the item's own position at the contact, not the contact point. Once set it
    // stays, so later bounces do not move it.
    landed_ = item.transform().position();
  }
}

std::optional<double> TrialProbe::FirstContact(int32_t objectId, EHandType hand,
                                               double until) const {
  // The first match is the earliest because contacts are stored as they happen. A contact exactly
  // at `until` still counts.
  for (const TrialContact& c : contacts_) {
    if (c.objectId == objectId && c.hand == hand && c.time <= until) return c.time;
  }
  return std::nullopt;
}

double PathOpening(const kova_puppet::HandPath& path, double start) {
  const auto& keys = path.fingerKeys();
  double opening = kNever;
  double grasp = path.MarkTime("closed");
  if (grasp < 0.0) grasp = path.MarkTime("taken");
  if (grasp >= 0.0) {
    // The fingers begin to move at the earlier key of a differing pair. With the grasp at 1.0 and
    // keys at 1.0 closed, 1.4 closed and 1.6 open, the opening is 1.4, not 1.6. Pairs that start
    // before the grasp are the closing itself and are skipped.
    for (size_t i = 1; i < keys.size(); ++i) {
      if (keys[i - 1].time < grasp || SamePose(keys[i - 1].pose, keys[i].pose)) continue;
      opening = keys[i - 1].time;
      break;
    }
  }
  const double released = path.MarkTime("released");
  if (released >= 0.0) {
    double from = 0.0;
    // Finds the last key strictly before the release: keys at 0, 0.5 and 1.2 with a release at 1.2
    // give 0.5. Without an earlier key the step starts at 0.
    for (const auto& k : keys) {
      if (k.time < released) from = k.time;
    }
    opening = std::min(opening, from);
  }
  // kNever is passed on as it is, so that callers can compare with it; adding the start could
  // change it.
  return opening == kNever ? kNever : start + opening;
}

double PathClosingSeconds(const kova_puppet::HandPath& path) {
  for (const char* mark : {"closed", "taken", "lifted", "slapped", "press1"}) {
    const double t = path.MarkTime(mark);
    if (t >= 0.0) return t;
  }
  return kNoFigure;
}

}  // namespace kova_app
