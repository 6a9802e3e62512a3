#pragma once
// The contact collider under one finger joint. Besides the base lists it counts, per item id,
// how many of its trigger contacts belong to that item.

#include <cstdint>
#include <map>

#include "engine/ref.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/message/kova_id_list.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Finger;

class Kova_Glove_Collider_Finger : public Kova_Glove_Interaction_Collider {
 public:
  // The collider object is moved by this much along its local y when it wakes (m).
  static constexpr float kWakeOffsetY = -0.004f;

  int32_t mBoneIndex = 0;  // 1..4
  Kova_Glove_Interaction_Finger_Type mFingerType = Kova_Glove_Interaction_Finger_Type::ENone;
  engine::Ref<Kova_Glove_Interaction_Finger> mFinger;
  Kova_Id_Counts m_TriggerCount;  // item id -> contacts of that item
  bool isAttributeSet = false;
  bool isSetLayer = false;

  void OnWake() override;
  void OnEnable() override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;

  void SetAttribute(int32_t boneIndex, Kova_Glove_Interaction_Finger_Type fingerType,
                    Kova_Glove_Interaction_Finger* finger);
  bool IsTriggerObject(int32_t objectId) const { return m_TriggerCount.count(objectId) > 0; }
  bool IsTriggerObjectById(int32_t ObjectId) const { return IsTriggerObject(ObjectId); }
  // On a thumb: the same hand's index fingertip is in trigger contact and its box overlaps
  // this collider's box.
  bool IsIndexColliderThumb() const;
};

}  // namespace Kova_Interaction_Core
