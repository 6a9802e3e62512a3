#pragma once
// The tuning constants, physics-layer names and small geometric helpers of the interaction
// layer. Angles in degrees, distances in metres, times in seconds. The members are plain
// statics that nothing assigns after start-up, so they read as constants; only the three
// boolean switches select other code paths.

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item_Base;

class Kova_Interaction_Const {
 public:
  Kova_Interaction_Const() = delete;

  static inline float PRECISION = 0.000001f;  // smallest frame time of the throw integration
  static inline float FingerPinchReleaseAngle = 140.0f;
  static inline float FingerPalmPinchAngle = 100.0f;
  static inline float FingerCollisionSaveTime = 0.4f;
  static inline float FingerFlyPinchAngle = 125.0f;
  static inline float PalmPinchFingerAngle = 120.0f;
  static inline float FingerClapFourMinAngle = -15.0f;
  static inline float FingerClapFourMaxAngle = 25.0f;
  static inline float FingerClapThreeMinAngle = -15.0f;
  static inline float FingerClapThreeMaxAngle = 13.0f;
  static inline float FingerClapTwoMinAngle = -15.0f;
  static inline float FingerClapTwoMaxAngle = 10.0f;
  static inline float FingerPinch2Release = 10.0f;
  static inline float FingerColliderPinchPauseTime = 0.6f;
  static inline float ThrowObjectProtectionDistance = 0.055f;  // m from the throwing palm
  static inline float ThrowSpeed = 1.0f;
  static inline float Clapcd = 0.6f;                  // s, shortest clap
  static inline float liftChangeMoveDistance = 0.2f;  // m, palm to object, ends a lift
  static inline float PokeProtectionCd = 0.5f;        // s between pokes
  static inline int32_t ObjectPinchRecordPositionCount = 10;
  static inline std::array<int32_t, 10> RecordPositionWeight{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  static inline float UIFingerIndexWeight = 135.0f;
  static inline float FlyLiftPalmAngle = 25.0f;
  static inline float PlaneFrictionRateConst = 0.3f;
  static inline bool IsUseVisibleHand = false;
  static inline bool TestModifyDistance = true;
  static inline bool TestMoveCode = true;
  static inline bool TestRemoveVishand = true;
  static inline std::string m_Path = "C:\\ProgramData\\Brennix\\kova_sdk";
  static inline std::string m_Name = "\\kova_interaction_object_move.xml";
  static inline std::string m_Name_1 = "\\kova_interaction_object_position.xml";

  // Layer numbers looked up by name at every call (-1 when the project has no such layer, which
  // never equals a real object's layer).
  static int PlaneLayer();             // "KovaPlane": tables and floors
  static int ObjectGrasp();            // "KovaObjectGrasp": graspable objects
  static int OtherFingerTailLayer();   // "KovaOtherFingerTail": fingertip colliders
  static int OtherFingerOtherLayer();  // "KovaOtherFingerOther": the other finger colliders
  static int ObjectTriggerLayer();     // "KovaObjectTrigger": item touch triggers

  // Angle in degrees at `mid` between the directions to `left` and `right` (world positions);
  // 0 when a direction is degenerate.
  static float GetAngle(const engine::Transform& leftTransform,
                        const engine::Transform& midTransform,
                        const engine::Transform& rightTransform);
  // Straight distance between the palm and the item; 0 when either is absent.
  static float GetDistance(const engine::Transform* palm,
                           const Kova_Glove_Interaction_Item_Base* ObjectItem);
  // Distance from the palm to the first surface a ray from the palm towards the item hits;
  // ContactIsSelf tells whether that surface is the item's (its own or a direct child's).
  // 0 when nothing, or something else, is hit.
  static float GetDistance(const engine::Transform* palm,
                           const Kova_Glove_Interaction_Item_Base* ObjectItem, bool& ContactIsSelf);
  // The world bounds of the two colliders overlap or touch on all three axes.
  static bool IsSurround(const engine::Collider& collider, const engine::Collider& colliderOther);
};

}  // namespace Kova_Interaction_Core
