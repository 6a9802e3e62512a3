#pragma once
// The visible hand's palm piece that keeps the palm's last positions.

#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/constants/kova_position_record.h"

namespace Kova_Interaction_Core {

class Kova_Hand_Palm_Move : public Kova_Glove_Interaction_Collider {
 public:
  Kova_Record mRecord;

  void OnUpdate() override;
  Kova_Record& GetKovaRecord() { return mRecord; }
  Kova_Position_Queue& GetRecord() { return mRecord.GetRecord(); }
};

}  // namespace Kova_Interaction_Core
