#pragma once

#include <deque>
#include <map>
#include <memory>

#include "engine/ref.h"
#include "interaction_sdk/constants/kova_position_record.h"
#include "interaction_sdk/items/kova_object_state_part.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/states/object/kova_object_state_base.h"

namespace engine {
struct Collision;
class Transform;
}  // namespace engine

namespace Kova_Interaction_Core {

class Kova_Glove_Collider_Palm;
class Kova_Glove_Interaction_Hand;
class Kova_Object_Move;
class Kova_Object_State_Static;
class Kova_Object_State_Pinch;
class Kova_Object_State_Clap;
class Kova_Object_State_Fly_Lift;
class Kova_Object_State_Move;

// Installs this state machine as the one every full item creates when it wakes (linking
// this module does it too).
void InstallItemStates();

// The state machine of one full item: resting, moving, pinched, clapped, lifted on a palm and
// pressed (buttons). Its states change only through the item's change operations, which the
// object manager calls on the interaction messages. Engine thread only.
class Kova_Object_State_Manager final : public Kova_Object_State_Part {
 public:
  static std::unique_ptr<Kova_Object_State_Manager> CreateState(
      Kova_Glove_Interaction_Item* objectItem);
  // Its item forgets it, so that a machine made later at the same address is looked at anew.
  ~Kova_Object_State_Manager() override;

  std::map<E_Object_State, std::unique_ptr<Kova_Object_State_Base>> mDicState;
  Kova_Object_State_Base* mCurrentState = nullptr;
  engine::Ref<Kova_Glove_Interaction_Item> mItem;
  E_Object_State mState = E_Object_State::EStatic;

  E_Object_State State() const { return mState; }

  // Creates the six states and starts in the static one without running its start hook.
  void init(Kova_Glove_Interaction_Item* objectItem);
  // A change to the current state happens only when forced (it then ends and restarts it).
  void ChangeState(E_Object_State state, bool iForce = false) override;
  Kova_Object_State_Base* GetState(E_Object_State state) const;
  Kova_Object_State_Static* GetStaticState() const;
  Kova_Object_State_Pinch* GetPinchState() const;
  Kova_Object_State_Clap* GetClapState() const;
  Kova_Object_State_Fly_Lift* GetFlyLiftState() const;
  // The move state's integrator, or nullptr.
  Kova_Object_Move* GetMoveState() const;
  // Ends a throw, a free flight or a lift by forcing the static state.
  void StopThrowMove(bool isTouchObject) override;
  void CalculateThrowMove(Kova_Position_Queue& records, Kova_Glove_Collider_Palm* handPalm,
                          Kova_Glove_Interaction_Hand* hand) override;
  void SetPlaneMove(const engine::Collision* collision);

  void Update(float deltaTime) override;
  void FixedUpdate(float deltaTime) override;
  bool Idle() const override;
  E_Object_State GetState() const override { return mState; }
  KovaObjectMoveType GetMoveType() const override;
  void SetPinchHand(Kova_Glove_Interaction_Hand* hand) override;
  void SetLiftHand(Kova_Glove_Interaction_Hand* hand) override;
  void ResetPreTransform() override;
  void SetStaticTouchObject(bool isTouchObject) override;
  void StartFreeMove(engine::Transform* preted) override;
  void StartPlaneMove(const engine::Collision* collision) override { SetPlaneMove(collision); }

  // The state machine of an item, or nullptr.
  static Kova_Object_State_Manager* Of(const Kova_Glove_Interaction_Item* item);

 private:
  // The move state of mDicState, taken when init fills it (only init does): its integrator is
  // asked for by every item every frame.
  Kova_Object_State_Move* moveState_ = nullptr;
};

}  // namespace Kova_Interaction_Core
