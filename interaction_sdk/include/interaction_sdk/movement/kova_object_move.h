#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/constants/kova_position_record.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace engine {
struct Collision;
}

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Item;
class Kova_Object_State_Manager;

// Speed of a throw released with too little recorded motion to estimate one (m/s).
inline constexpr float kFallbackThrowSpeed = 0.3998139f;

// Share of the engine's gravity a thrown object falls with.
inline constexpr float kThrowGravityFactor = 8.1f / 9.8f;
// The share in force: kThrowGravityFactor, or the whole of gravity with the steady grasp.
float ThrowGravityShare();

// Release velocity of a throw: the weighted average of the recorded movement over the recorded
// time (newest record weighs most), times ThrowSpeed; with fewer than two records, the fallback
// speed along the direction from `palm` to `anchor`. Records are oldest first.
glm::vec3 ThrowReleaseVelocity(const Kova_Position_Queue& records, const glm::vec3& palm,
                               const glm::vec3& anchor);
// Steady grasp's release velocity: the slope of a straight line fitted, by least squares, to the
// recorded positions of the last `window` seconds; nothing with fewer than three records in the
// window.
std::optional<glm::vec3> FittedReleaseVelocity(const Kova_Position_Queue& records, float window);
// The velocity at its newest sample of a held item's path: the slope there of a parabola fitted,
// by least squares, to the samples of the last `window` seconds (a straight line with only three
// of them); nothing with fewer than three.
std::optional<glm::vec3> HeldPathVelocity(const Kova_Held_Path& path, float window);
// The held item's mean velocity over the last `window` seconds of its path: the slope of a
// straight line fitted to them, which a window of a tremor's period or more averages out;
// nothing with fewer than three samples.
std::optional<glm::vec3> HeldPathDrift(const Kova_Held_Path& path, float window);

// Drives a full item while it is in the move state: a throw (velocity set every frame), a
// free flight (the physics moves it) or a slide on a plane, and asks for the static state when
// the object comes to rest. Owned by the item's move state; engine thread only.
class Kova_Object_Move {
 public:
  struct ObjectMoveData {
    glm::vec3 mDirection{0.f};  // x, z: horizontal velocity (m/s); y damped but unused
    float ySpeed = 0.f;         // vertical velocity (m/s)
    float y = 0.f;              // initial vertical velocity (m/s)
    float cd = 0.f;             // flight time so far (s)
  };

  Kova_Object_Move(Kova_Glove_Interaction_Item* item, Kova_Object_State_Manager* state);

  engine::Ref<Kova_Glove_Interaction_Item> mItem;
  Kova_Object_State_Manager* mState = nullptr;
  KovaObjectMoveType mMoveType = KovaObjectMoveType::ENone;
  std::optional<ObjectMoveData> mMoveData;
  float mAirFrictionRate = 0.f;     // fraction of the throw velocity lost per frame
  float mPlaneFrictionRate = 0.3f;  // kept with the air rate; no step reads it
  engine::Ref<engine::Transform> protectedTransform;
  bool IsProtectFly = false;
  bool mIsTouchSimpleObject = false;
  float mWaitTouchSimple = 0.3f;  // s of contact left before the object is put to rest

  void Start();
  void Update(float deltaTime);
  void FixUpdate(float deltaTime) { (void)deltaTime; }
  void StopMove();
  void SetMoveData(std::optional<ObjectMoveData> data) { mMoveData = data; }
  void SetAttribute(float AirFrictionRate, float PlaneFrictionRate);
  void SetFreeMove(engine::Transform* preted);
  void SetPlaneMove(const engine::Collision* collision);
  void CalculateThrowMove(const Kova_Position_Queue& records, engine::Transform* handPalm,
                          Kova_Glove_Interaction_Hand* hand);
  bool IsProtectionFly() const;
  void SetFlyPause() {}

 private:
  void ApplyProfile(bool air);
  void ThrowStep(float dt);
  void PlaneStep();
  void FreeStep(float dt);
  void ContactTiming(float dt);
  void ProtectionUpdate();
  void SendStatic();
};

}  // namespace Kova_Interaction_Core
