#pragma once
// The palm's contact collider. Child 0 is the anchor whose down direction is the grasp side;
// child 1 is the box a lifted object is placed on. It records its own path every frame for
// throws.

#include "engine/ref.h"
#include "engine/transform.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/constants/kova_position_record.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;

class Kova_Glove_Collider_Palm : public Kova_Glove_Interaction_Collider {
 public:
  engine::Ref<engine::Transform> mAnchor;  // child 0
  engine::Ref<Kova_Glove_Interaction_Hand> mHand;
  engine::Ref<engine::Transform> mChildCollider;  // child 1
  Kova_Record mRecord;
  bool isSetLayer = false;

  void OnWake() override;
  void OnUpdate() override;

  bool IsClap(Kova_Id_Result& collisions) const;
  // The object lies strictly between 30 and 75 degrees off the anchor's down direction.
  bool JudgeObjectHandInside(const engine::Transform& objectTransform);
  // open: the anchor object on and the visible palm's box off; the reverse otherwise.
  void OpenPhyCollider(bool open);
  Kova_Record& GetKovaRecord() { return mRecord; }
  Kova_Position_Queue& GetRecord() { return mRecord.GetRecord(); }
  static Kova_Id_Result GetObjectIdByCollider(const Kova_Trigger_List* colliders) {
    return Kova_Glove_Interaction_Finger::GetObjectIdByCollider(colliders);
  }

 private:
  void FetchAnchor();
};

}  // namespace Kova_Interaction_Core
