#include "interaction_sdk/movement/kova_object_move.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "message_send.h"

namespace Kova_Interaction_Core {

namespace {
// Movement between the last two records below which a sliding object counts as stopped (m).
constexpr float kPlaneRestDelta = 0.001f;
// The same for a free-flying object, on each axis (m).
constexpr float kFreeRestDelta = 0.003f;
constexpr float kContactWait = 0.3f;  // s of contact with other objects before resting
}  // namespace

// Divides the weighted movement by the weighted time, so heavier records count more. With weights
// 1 and 2 and moves of 0.01 and 0.03 m, each over 0.01 s, V is 0.07 and T is 0.03, which gives
// about 2.33 m/s before ThrowSpeed. Weights are matched from the front of the queue, and records
// beyond the last weight are ignored.
glm::vec3 ThrowReleaseVelocity(const Kova_Position_Queue& records, const glm::vec3& palm,
                               const glm::vec3& anchor) {
  const auto& weights = Kova_Interaction_Const::RecordPositionWeight;
  float T = 0.f;
  glm::vec3 V{0.f};
  size_t i = 0;
  for (const auto& record : records) {
    if (i >= std::size(weights)) break;
    const float w = static_cast<float>(weights[i]);
    T += w * record.mIntervalTime;
    V += w * record.mMoveVector;
    ++i;
  }
  // Records of no total duration give no velocity (dividing would feed the physics infinities):
  // they are treated like too few records.
  if (records.size() >= 2 && T > 0.f) return V / T * Kova_Interaction_Const::ThrowSpeed;
  glm::vec3 d = anchor - palm;
  // Palm and anchor at the same place have no direction between them; the guard then yields a zero
  // velocity instead of dividing by zero.
  const float length = glm::length(d);
  d = length > 0.00001f ? d / length : glm::vec3{0.f};
  return d * kFallbackThrowSpeed;
}

float ThrowGravityShare() {
  // Steady grasp: the whole of gravity, so that a throw lands where a ballistic one would.
  return SteadyGrasp() ? 1.f : kThrowGravityFactor;
}

std::optional<glm::vec3> FittedReleaseVelocity(const Kova_Position_Queue& records, float window) {
  // Least squares of p(t) = a + b t over the records of the last `window` seconds, t going back
  // from the newest record (0) by the recorded intervals; b is the velocity.
  double n = 0.0, st = 0.0, stt = 0.0;
  glm::dvec3 sp{0.0}, stp{0.0};
  double age = 0.0;
  for (size_t i = records.size(); i-- > 0;) {
    if (age > double(window) + 1e-6) break;
    const double t = -age;
    const glm::dvec3 p(records[i].position);
    n += 1.0;
    st += t;
    stt += t * t;
    sp += p;
    stp += t * p;
    age += double(records[i].mIntervalTime);
  }
  const double d = n * stt - st * st;
  // Records of no spread in time (zero intervals) fit no velocity.
  if (n < 3.0 || d < 1e-12) return std::nullopt;
  return glm::vec3((n * stp - st * sp) / d);
}

namespace {
// The slope at the newest sample of a polynomial of `degree` (1 or 2) fitted by least squares
// to the held path's samples of the last `window` seconds; a straight line with only three.
std::optional<glm::vec3> FitHeldPath(const Kova_Held_Path& path, float window, int degree) {
  // Times from the newest sample (0) back; sums of t^k and of t^k p for the normal equations.
  double s[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  glm::dvec3 q[3] = {glm::dvec3(0.0), glm::dvec3(0.0), glm::dvec3(0.0)};
  if (path.size() == 0) return std::nullopt;
  const double newest = path.Newest(0).time;
  for (size_t i = 0; i < path.size(); ++i) {
    const Kova_Timed_Position& sample = path.Newest(i);
    const double t = sample.time - newest;
    if (-t > double(window) + 1e-6) break;
    double tk = 1.0;
    for (int k = 0; k < 5; ++k, tk *= t) {
      s[k] += tk;
      if (k < 3) q[k] += tk * glm::dvec3(sample.position);
    }
  }
  const double n = s[0];
  if (n < 3.0) return std::nullopt;
  if (degree < 2 || n < 4.0) {
    const double d = n * s[2] - s[1] * s[1];
    if (d < 1e-12) return std::nullopt;
    return glm::vec3((n * q[1] - s[1] * q[0]) / d);
  }
  // | s0 s1 s2 | |a|   |q0|
  // | s1 s2 s3 | |b| = |q1|   b by Cramer's rule.
  // | s2 s3 s4 | |c|   |q2|
  auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h,
                 double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  };
  const double d = det3(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]);
  if (std::abs(d) < 1e-18) return std::nullopt;
  glm::dvec3 b;
  for (int axis = 0; axis < 3; ++axis) {
    b[axis] = det3(s[0], q[0][axis], s[2], s[1], q[1][axis], s[3], s[2], q[2][axis], s[4]) / d;
  }
  return glm::vec3(b);
}
}  // namespace

std::optional<glm::vec3> HeldPathVelocity(const Kova_Held_Path& path, float window) {
  return FitHeldPath(path, window, 2);
}

std::optional<glm::vec3> HeldPathDrift(const Kova_Held_Path& path, float window) {
  return FitHeldPath(path, window, 1);
}

Kova_Object_Move::Kova_Object_Move(Kova_Glove_Interaction_Item* item,
                                   Kova_Object_State_Manager* state)
    : mItem(item), mState(state) {}

void Kova_Object_Move::Start() {
  mWaitTouchSimple = kContactWait;
}

// The protection flag is left as it is, which has no effect because IsProtectionFly also demands a
// throw or a free flight.
void Kova_Object_Move::StopMove() {
  mMoveData.reset();
  mMoveType = KovaObjectMoveType::ENone;
  mIsTouchSimpleObject = false;
}

void Kova_Object_Move::SetAttribute(float AirFrictionRate, float PlaneFrictionRate) {
  mAirFrictionRate = AirFrictionRate;
  mPlaneFrictionRate = PlaneFrictionRate;
}

// Makes the body dynamic and clears old locks before the profile freezes rotation, so the freeze
// is the last word. An item without a property component gets only the first two steps.
void Kova_Object_Move::ApplyProfile(bool air) {
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (item == nullptr) return;
  item->SetIsKinematic(false);
  item->CleanLock();
  auto* property = item->GetComponent<Kova_Object_Property>();
  if (property == nullptr) return;
  const auto& data = property->ObjectProperty;
  const auto& profile = air ? data.AirMoveProperty : data.PlaneMoveProperty;
  if (profile && profile->ConstraintsFreezeRotation) property->SetRotation(true, true, true);
}

// Sets no velocity of its own. Protection starts on and holds until the first ProtectionUpdate
// measures the real distance.
void Kova_Object_Move::SetFreeMove(engine::Transform* preted) {
  mMoveType = KovaObjectMoveType::EFree;
  protectedTransform = preted;
  IsProtectFly = true;
  ApplyProfile(true);
}

void Kova_Object_Move::SetPlaneMove(const engine::Collision* collision) {
  (void)collision;
  // A throw or a flight ends through rest detection or a landing, never by a push.
  if (mMoveType == KovaObjectMoveType::EThrowMove || mMoveType == KovaObjectMoveType::EFree) {
    return;
  }
  mMoveType = KovaObjectMoveType::EPlaneMove;
  ApplyProfile(false);
}

void Kova_Object_Move::CalculateThrowMove(const Kova_Position_Queue& records,
                                          engine::Transform* handPalm,
                                          Kova_Glove_Interaction_Hand* hand) {
  glm::vec3 palm{0.f};
  glm::vec3 anchor{0.f};
  if (hand != nullptr) {
    if (auto* p = hand->mPalm.get()) palm = p->transform().position();
    // Without a marker there is no fallback direction (rather than one towards the origin).
    auto* a = hand->MoveAnchor.get();
    anchor = a != nullptr ? a->position() : palm;
  }
  std::optional<glm::vec3> fitted;
  if (SteadyGrasp()) {
    if (Kova_Glove_Interaction_Item* item = mItem.get()) {
      fitted = HeldPathVelocity(item->mHeldPath, kThrowFitSeconds);
    }
    if (!fitted) fitted = FittedReleaseVelocity(records, kThrowFitSeconds);
  }
  const glm::vec3 velocity = fitted ? *fitted : ThrowReleaseVelocity(records, palm, anchor);
  ObjectMoveData data;
  data.mDirection = velocity;
  data.y = data.ySpeed = velocity.y;
  mMoveData = data;
  ApplyProfile(true);
  protectedTransform = handPalm;
  mMoveType = KovaObjectMoveType::EThrowMove;
  IsProtectFly = true;
}

bool Kova_Object_Move::IsProtectionFly() const {
  return (mMoveType == KovaObjectMoveType::EThrowMove || mMoveType == KovaObjectMoveType::EFree) &&
         IsProtectFly;
}

// Each stage tests the movement type again, since a rest message is dispatched at once and its
// receivers may change the movement before the next stage.
void Kova_Object_Move::Update(float deltaTime) {
  if (mMoveType == KovaObjectMoveType::EThrowMove) {
    ThrowStep(deltaTime);
    ProtectionUpdate();
    ContactTiming(deltaTime);
  }
  PlaneStep();
  if (mMoveType == KovaObjectMoveType::EFree) {
    FreeStep(deltaTime);
    ProtectionUpdate();
  }
}

void Kova_Object_Move::ThrowStep(float dt) {
  if (mMoveType != KovaObjectMoveType::EThrowMove || !mMoveData) return;
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (item == nullptr) return;
  ObjectMoveData& data = *mMoveData;
  data.cd += dt;
  const float b = 1.f - mAirFrictionRate;
  data.mDirection *= b;
  const float gravityY = engine::Physics::gravity(item->world()).y;
  data.ySpeed = (data.ySpeed + gravityY * ThrowGravityShare() * dt) * b;
  if (std::isnan(data.mDirection.x) || std::isnan(data.ySpeed) || std::isnan(data.mDirection.z)) {
    return;
  }
  if (!(dt > Kova_Interaction_Const::PRECISION)) return;
  if (auto* body = item->GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({data.mDirection.x, data.ySpeed, data.mDirection.z});
  }
}

// Compares the two newest records and waits for at least three. A shift of 0.0004 m in x and
// 0.0008 m in z counts as stopped, while 0.002 m in either does not.
void Kova_Object_Move::PlaneStep() {
  if (mMoveType != KovaObjectMoveType::EPlaneMove) return;
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (item == nullptr) return;
  const auto& records = item->mQueuePositionRecord;
  if (records.size() < 3) return;
  const glm::vec3 delta = records.back().position - records[records.size() - 2].position;
  // Only the horizontal motion counts: a slide ends when the object stops moving on the plane.
  if (std::abs(delta.x) < kPlaneRestDelta && std::abs(delta.z) < kPlaneRestDelta) SendStatic();
}

// Touching a plane, lasting contact with other objects, or near stillness on all three axes can
// each report rest, and more than one may do so in the same step. Unlike in a slide, vertical
// motion counts here.
void Kova_Object_Move::FreeStep(float dt) {
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (item == nullptr) return;
  if (item->isTouchPlane) SendStatic();
  ContactTiming(dt);
  const auto& records = item->mQueuePositionRecord;
  if (records.size() < 3) return;
  const glm::vec3 delta = records.back().position - records[records.size() - 2].position;
  if (std::abs(delta.x) < kFreeRestDelta && std::abs(delta.y) < kFreeRestDelta &&
      std::abs(delta.z) < kFreeRestDelta) {
    SendStatic();
  }
}

// The first step in contact only starts the wait. With dt at 0.125 the following steps leave
// 0.175, 0.05 and -0.075, so the third of them reports rest. Losing contact in between makes the
// next touch start again from the full wait, so brief bumps do not end a flight.
void Kova_Object_Move::ContactTiming(float dt) {
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (item == nullptr) return;
  const bool touching = item->IsInTouchSimpleObject() || item->IsInTouchItemObject() ||
                        item->IsInTouchIteOthermObject();
  if (!touching) {
    mIsTouchSimpleObject = false;
  } else if (mIsTouchSimpleObject) {
    mWaitTouchSimple -= dt;
    if (mWaitTouchSimple < 0.f) SendStatic();
  } else {
    mIsTouchSimpleObject = true;
    mWaitTouchSimple = kContactWait;
  }
}

// Measured afresh on each call, so protection also comes back if the item returns within the
// distance. Losing the transform or the item switches it off.
void Kova_Object_Move::ProtectionUpdate() {
  engine::Transform* from = protectedTransform.get();
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (from == nullptr || item == nullptr) {
    IsProtectFly = false;
    return;
  }
  IsProtectFly = glm::distance(from->position(), item->transform().position()) <
                 Kova_Interaction_Const::ThrowObjectProtectionDistance;
}

// Only announces the rest and changes nothing here. The hand argument is the left one whichever
// hand released the item, so receivers cannot learn the side from it.
void Kova_Object_Move::SendStatic() {
  Kova_Glove_Interaction_Item* item = mItem.get();
  if (item == nullptr) return;
  SendMessage(Kova_MessageKey::messageObjectStatic, item->idObject, EHandType::EHandLeft, false);
}

}  // namespace Kova_Interaction_Core
