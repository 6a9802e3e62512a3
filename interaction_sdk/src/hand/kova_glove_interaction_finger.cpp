/*
 * Turns the four joints of one finger and the contact lists of its bone colliders into gesture
 * answers such as pinch, lift, clap, fist and flat. AddChildNode has to run first, because joints
 * and colliders are found by the numbers 1 to 4 given there. Some tests use only the finger's own
 * joint positions; lift and clap measure from the root of the visible hand and so need the hand to
 * be set. Pinch, lift and clap also hand back the ids of the touched items.
 */
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"

namespace Kova_Interaction_Core {

using Type = Kova_Glove_Interaction_Finger_Type;
using C = Kova_Interaction_Const;

// Brings angles above 90 degrees down by 180, so 170 becomes -10 while 30 stays 30. A window
// around 0 then accepts a direction and its opposite alike.
float Fold(float angle) {
  return angle > 90.0f ? angle - 180.0f : angle;
}

namespace {

// Both bounds are exclusive: 103 is not inside 93 to 103.
bool Inside(float v, float lo, float hi) {
  return lo < v && v < hi;
}

// An item on the collider's own object wins over one on its parent, and nothing higher up is
// searched.
template <class Item>
Item* ItemOnOrAbove(const engine::Collider& c) {
  engine::GameObject& o = c.gameObject();
  if (auto* item = o.GetComponent<Item>()) return item;
  if (engine::Transform* p = o.transform().parent()) return p->gameObject().GetComponent<Item>();
  return nullptr;
}

// A contact list with a live entry (see Kova_Glove_Interaction_Collider::HasLiveTrigger).
bool NonEmpty(const Kova_Trigger_List* l) {
  return l != nullptr && Kova_Glove_Interaction_Collider::HasLiveTrigger(*l);
}

}  // namespace

void Kova_Glove_Interaction_Finger::SetKovaHand(Kova_Glove_Interaction_Hand* hand) {
  mHand = hand;
}

engine::Transform* Kova_Glove_Interaction_Finger::Joint(int k) const {
  auto it = mChildNodes.find(k);
  return it == mChildNodes.end() ? nullptr : it->second.get();
}

const Kova_Trigger_List* Kova_Glove_Interaction_Finger::Contacts(int bone) const {
  auto it = mBoneCollider.find(bone);
  if (it == mBoneCollider.end()) return nullptr;
  Kova_Glove_Collider_Finger* c = it->second.get();
  return c != nullptr ? &c->m_Triggers : nullptr;
}

// A missing joint gives 0, which callers cannot tell from a measured angle.
float Kova_Glove_Interaction_Finger::Angle(int i, int j, int k) const {
  engine::Transform* a = Joint(i);
  engine::Transform* b = Joint(j);
  engine::Transform* c = Joint(k);
  if (a == nullptr || b == nullptr || c == nullptr) return 0.0f;
  return JointAngle(a->position(), b->position(), c->position());
}

// Gives nullopt where Angle gives 0. The lift windows contain 0, so a missing joint must not look
// like a measured angle in FoldTest.
std::optional<float> Kova_Glove_Interaction_Finger::RootAngle(int tip) const {
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  Kova_Hand_Visible_Hand* visible = hand != nullptr ? hand->mVisibleHand.get() : nullptr;
  engine::Transform* root = visible != nullptr ? visible->handTransform.get() : nullptr;
  engine::Transform* j1 = Joint(1);
  engine::Transform* t = Joint(tip);
  if (root == nullptr || j1 == nullptr || t == nullptr) return std::nullopt;
  return JointAngle(root->position(), j1->position(), t->position());
}

// A joint's number is its place in the list plus one, so the list must run from the base to the
// tip. An empty reference still takes its number, which keeps the later joints at theirs.
void Kova_Glove_Interaction_Finger::AddChildNode(
    const std::vector<engine::Ref<engine::Transform>>& childs) {
  mChildNodes.clear();
  for (size_t i = 0; i < childs.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    mChildNodes[index] = childs[i];
    if (engine::Transform* joint = childs[i].get()) AddBoneCollider(*joint, index);
  }
}

void Kova_Glove_Interaction_Finger::AddBoneCollider(engine::Transform& bone, int index) {
  // Contacts(1) is therefore null for a thumb, and the tests that use bone 1 pass over it.
  if (index == 1 && m_finger_type == Type::EThumb) return;
  for (int i = 0; i < bone.childCount(); ++i) {
    auto* c = bone.GetChild(i)->gameObject().GetComponent<Kova_Glove_Collider_Finger>();
    if (c == nullptr) continue;
    // The first child with a finger collider is taken and the link is made both ways: the map
    // leads to the collider, and the collider learns its finger, bone number and finger type.
    mBoneCollider[index] = c;
    c->mFinger = this;
    c->isAttributeSet = true;
    c->mBoneIndex = index;
    c->mFingerType = m_finger_type;
    return;
  }
}

void Kova_Glove_Interaction_Finger::OnUpdate() {
  // With any other number of joints the flags and angles keep their last values.
  if (mChildNodes.size() != 4) return;
  colliderAngle = Angle(1, 3, 4);
  isPinchRelease = colliderAngle > C::FingerPinchReleaseAngle;
  flyPinch = Angle(1, 3, 4);
  isFlyPinch = flyPinch < C::FingerFlyPinchAngle;
}

bool Kova_Glove_Interaction_Finger::IsFlyRunPinch() const {
  return Angle(1, 3, 4) < 140.0f;
}
bool Kova_Glove_Interaction_Finger::IsPinch2Finger() const {
  return Angle(1, 3, 4) < 140.0f;
}

// Lists each touched item once, in the order of the contacts. A null list, and contacts that lead
// to no item with an id, both give nullopt.
Kova_Id_Result Kova_Glove_Interaction_Finger::GetObjectIdByCollider(
    const Kova_Trigger_List* colliders) {
  if (colliders == nullptr) return std::nullopt;
  Kova_Id_List ids;
  for (const auto& ref : *colliders) {
    engine::Collider* c = ref.get();
    if (c == nullptr) continue;
    auto* item = ItemOnOrAbove<Kova_Glove_Interaction_Item_Base>(*c);
    if (item == nullptr || item->idObject == kNoObjectId) continue;
    if (std::find(ids.begin(), ids.end(), item->idObject) == ids.end())
      ids.push_back(item->idObject);
  }
  if (ids.empty()) return std::nullopt;
  return ids;
}

bool Kova_Glove_Interaction_Finger::IsPinchTrigger(Kova_Id_Result& collisionObjects) const {
  collisionObjects.reset();
  // This only logs. The pinch is still judged, with the contacts of the tip alone.
  if (mBoneCollider.find(3) == mBoneCollider.end()) {
    engine::Log::Error("nametemp = " + gameObject().name());
  }
  const float a = Angle(2, 3, 4);
  const float b = Angle(1, 2, 3);
  const float c = Angle(1, 3, 4);
  bool rejected = false;
  switch (m_finger_type) {
    case Type::EIndex:
      // A bend inside these windows bars the pinch even if the finger touches an item and passes
      // the 140 degree test: an index finger with a = 110 and b = 98 is rejected.
      rejected = Inside(a, 103, 123) && Inside(b, 93, 103);
      break;
    case Type::EMiddle:
      rejected = a > 100 && Inside(b, 75, 85);
      break;
    case Type::ERing:
      rejected = Inside(a, 100, 109) && Inside(b, 75, 85);
      break;
    default:
      break;
  }
  Kova_Id_Result tail = GetObjectIdByCollider(Contacts(4));
  Kova_Id_Result third = GetObjectIdByCollider(Contacts(3));
  if (!tail && !third) return false;
  if (tail && third) {
    // Ids of bone 3 follow those of the tip without repeats: {4, 7} and {7, 9} give {4, 7, 9}.
    for (int32_t id : *third) {
      if (std::find(tail->begin(), tail->end(), id) == tail->end()) tail->push_back(id);
    }
    collisionObjects = std::move(tail);
  } else {
    collisionObjects = tail ? std::move(tail) : std::move(third);
  }
  // The ids are already filled in, so false can come with a list: the finger touches an item but
  // is not bent as a pinch.
  return c < 140.0f && !rejected;
}

// The tip is asked first, and a live contact there on a bent finger is enough, even if it leads to
// no item id. Bone 3 counts only when its contacts yield an id.
bool Kova_Glove_Interaction_Finger::IsPinch2Trigger(Kova_Id_Result& collisionObjects) const {
  collisionObjects.reset();
  if (NonEmpty(Contacts(4)) && IsPinch2Finger()) {
    collisionObjects = GetObjectIdByCollider(Contacts(4));
    return true;
  }
  if (NonEmpty(Contacts(3))) {
    Kova_Id_Result ids = GetObjectIdByCollider(Contacts(3));
    if (ids && IsPinch2Finger()) {
      collisionObjects = std::move(ids);
      return true;
    }
  }
  return false;
}

// No angle is tested, so a straight finger passes too. True means a live tip contact and may come
// with nullopt.
bool Kova_Glove_Interaction_Finger::IsPinch2TailTrigger(Kova_Id_Result& collisionObjects) const {
  collisionObjects.reset();
  if (!NonEmpty(Contacts(4))) return false;
  collisionObjects = GetObjectIdByCollider(Contacts(4));
  return true;
}

bool Kova_Glove_Interaction_Finger::IsThumbColliderIndex() const {
  if (m_finger_type != Type::EThumb) return false;
  auto it = mBoneCollider.find(3);
  if (it == mBoneCollider.end() || !it->second) return false;
  return it->second->IsIndexColliderThumb();
}

// The three windows serve bones 3, 2 and 1 in that order, and each bone is judged by the root
// angle to the joint at its far end. True means a live contact with a fitting angle; out may still
// be nullopt if the contacts lead to no item.
bool Kova_Glove_Interaction_Finger::FoldTest(const FoldWindow windows[3],
                                             Kova_Id_Result& out) const {
  out.reset();
  bool marked = false;
  // Bone 3 (tip J4), then bone 2 (tip J3); a later bone's list replaces an earlier one.
  const int bones[2] = {3, 2};
  for (int k = 0; k < 2; ++k) {
    const int bone = bones[k];
    if (!NonEmpty(Contacts(bone))) continue;
    const std::optional<float> angle = RootAngle(bone + 1);
    if (angle && Inside(Fold(*angle), windows[k].min, windows[k].max)) {
      out = GetObjectIdByCollider(Contacts(bone));
      marked = true;
    }
  }
  // Bone 1 comes last and overrides the others: if bones 3 and 1 both match, out is what bone 1
  // yields alone.
  if (NonEmpty(Contacts(1))) {
    const std::optional<float> angle = RootAngle(2);
    if (angle && Inside(Fold(*angle), windows[2].min, windows[2].max)) {
      out = GetObjectIdByCollider(Contacts(1));
      return true;
    }
  }
  return marked;
}

bool Kova_Glove_Interaction_Finger::IsLift(Kova_Id_Result& collisions) const {
  // After folding, these windows accept root angles below 45 or above 135 degrees.
  const FoldWindow windows[3] = {{-45, 45}, {-45, 45}, {-45, 45}};
  return FoldTest(windows, collisions);
}

bool Kova_Glove_Interaction_Finger::IsClap(Kova_Id_Result& collisions) const {
  collisions.reset();
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  if (hand == nullptr || !hand->mVisibleHand) return false;
  const FoldWindow windows[3] = {{C::FingerClapFourMinAngle, C::FingerClapFourMaxAngle},
                                 {C::FingerClapThreeMinAngle, C::FingerClapThreeMaxAngle},
                                 {C::FingerClapTwoMinAngle, C::FingerClapTwoMaxAngle}};
  return FoldTest(windows, collisions);
}

// Both bends must lie within the finger's window, so bending too far fails just as too little
// does. An index finger at x = 100 and y = 115 is a fist; at x = 130 it is not.
bool Kova_Glove_Interaction_Finger::IsFingerFist() const {
  struct Window {
    float xMin, xMax, yMin, yMax;
  };
  Window w{};
  switch (m_finger_type) {
    case Type::EIndex:
      w = {80, 128, 100, 127};
      break;
    case Type::EMiddle:
      w = {68, 114, 95, 130};
      break;
    case Type::ERing:
      w = {70, 107, 95, 125};
      break;
    case Type::EPinky:
      w = {65, 100, 95, 126};
      break;
    default:
      return false;  // the thumb is never a fist
  }
  const float x = Angle(1, 2, 3);
  const float y = Angle(2, 3, 4);
  return Inside(x, w.xMin, w.xMax) && Inside(y, w.yMin, w.yMax);
}

bool Kova_Glove_Interaction_Finger::IsFingerPlane() const {
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  if (hand == nullptr || !hand->mVisibleHand) return false;
  // One nearly straight bend is enough; the other may be any angle.
  return Angle(2, 3, 4) >= 165.0f || Angle(1, 2, 3) >= 165.0f;
}

bool Kova_Glove_Interaction_Finger::IsFingerUITouch() const {
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  if (hand == nullptr || !hand->mVisibleHand) return false;
  return Angle(1, 2, 3) > C::UIFingerIndexWeight;
}

// Measures from the parent of joint 1 and leaves joint 1 itself out of the angle. A missing node
// gives false.
bool Kova_Glove_Interaction_Finger::IsTouchUi() const {
  engine::Transform* j1 = Joint(1);
  engine::Transform* base = j1 != nullptr ? j1->parent() : nullptr;
  engine::Transform* j2 = Joint(2);
  engine::Transform* j3 = Joint(3);
  if (base == nullptr || j2 == nullptr || j3 == nullptr) return false;
  return JointAngle(base->position(), j2->position(), j3->position()) < 90.0f;
}

float Kova_Glove_Interaction_Finger::GetUIAngleWeight() const {
  const float x = Angle(1, 2, 4);
  const float w = C::UIFingerIndexWeight;
  // Maps angles from w to 180 onto 0 to 350: at or below w the result is 0, halfway it is 175. The
  // limit w must stay under 180 to keep the divisor positive.
  return (std::max(x, w) - w) / (180.0f - w) * 100.0f / 10.0f * 35.0f;
}

int32_t Kova_Glove_Interaction_Finger::GetColliderObjectId() const {
  // Insertion-ordered counts, so ties go to the id entered first.
  std::vector<std::pair<int32_t, int>> counts;
  auto count = [&](const Kova_Trigger_List* list, bool raise) {
    if (list == nullptr) return;
    for (const auto& ref : *list) {
      engine::Collider* c = ref.get();
      if (c == nullptr) continue;
      auto* item = ItemOnOrAbove<Kova_Glove_Interaction_Item>(*c);
      if (item == nullptr || item->idObject == kNoObjectId) continue;
      auto it = std::find_if(counts.begin(), counts.end(),
                             [&](const auto& e) { return e.first == item->idObject; });
      if (it == counts.end()) {
        counts.emplace_back(item->idObject, 1);
      } else if (raise) {
        ++it->second;
      }
    }
  };
  // The tip is counted first and without raising, so several tip contacts on one item make one
  // vote, while the other bones add a vote per contact. Three tip contacts on item 5 give 1, two
  // contacts of bone 3 on item 8 give 2, and 8 wins.
  count(Contacts(4), false);
  count(Contacts(3), true);
  count(Contacts(2), true);
  count(Contacts(1), true);
  // The result stays 0 when no contact led to an item with an id.
  int32_t best = 0;
  int bestCount = 0;
  for (const auto& [id, n] : counts) {
    if (n > bestCount) {
      best = id;
      bestCount = n;
    }
  }
  return best;
}

bool Kova_Glove_Interaction_Finger::IsCollider() const {
  const int32_t id = GetColliderObjectId();
  for (int bone = 1; bone <= 4; ++bone) {
    auto it = mBoneCollider.find(bone);
    if (it != mBoneCollider.end() && it->second && it->second->IsTriggerObject(id)) return true;
  }
  return false;
}

glm::vec3 Kova_Glove_Interaction_Finger::GetTailPosition() const {
  engine::Transform* j4 = Joint(4);
  return j4 != nullptr ? j4->position() : glm::vec3(0.0f);
}

float Kova_Glove_Interaction_Finger::GetPinch2OneToFour() const {
  engine::Transform* j1 = Joint(1);
  if (j1 == nullptr) return 0.0f;
  const glm::vec3 e = j1->localEulerAngles();
  return m_finger_type == Type::EThumb ? e.x : e.z;
}

// True when the joint's present reading lies more than FingerPinch2Release below the angle passed
// in. The caller's angle must be about the same axis: x for a thumb, z for other fingers.
bool Kova_Glove_Interaction_Finger::IsPinch2Release(float angle) const {
  return C::FingerPinch2Release < angle - GetPinch2OneToFour();
}

// Without a hand or a current state the notice is dropped silently.
void Kova_Glove_Interaction_Finger::NotifyEnterPinchState() {
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  if (hand != nullptr && hand->mState) hand->mState->AddPinchCollider(*this);
}

void Kova_Glove_Interaction_Finger::NotifyEnterPinch2State() {
  Kova_Glove_Interaction_Hand* hand = mHand.get();
  if (hand != nullptr && hand->mState) hand->mState->AddPinch2Collider(*this);
}

}  // namespace Kova_Interaction_Core
