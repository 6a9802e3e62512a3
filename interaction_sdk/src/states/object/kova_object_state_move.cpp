/*
 * Passes the move state's start, update and stop on to a single Kova_Object_Move; Init builds it
 * and must run first, since the other methods use it without a null test.
 */
#include "interaction_sdk/states/object/kova_object_state_move.h"

#include "interaction_sdk/items/kova_glove_interaction_item.h"

namespace Kova_Interaction_Core {

void Kova_Object_State_Move::Init(Kova_Glove_Interaction_Item* itemObject,
                                  Kova_Object_State_Manager* state) {
  Kova_Object_State_Base::Init(itemObject, state);
  mMoveObject = std::make_unique<Kova_Object_Move>(itemObject, state);
  if (itemObject != nullptr) {
    // The friction rates are read from the item only here.
    mMoveObject->SetAttribute(itemObject->AirFrictionRate, itemObject->PlaneFrictionRate);
  }
}

void Kova_Object_State_Move::Start() {
  mMoveObject->Start();
}

void Kova_Object_State_Move::Update(float deltaTime) {
  mMoveObject->Update(deltaTime);
}

void Kova_Object_State_Move::End() {
  // Leaving the state also halts the movement.
  mMoveObject->StopMove();
}

void Kova_Object_State_Move::SetPlaneMove(const engine::Collision* collision) {
  mMoveObject->SetPlaneMove(collision);
}

}  // namespace Kova_Interaction_Core
