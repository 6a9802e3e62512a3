#pragma once
// A full interactive item: an object with a rigid body that hands pinch, clap, lift, poke and
// throw. It never changes state on its own: the full-object manager hears the interaction
// messages and calls the change operations below, which switch the state machine and publish
// the object event. Every frame it refreshes its plane contact and poke protection; every
// fixed step it records its position for throws.
//
// Engine thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/collision.h"
#include "engine/physics/contact_point.h"
#include "engine/physics/rigidbody.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/kova_position_record.h"
#include "interaction_sdk/items/kova_glove_interaction_item_base.h"
#include "interaction_sdk/items/kova_object_state_part.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Collider_Palm;
class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Item_Trigger;
class Kova_Object_Lift_Collider;
class Kova_Object_State_Manager;

class Kova_Glove_Interaction_Item : public Kova_Glove_Interaction_Item_Base {
 public:
  struct ContactPointClass {
    engine::ContactPoint contactPoint;
  };

  EObject_Type mObjectType = EObject_Type::ECommon;
  float AirFrictionRate = 0.0f;
  float PlaneFrictionRate = Kova_Interaction_Const::PlaneFrictionRateConst;
  engine::Ref<Kova_Glove_Interaction_Item_Trigger> trigger;  // not read
  std::unique_ptr<Kova_Object_State_Part> mstatemanager;
  engine::Ref<Kova_Object_Lift_Collider> mLifeCollider;
  bool isTouchPlane = false;
  Kova_Position_Queue mQueuePositionRecord;
  glm::vec3 prePositionRecord{0.0f};
  Kova_Held_Path mHeldPath;  // while pinched, with the steady grasp
  E_Object_State state = E_Object_State::EStatic;
  KovaObjectMoveType moveType = KovaObjectMoveType::ENone;
  bool IsPokeInLoop = false;
  float IsPokeProtectionCd = Kova_Interaction_Const::PokeProtectionCd;
  glm::vec3 originalPosition{0.0f};
  glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::optional<ContactPointClass> contactPointTemp;
  engine::RigidbodyConstraints preRotationConstraints = engine::RigidbodyConstraints::kNone;
  engine::RigidbodyConstraints prePositionConstraints = engine::RigidbodyConstraints::kNone;

  // Installed by the state module; used when an item wakes.
  static inline Kova_Object_State_Factory stateFactory = nullptr;
  // The interaction hand behind a visible finger or thumb collider on `object` (nullptr when
  // there is none); installed by the visible hand's module, which owns those colliders.
  static inline Kova_Glove_Interaction_Hand* (*visibleFingerHand)(engine::GameObject& object) =
      nullptr;

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;

  void SetIsKinematic(bool param);
  void CleanLock();
  void SetIsLockRotation(bool isLock);
  void SetIsLockPosition(bool isLock);
  void CleanRecord() {
    mQueuePositionRecord.clear();
    WakeParts();
  }
  // True without item colliders, or when a full item collider's trigger touches a plane.
  bool IsTouchPlane() const;
  bool IsTouchStaticObject(int32_t& ObjctID) const;
  bool IsInTouchSimpleObject() const;
  bool IsInTouchItemObject() const;
  bool IsInTouchIteOthermObject() const;
  void OnItemTriggerEnter(engine::Collider& collision);
  void CalculateThrowMove(Kova_Glove_Collider_Palm* handPalm, Kova_Glove_Interaction_Hand* hand);
  void NotifyPokeEvent(const engine::Collision& collision);
  void NotifyPokeEvent(engine::Collider& other);

  // The change operations the full-object manager calls.
  void changeFreeMove(engine::Transform* preted, EHandType handtype);
  void changePlaneMove(const engine::Collision* collision, EHandType handtype);
  void changeThrowMove(Kova_Glove_Interaction_Hand* hand);
  void changeClap(Kova_Glove_Interaction_Hand* hand);
  void changLift(Kova_Glove_Interaction_Hand* hand);
  void changePoke(EHandType handtype);
  void changePinch(Kova_Glove_Interaction_Hand* hand);
  void changeStatic(EHandType handtype, bool isResetTransform);
  void changestatic(EHandType handtype, bool isTouchObject, bool isForce);

  // Handler of messageObjectReset: back to the pose it had when last enabled, then falling.
  void Reset(std::string_view messageKey, const MessageParam& param1, const MessageParam& param2,
             const MessageParam& param3, const MessageParam& param4);

  engine::Rigidbody* Body() const { return GetComponent<engine::Rigidbody>(); }

  // An item at rest lets the per-frame hooks of its parts rest with its body (see QuietHooks):
  // the item's, its item colliders' and their triggers'. Whatever may give them work wakes
  // them all: a move of the object, a contact, a change of state, a message.
  void WakeParts() override;

 private:
  friend class Kova_Object_State_Manager;
  // Kova_Object_State_Manager::Of's answer for the machine it was taken from: asked for every
  // item every frame, it is worked out again only when mstatemanager changes.
  mutable const Kova_Object_State_Part* machineKey_ = nullptr;
  mutable Kova_Object_State_Manager* machine_ = nullptr;
  // The newest position records that repeat the last one (same place, same step): once the
  // whole queue does, a further record changes nothing.
  int stillRecords_ = 0;

  // Quiets the parts when every per-frame step would do nothing until something changes.
  void RestIfIdle();

  void Publish(EHandType handType, EEventObjectType event) const;
  // A poke by the hand behind a glove or visible finger collider.
  void PublishPoke(EHandType handType) const;
};

EHandType HandTypeOf(const Kova_Glove_Interaction_Hand* hand);

}  // namespace Kova_Interaction_Core
