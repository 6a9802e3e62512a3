#pragma once
// What a full item asks of its state machine (which owns the movement). The state module
// installs the factory; an item without a state machine makes no state changes and publishes
// no state events.

#include <memory>

#include "engine/physics/collision.h"
#include "engine/transform.h"
#include "interaction_sdk/constants/kova_position_record.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Collider_Palm;
class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Item;

class Kova_Object_State_Part {
 public:
  virtual ~Kova_Object_State_Part() = default;
  virtual void Update(float deltaTime) = 0;
  virtual void FixedUpdate(float deltaTime) = 0;
  // Whether Update and FixedUpdate would do nothing for as long as the item is not moved,
  // touched or changed: the item then lets its per-frame hooks rest.
  virtual bool Idle() const { return false; }
  virtual E_Object_State GetState() const = 0;
  virtual KovaObjectMoveType GetMoveType() const = 0;
  virtual void ChangeState(E_Object_State state, bool isForce) = 0;
  // Ends a throw, free flight or lift.
  virtual void StopThrowMove(bool value) = 0;
  // Per-state set-up the change operations do before or after switching.
  virtual void SetPinchHand(Kova_Glove_Interaction_Hand* hand) = 0;
  virtual void SetLiftHand(Kova_Glove_Interaction_Hand* hand) = 0;
  virtual void ResetPreTransform() = 0;
  virtual void SetStaticTouchObject(bool isTouchObject) = 0;
  virtual void StartFreeMove(engine::Transform* preted) = 0;
  virtual void StartPlaneMove(const engine::Collision* collision) = 0;
  // The throw from the item's records and the releasing palm.
  virtual void CalculateThrowMove(Kova_Position_Queue& records, Kova_Glove_Collider_Palm* handPalm,
                                  Kova_Glove_Interaction_Hand* hand) = 0;
};

using Kova_Object_State_Factory =
    std::unique_ptr<Kova_Object_State_Part> (*)(Kova_Glove_Interaction_Item& item);

}  // namespace Kova_Interaction_Core
