#pragma once

#include <memory>

#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/states/object/kova_object_state_base.h"

namespace Kova_Interaction_Core {

// Moving: thrown, flying freely or sliding on a plane, driven by its integrator.
class Kova_Object_State_Move final : public Kova_Object_State_Base {
 public:
  std::unique_ptr<Kova_Object_Move> mMoveObject;

  Kova_Object_Move* Move() const { return mMoveObject.get(); }

  void Init(Kova_Glove_Interaction_Item* itemObject, Kova_Object_State_Manager* state) override;
  void Start() override;
  void Update(float deltaTime) override;
  void End() override;
  void SetPlaneMove(const engine::Collision* collision);
};
}  // namespace Kova_Interaction_Core
