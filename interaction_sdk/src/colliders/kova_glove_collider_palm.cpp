/*
 * Records the palm's motion on every update, reports the items it touches, tests where an object
 * lies relative to the palm, and switches the palm's colliders. It relies on child order: child 0
 * is the anchor and child 1 the collider.
 */
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_palm.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"

namespace Kova_Interaction_Core {

void Kova_Glove_Collider_Palm::OnWake() {
  Kova_Glove_Interaction_Collider::OnWake();
  mAnchor = transform().GetChild(0);
  mChildCollider = transform().GetChild(1);
}

void Kova_Glove_Collider_Palm::OnUpdate() {
  mRecord.RecordPosition(world().deltaTime(), transform());
}

bool Kova_Glove_Collider_Palm::IsClap(Kova_Id_Result& collisions) const {
  collisions.reset();
  // True says only that a live trigger exists; whether item ids were found must be read from
  // collisions.
  if (!HasLiveTriggers()) return false;
  collisions = GetObjectIdByCollider(&m_Triggers);
  return true;
}

void Kova_Glove_Collider_Palm::FetchAnchor() {
  // Looks the anchor up on demand, so callers do not depend on OnWake having run.
  if (!mAnchor) mAnchor = transform().GetChild(0);
}

bool Kova_Glove_Collider_Palm::JudgeObjectHandInside(const engine::Transform& objectTransform) {
  FetchAnchor();
  engine::Transform* anchor = mAnchor.get();
  if (anchor == nullptr) return false;
  const glm::vec3 d = objectTransform.position() - anchor->position();
  const glm::vec3 n = -anchor->up();
  const float angle = AngleBetween(n, d);  // 0 when degenerate, which is outside the cone
  // The angle is measured from the anchor's down axis, with both limits excluded. An object
  // straight below gives 0 and fails, one equally far down and sideways gives 45 and passes, and
  // one level with the anchor gives 90 and fails.
  return angle > 30.0f && angle < 75.0f;
}

void Kova_Glove_Collider_Palm::OpenPhyCollider(bool open) {
  FetchAnchor();
  if (engine::Transform* anchor = mAnchor.get()) anchor->gameObject().SetActive(open);
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  Kova_Hand_Visible_Hand* visible = hand != nullptr ? hand->mVisibleHand.get() : nullptr;
  engine::Transform* palmNode = visible != nullptr ? visible->palm.get() : nullptr;
  Kova_Hand_Palm* palm = palmNode != nullptr ? palmNode->GetComponent<Kova_Hand_Palm>() : nullptr;
  // The visible palm's box gets the opposite setting of the anchor object.
  if (palm != nullptr) palm->OpenBoxCollider(!open);
}

}  // namespace Kova_Interaction_Core
