/*
 * Carries an item on a palm. Start makes the body kinematic, parents the item to the palm, turns
 * its nearest box axis into line with the palm's up axis and seats it using half the box's
 * thickness. Update then watches the height: under steady grasp, once the item has risen clear of
 * where it rested, coming down on a support asks the manager to stop the lift. The hand has to be
 * set before Start, which reaches the palm through it, and End clears it again.
 */
#include "interaction_sdk/states/object/kova_object_state_fly_lift.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "message_send.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

namespace {
constexpr float kReleaseTilt = 40.f;  // degrees from facing up at which the palm drops it

// The sign of the direction is dropped because a box is as thick along X as along XContrary. Both
// Z directions take the default branch.
float AxisComponent(const glm::vec3& v, Kova_Object_State_Fly_Lift::ELift_Director d) {
  using D = Kova_Object_State_Fly_Lift::ELift_Director;
  switch (d) {
    case D::X:
    case D::XContrary:
      return v.x;
    case D::Y:
    case D::YContrary:
      return v.y;
    default:
      return v.z;
  }
}
}  // namespace

// Finds which of the six axis directions lies nearest the palm's up and writes to `q` the rotation
// that lines the two up. For an upright item on an upturned palm, `p` points down: au is 180 and
// the YContrary entry is 0, so that one is chosen and `q` stays unturned. Tilt the item by 10
// degrees and the entry becomes 10, giving a 10 degree turn. On a tie the earlier entry wins: Y,
// then X, then Z.
Kova_Object_State_Fly_Lift::ELift_Director Kova_Object_State_Fly_Lift::Rotation(
    const engine::Transform& other, const engine::Transform& objectItem, glm::quat& q) {
  const glm::vec3 p = other.up();
  const glm::vec3 up = objectItem.up();
  const glm::vec3 right = objectItem.right();
  const glm::vec3 forward = objectItem.forward();
  const float au = AngleBetween(p, up);
  const float ar = AngleBetween(p, right);
  const float af = AngleBetween(p, forward);
  const std::array<float, 6> values{au, 180.f - au, ar, 180.f - ar, af, 180.f - af};
  const std::array<glm::vec3, 6> directions{up, -up, right, -right, forward, -forward};
  const std::array<ELift_Director, 6> names{ELift_Director::Y, ELift_Director::YContrary,
                                            ELift_Director::X, ELift_Director::XContrary,
                                            ELift_Director::Z, ELift_Director::ZContrary};
  float smallest = values[0];
  for (float v : values) smallest = std::min(smallest, v);
  q = objectItem.rotation();
  for (size_t i = 0; i < values.size(); ++i) {
    // Exact comparison works here because `smallest` is a copy of one of these entries.
    if (values[i] != smallest) continue;
    const glm::vec3 axis = glm::cross(directions[i], p);
    const float length = glm::length(axis);
    // Already aligned: no turn (the axis of a zero turn is undefined).
    if (length > 1e-6f) {
      const glm::quat turn = glm::angleAxis(glm::radians(values[i]), axis / length);
      q = glm::normalize(turn * q);
    }
    return names[i];
  }
  return ELift_Director::Y;
}

void Kova_Object_State_Fly_Lift::Start() {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  Kova_Glove_Interaction_Hand* lifting = hand.get();
  if (item == nullptr) return;
  // Where it rested: the palm may take it from a little below and set it on itself.
  startHeight = item->transform().position().y;
  // The same state object serves later lifts, so a value left true would let a new lift end while
  // the item is still on its support.
  clearOfSupport = false;
  auto* body = item->GetComponent<engine::Rigidbody>();
  item->SetIsKinematic(true);
  if (body != nullptr) body->Sleep();
  Kova_Glove_Collider_Palm* palm = lifting != nullptr ? lifting->mPalm.get() : nullptr;
  if (palm != nullptr) item->transform().SetParent(&palm->transform(), true);
  if (body != nullptr) preConstraints = body->constraints();

  engine::BoxCollider* source = item->GetComponent<engine::BoxCollider>();
  if (source == nullptr) {
    // An item without a box of its own is measured by the box on its mLifeCollider. With neither,
    // it is parented but not turned or seated.
    if (auto* lift = item->mLifeCollider.get()) source = lift->GetComponent<engine::BoxCollider>();
  }
  if (source != nullptr && palm != nullptr) {
    glm::quat q;
    const ELift_Director d = Rotation(palm->transform(), source->transform(), q);
    item->transform().SetRotation(q);
    if (engine::Transform* child = palm->mChildCollider.get()) {
      auto* childBox = child->GetComponent<engine::BoxCollider>();
      const float h = 0.5f * AxisComponent(source->size(), d) *
                      AxisComponent(source->transform().localScale(), d);
      const float c = childBox != nullptr ? 0.5f * childBox->size().y * child->localScale().y : 0.f;
      glm::vec3 position = item->transform().position();
      const engine::Transform* parent = item->transform().parent();
      const float base = parent != nullptr ? parent->position().y : 0.f;
      // With the palm at height 1, h 0.05, c 0.01 and a child local y of -0.03, the item is placed
      // at 1 + 0.05 - 0.01 + 0.03 = 1.07.
      position.y = base + h - c - child->localPosition().y;
      item->transform().SetPosition(position);
    }
  }
  if (palm != nullptr) palm->OpenPhyCollider(true);
}

void Kova_Object_State_Fly_Lift::Update(float deltaTime) {
  (void)deltaTime;
  if (Kova_Glove_Interaction_Item* item = ObjectItem()) {
    // Coming back down does not clear this flag, so a small height over a support can be told
    // apart from a lift that has only just begun.
    if (item->transform().position().y > startHeight + kLiftClearance) clearOfSupport = true;
    // Steady grasp: set down on a support after being carried clear, the lift ends (the touch
    // that began it may have been reported before the support was listed).
    if (SteadyGrasp() && clearOfSupport && mState != nullptr &&
        HeightOverSupport(*item) < kLiftSetDownHeight) {
      // Stopping can end this state, so return without touching the lift again. The argument has
      // no effect on a lift, for which the manager sends false.
      mState->StopThrowMove(true);
      return;
    }
  }
  if (!Kova_Interaction_Const::TestMoveCode) IsRealse();
}

void Kova_Object_State_Fly_Lift::End() {
  hand.reset();
}

bool Kova_Object_State_Fly_Lift::IsRealse() {
  if (!Kova_Interaction_Const::TestMoveCode) return false;
  Kova_Glove_Interaction_Item* item = ObjectItem();
  Kova_Glove_Interaction_Hand* lifting = hand.get();
  Kova_Glove_Collider_Palm* palm = lifting != nullptr ? lifting->mPalm.get() : nullptr;
  if (item == nullptr || palm == nullptr) return false;
  const float dist = glm::distance(palm->transform().position(), item->transform().position());
  // The palm faces along its negative up axis, so 0 means facing straight up. At exactly 40
  // degrees the item is still held; at 41 it is let go even if it is close.
  const float tilt = AngleBetween(SceneUp(), -palm->transform().up());
  if (dist <= Kova_Interaction_Const::liftChangeMoveDistance && tilt <= kReleaseTilt) return false;

  if (auto* body = item->GetComponent<engine::Rigidbody>()) body->SetConstraints(preConstraints);
  palm->OpenPhyCollider(false);
  ReturnToManager(*item);
  if (item->mObjectType == EObject_Type::ECommon) {
    // Taken before the send: entering free flight ends this state and clears `hand`.
    const EHandType handType = HandTypeOf(lifting);
    const int32_t id = item->idObject;
    SendMessage(Kova_MessageKey::messageObjectFreeMove, id, handType, &palm->transform());
    KovaInteractionManager::DispenseMessageHandEvent(id, handType, EEventHandType::ERelease);
  }
  return true;
}

}  // namespace Kova_Interaction_Core
