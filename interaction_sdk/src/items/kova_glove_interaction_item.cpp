#include "interaction_sdk/items/kova_glove_interaction_item.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item_trigger.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/items/kova_item_registry.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace Kova_Interaction_Core {

using engine::RigidbodyConstraints;

EHandType HandTypeOf(const Kova_Glove_Interaction_Hand* hand) {
  if (hand == nullptr) return EHandType::ENone;
  return hand->HandType();
}

// A collider on the item itself wins, and the children are searched only when there is none. Each
// collider gets a reference back to this item. The state factory runs once the colliders are
// known.
void Kova_Glove_Interaction_Item::OnWake() {
  mLifeCollider = GetComponentInChildren<Kova_Object_Lift_Collider>();
  itemColliders.clear();
  if (auto* own = GetComponent<Kova_Interaction_Item_Collider>()) {
    itemColliders.emplace_back(own);
    own->itemObject = this;
    own->SetOrgColor();
  } else {
    for (auto* c : gameObject().GetComponentsInChildren<Kova_Interaction_Item_Collider>()) {
      itemColliders.emplace_back(c);
      c->itemObject = this;
    }
  }
  if (stateFactory != nullptr) mstatemanager = stateFactory(*this);
  isTouchPlane = false;
  mQueuePositionRecord.clear();
  // Starts the movement record at the present place, so that the first fixed step does not work
  // from an old position.
  prePositionRecord = transform().position();
  Kova_Glove_Interaction_Item_Base::OnWake();
}

// The start pose is taken anew on each enable, so Reset returns the item to where it was last
// enabled. The item moves under the registry's transform only if AddItem accepts it.
void Kova_Glove_Interaction_Item::OnEnable() {
  Kova_Glove_Interaction_Item_Base::OnEnable();
  originalPosition = transform().position();
  originalRotation = transform().rotation();
  if (Kova_Item_Registry* manager = Kova_Item_Registry::fullObjects) {
    if (manager->AddItem(idObject, *this)) transform().SetParent(&manager->ManagerTransform());
  }
  Kova_Interaction_Message::GetInstance().RegisterMessage(this, &Kova_Glove_Interaction_Item::Reset,
                                                          Kova_MessageKey::messageObjectReset);
}

// Undoes the registration made in OnEnable with the same method and key, so that a disabled item
// is no longer reset by message.
void Kova_Glove_Interaction_Item::OnDisable() {
  Kova_Interaction_Message::GetInstance().UnRegisterMessage(
      this, &Kova_Glove_Interaction_Item::Reset, Kova_MessageKey::messageObjectReset);
  Kova_Glove_Interaction_Item_Base::OnDisable();
}

// Puts the item back at its start pose, free of any hand. Buttons are left alone.
void Kova_Glove_Interaction_Item::Reset(std::string_view messageKey, const MessageParam&,
                                        const MessageParam&, const MessageParam&,
                                        const MessageParam&) {
  if (messageKey != Kova_MessageKey::messageObjectReset) return;
  if (mObjectType == EObject_Type::EButton) return;
  if (Kova_Item_Registry* manager = Kova_Item_Registry::fullObjects) {
    transform().SetParent(&manager->ManagerTransform());
  }
  // Comes after the change of parent, so an item still attached to a palm is first detached and
  // then placed.
  transform().SetPositionAndRotation(originalPosition, originalRotation);
  engine::Rigidbody* body = Body();
  if (body != nullptr) body->Sleep();
  // The hand in this message is a fixed value and does not tell which hand held the item.
  Kova_Interaction_Message::GetInstance().DispenseMessage(
      Kova_MessageKey::messageObjectFreeMove, idObject, EHandType::EHandLeft, MessageParam{});
  // Done after the message, so the body ends up non-kinematic even if a listener changed that
  // during the dispatch.
  if (body != nullptr) body->SetIsKinematic(false);
}

namespace {
Kova_Interaction_Item_Collider* FullCollider(
    const engine::Ref<Kova_Interaction_Item_Collider_Base>& ref) {
  Kova_Interaction_Item_Collider_Base* c = ref.get();
  return c != nullptr ? c->AsFullItemCollider() : nullptr;
}

bool AnyTriggerOnPlane(const std::vector<engine::Ref<Kova_Interaction_Item_Collider_Base>>& list) {
  for (const auto& ref : list) {
    Kova_Interaction_Item_Collider* c = FullCollider(ref);
    if (c == nullptr) continue;
    Kova_Glove_Interaction_Item_Trigger* t = c->trigger.get();
    if (t != nullptr && t->IsTrigger) return true;
  }
  return false;
}
}  // namespace

void Kova_Glove_Interaction_Item::OnUpdate() {
  const float dt = world().deltaTime();
  if (IsPokeInLoop) {
    IsPokeProtectionCd -= dt;
    if (IsPokeProtectionCd < 0.0f) IsPokeInLoop = false;
  } else {
    IsPokeProtectionCd = Kova_Interaction_Const::PokeProtectionCd;
  }
  if (mstatemanager) {
    state = mstatemanager->GetState();
    moveType = mstatemanager->GetMoveType();
  }
  isTouchPlane = AnyTriggerOnPlane(itemColliders);
  if (mstatemanager) mstatemanager->Update(dt);
  RestIfIdle();
}

void Kova_Glove_Interaction_Item::OnLateUpdate() {
  IsPokeInLoop = false;
  // After every Update, the hand that holds the item has moved it where this frame has it.
  if (state == E_Object_State::EPinch && SteadyGrasp()) {
    mHeldPath.Add(world().time().sinceStart(), transform().position());
  }
}

void Kova_Glove_Interaction_Item::OnFixedUpdate() {
  const float dt = world().deltaTime();
  const glm::vec3 position = transform().position();
  // Whether the record about to be added equals the newest one.
  const bool still = !mQueuePositionRecord.empty() &&
                     mQueuePositionRecord.back().position == position &&
                     mQueuePositionRecord.back().mMoveVector == position - prePositionRecord &&
                     mQueuePositionRecord.back().mIntervalTime == dt;
  stillRecords_ = still ? stillRecords_ + 1 : 0;
  AppendPositionRecord(mQueuePositionRecord, prePositionRecord, position, dt);
  if (mstatemanager) mstatemanager->FixedUpdate(dt);
}

void Kova_Glove_Interaction_Item::RestIfIdle() {
  if (IsPokeInLoop || IsPokeProtectionCd != Kova_Interaction_Const::PokeProtectionCd) return;
  // Every record in the queue is the one a step would add again.
  if (stillRecords_ < Kova_Interaction_Const::ObjectPinchRecordPositionCount) return;
  // The body first: an item resting but not yet asleep asks this every frame.
  engine::Rigidbody* body = Body();
  if (body == nullptr || !body->IsSleeping()) return;
  if (!mstatemanager || !mstatemanager->Idle() || state != mstatemanager->GetState() ||
      moveType != mstatemanager->GetMoveType()) {
    return;
  }
  QuietHooks(engine::kHookAllPerFrame);
  for (const auto& ref : itemColliders) {
    if (Kova_Interaction_Item_Collider* c = FullCollider(ref)) c->RestIfIdle();
  }
}

void Kova_Glove_Interaction_Item::WakeParts() {
  gameObject().WakeQuietComponents();
  for (const auto& ref : itemColliders) {
    if (Kova_Interaction_Item_Collider_Base* c = ref.get()) {
      c->WakeHooks();
      if (Kova_Interaction_Item_Collider* full = c->AsFullItemCollider()) {
        if (Kova_Glove_Interaction_Item_Trigger* t = full->trigger.get()) t->WakeHooks();
      }
    }
  }
}

void Kova_Glove_Interaction_Item::SetIsKinematic(bool param) {
  if (engine::Rigidbody* body = Body()) body->SetIsKinematic(param);
}

// The constraints saved by the two lock methods are kept, so a later unlock still brings them
// back.
void Kova_Glove_Interaction_Item::CleanLock() {
  if (engine::Rigidbody* body = Body()) body->SetConstraints(RigidbodyConstraints::kNone);
}

// Locking replaces the whole constraint set, so an earlier position freeze is lifted meanwhile,
// and unlocking restores what was saved. Calls must come in pairs: a second lock would save the
// frozen set itself. If both kinds of lock are nested, undo them in reverse order.
void Kova_Glove_Interaction_Item::SetIsLockRotation(bool isLock) {
  engine::Rigidbody* body = Body();
  if (body == nullptr) return;
  if (isLock) {
    preRotationConstraints = body->constraints();
    body->SetConstraints(RigidbodyConstraints::kFreezeRotation);
  } else {
    body->SetConstraints(preRotationConstraints);
  }
}

// Works like SetIsLockRotation but with its own saved set, so the two do not overwrite each
// other's copy.
void Kova_Glove_Interaction_Item::SetIsLockPosition(bool isLock) {
  engine::Rigidbody* body = Body();
  if (body == nullptr) return;
  if (isLock) {
    prePositionConstraints = body->constraints();
    body->SetConstraints(RigidbodyConstraints::kFreezePosition);
  } else {
    body->SetConstraints(prePositionConstraints);
  }
}

// An item without colliders counts as touching the plane here, while the isTouchPlane field is
// false for it.
bool Kova_Glove_Interaction_Item::IsTouchPlane() const {
  return itemColliders.empty() || AnyTriggerOnPlane(itemColliders);
}

bool Kova_Glove_Interaction_Item::IsTouchStaticObject(int32_t& ObjctID) const {
  ObjctID = kNoObjectId;
  const Kova_Item_Registry* manager = Kova_Item_Registry::fullObjects;
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider* c = FullCollider(ref);
    Kova_Glove_Interaction_Item_Trigger* t = c != nullptr ? c->trigger.get() : nullptr;
    if (t == nullptr || !t->IsTriggerObject || manager == nullptr) continue;
    auto* other = dynamic_cast<Kova_Glove_Interaction_Item*>(manager->GetItem(t->mTriggerObjectId));
    if (other == nullptr) continue;
    if (other->state == E_Object_State::EStatic || other->state == E_Object_State::EMove ||
        other->state == E_Object_State::EFlyLift) {
      ObjctID = other->idObject;
      return true;
    }
  }
  return false;
}

bool Kova_Glove_Interaction_Item::IsInTouchSimpleObject() const {
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider* c = FullCollider(ref);
    if (c != nullptr && c->isInCollisionSimple) return true;
  }
  return false;
}

bool Kova_Glove_Interaction_Item::IsInTouchItemObject() const {
  for (const auto& ref : itemColliders) {
    Kova_Interaction_Item_Collider* c = FullCollider(ref);
    if (c != nullptr && c->isInCollisionItem) return true;
  }
  return false;
}

// An entry may stay in the map with a count of zero, so the counts are tested rather than the size
// of the map.
bool Kova_Glove_Interaction_Item::IsInTouchIteOthermObject() const {
  for (const auto& [id, count] : otherColliderCount) {
    if (count > 0) return true;
  }
  return false;
}

// Ends a throw when a common item hits the plane or another item at rest. Contact with an item
// that is itself moving does not stop it.
void Kova_Glove_Interaction_Item::OnItemTriggerEnter(engine::Collider& collision) {
  if (mObjectType != EObject_Type::ECommon || !mstatemanager) return;
  engine::GameObject& other = collision.gameObject();
  const int layer = other.layer();
  if (layer == Kova_Interaction_Const::PlaneLayer()) {
    mstatemanager->StopThrowMove(true);
    return;
  }
  if (layer == Kova_Interaction_Const::ObjectGrasp()) {
    auto* item = other.GetComponent<Kova_Glove_Interaction_Item>();
    // The collider may sit on a child of the item, so the parent is tried too, one level up only.
    if (item == nullptr) {
      if (engine::Transform* parent = other.transform().parent()) {
        item = parent->gameObject().GetComponent<Kova_Glove_Interaction_Item>();
      }
    }
    if (item != nullptr && item->state == E_Object_State::EStatic) {
      mstatemanager->StopThrowMove(true);
    }
  }
}

// Only computes the motion: unlike changeThrowMove, it neither switches the state, clears the
// record nor publishes an event.
void Kova_Glove_Interaction_Item::CalculateThrowMove(Kova_Glove_Collider_Palm* handPalm,
                                                     Kova_Glove_Interaction_Hand* hand) {
  if (mstatemanager) mstatemanager->CalculateThrowMove(mQueuePositionRecord, handPalm, hand);
}

void Kova_Glove_Interaction_Item::Publish(EHandType handType, EEventObjectType event) const {
  KovaInteractionManager::DispenseMessageObjectEvent(idObject, mObjectType, handType, event);
}

// A poke is announced twice, once as an object event and once as a hand event, so listeners of
// either kind hear of it.
void Kova_Glove_Interaction_Item::PublishPoke(EHandType handType) const {
  Publish(handType, EEventObjectType::EPoke);
  KovaInteractionManager::DispenseMessageHandEvent(idObject, handType, EEventHandType::EPoke);
}

// For solid contacts: the visibleFingerHand callback turns the touching object into its hand.
// Without the callback or a hand, no event is sent.
void Kova_Glove_Interaction_Item::NotifyPokeEvent(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject.get();
  if (other == nullptr || visibleFingerHand == nullptr) return;
  if (Kova_Glove_Interaction_Hand* hand = visibleFingerHand(*other)) PublishPoke(hand->HandType());
}

// For sensing colliders: goes from the finger collider to its finger and on to the hand. A gap
// anywhere in that chain means no event.
void Kova_Glove_Interaction_Item::NotifyPokeEvent(engine::Collider& other) {
  auto* finger = other.gameObject().GetComponent<Kova_Glove_Collider_Finger>();
  Kova_Glove_Interaction_Finger* f = finger != nullptr ? finger->mFinger.get() : nullptr;
  Kova_Glove_Interaction_Hand* hand = f != nullptr ? f->mHand.get() : nullptr;
  if (hand != nullptr) PublishPoke(hand->HandType());
}

// The false given to ChangeState is its force flag, which changestatic lets callers set. The move
// is started after the state has been switched to EMove.
void Kova_Glove_Interaction_Item::changeFreeMove(engine::Transform* preted, EHandType handtype) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EMove, false);
  mstatemanager->StartFreeMove(preted);
  Publish(handtype, EEventObjectType::EMove);
}

void Kova_Glove_Interaction_Item::changePlaneMove(const engine::Collision* collision,
                                                  EHandType handtype) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EMove, false);
  mstatemanager->StartPlaneMove(collision);
  Publish(handtype, EEventObjectType::EMove);
}

// A null hand is allowed: the manager then gets no palm, and the event carries ENone.
void Kova_Glove_Interaction_Item::changeThrowMove(Kova_Glove_Interaction_Hand* hand) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EMove, false);
  Kova_Glove_Collider_Palm* palm = hand != nullptr ? hand->mPalm.get() : nullptr;
  mstatemanager->CalculateThrowMove(mQueuePositionRecord, palm, hand);
  // The record may be emptied only now, as the throw was just worked out from it. Clearing it also
  // keeps these positions out of the next throw.
  CleanRecord();
  Publish(HandTypeOf(hand), EEventObjectType::EMove);
}

void Kova_Glove_Interaction_Item::changeClap(Kova_Glove_Interaction_Hand* hand) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EClap, false);
  Publish(HandTypeOf(hand), EEventObjectType::EClap);
}

// The hand is handed over before the switch, so the lift state can find it on entry.
void Kova_Glove_Interaction_Item::changLift(Kova_Glove_Interaction_Hand* hand) {
  if (!mstatemanager) return;
  mstatemanager->SetLiftHand(hand);
  mstatemanager->ChangeState(E_Object_State::EFlyLift, false);
  Publish(HandTypeOf(hand), EEventObjectType::ELift);
}

void Kova_Glove_Interaction_Item::changePoke(EHandType handtype) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EPoke, false);
  Publish(handtype, EEventObjectType::EPoke);
}

// The reverse order of changLift: the pinch hand is set after the switch, so code run on entering
// the state cannot count on it. No event is published from here.
void Kova_Glove_Interaction_Item::changePinch(Kova_Glove_Interaction_Hand* hand) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EPinch, false);
  mstatemanager->SetPinchHand(hand);
}

// Differs from changestatic by one capital letter, so take care which is called. This one never
// forces the switch and can put back the manager's earlier transform.
void Kova_Glove_Interaction_Item::changeStatic(EHandType handtype, bool isResetTransform) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EStatic, false);
  if (isResetTransform) mstatemanager->ResetPreTransform();
  Publish(handtype, EEventObjectType::EStatic);
}

// This variant lets the caller force the switch and can mark the item as resting against another
// object. The mark is set after the switch, and passing false does not clear an earlier one.
void Kova_Glove_Interaction_Item::changestatic(EHandType handtype, bool isTouchObject,
                                               bool isForce) {
  if (!mstatemanager) return;
  mstatemanager->ChangeState(E_Object_State::EStatic, isForce);
  if (isTouchObject) mstatemanager->SetStaticTouchObject(true);
  Publish(handtype, EEventObjectType::EStatic);
}

}  // namespace Kova_Interaction_Core
