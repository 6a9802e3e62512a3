/*
 * Poses the rendered hand from the driven glove's bones and raises it when its fingers have sunk
 * into a supporting surface. Each pass copies the arm and hand poses, turns the finger joints,
 * then measures the depth and lifts. Registering sets a back link through which the glove hand
 * also calls FollowGloveHand() in its own update, so the pass can run twice in a frame. With the
 * bones present, each pass starts again from their positions, so lifts don't add up.
 */
#include "interaction_sdk/hand/kova_hand_visible_hand.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/renderer.h"
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_nail.h"
#include "interaction_sdk/hand/kova_hand_palm.h"
#include "interaction_sdk/hand/kova_hand_palm_move.h"
#include "interaction_sdk/hand/kova_hand_visible_finger.h"

namespace Kova_Interaction_Core {

namespace {
using F = Kova_Glove_Interaction_Finger_Type;
// The driven bones of each finger in HandBones: the thumb has three, the others four (the
// metacarpal first).
constexpr int kThumbBones[] = {2, 3, 4};
// Rows run index, middle, ring, pinky and must match longFingers in FollowGloveHand(). Entries 0
// and 1 of HandBones drive the arm and the hand, so finger bones start at 2.
constexpr int kFingerBones[4][4] = {
    {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};
// How far above a finger bone's lowest point the search for a support under it starts (m): a
// hand pressed deeper into the table than this is not stopped.
constexpr float kSupportReach = 0.08f;

// The corners of a box collider's lower half (those below its centre), in world space; the
// ones that can reach into a surface under it.
int LowerCorners(const engine::BoxCollider& box, glm::vec3 (&corners)[8]) {
  const engine::Transform& t = box.transform();
  const glm::vec3 half = 0.5f * box.size() * t.lossyScale();
  const glm::vec3 centre = t.position() + t.rotation() * (box.center() * t.lossyScale());
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the sign on each axis: i = 5 (binary 101) gives +x, -y, +z.
    const glm::vec3 corner =
        centre + t.rotation() * (half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    // Corners level with the centre count too. An upright box yields four, but one scaled to
    // nothing yields all eight, hence the array size.
    if (corner.y <= centre.y) corners[n++] = corner;
  }
  return n;
}
}  // namespace

// Looked up on each call and not cached; with no glove or no hand component it gives null, which
// the id queries below turn into kNoObjectId.
Kova_Glove_Interaction_Hand* Kova_Hand_Visible_Hand::GetHand() const {
  KOVA::KOVA_InertiaInstance* glove = mGlove_Hand.get();
  return glove != nullptr ? glove->GetComponent<Kova_Glove_Interaction_Hand>() : nullptr;
}

int32_t Kova_Hand_Visible_Hand::PinchObjectId() const {
  Kova_Glove_Interaction_Hand* hand = GetHand();
  return hand != nullptr ? hand->PinchObjectId() : kNoObjectId;
}
int32_t Kova_Hand_Visible_Hand::Pinch2ObjectId() const {
  Kova_Glove_Interaction_Hand* hand = GetHand();
  return hand != nullptr ? hand->Pinch2ObjectId() : kNoObjectId;
}
int32_t Kova_Hand_Visible_Hand::LiftObjectId() const {
  Kova_Glove_Interaction_Hand* hand = GetHand();
  return hand != nullptr ? hand->LiftObjectId() : kNoObjectId;
}

void Kova_Hand_Visible_Hand::Register() {
  if (Kova_Glove_Interaction_Hand* hand = GetHand()) hand->mVisibleHand = this;
}

void Kova_Hand_Visible_Hand::OnWake() {
  Register();
  if (auto* p = GetComponentInChildren<Kova_Hand_Palm>(true)) palm = &p->transform();
  if (auto* m = GetComponentInChildren<Kova_Hand_Palm_Move>(true)) palmMove = m;
  if (engine::Transform* render = renderTransform.get()) {
    if (auto* renderer = render->gameObject().GetComponent<engine::Renderer>()) {
      orgColor = renderer->material.color;
    }
  }
  // Must stay in the same order as types below, since one index pairs the two.
  const std::pair<engine::Ref<Kova_Hand_Visible_Finger>*, const JointList*> slots[] = {
      {&ThumbFinger, &m_ThumbFingerTransforms},
      {&IndexFinger, &m_IndexFingerTransforms},
      {&MiddleFinger, &m_MiddleFingerTransforms},
      {&RingFinger, &m_RingFingerTransforms},
      {&PinkyFinger, &m_PinkyFingerTransforms}};
  const F types[] = {F::EThumb, F::EIndex, F::EMiddle, F::ERing, F::EPinky};
  mFingers.clear();
  for (size_t i = 0; i < 5; ++i) {
    Kova_Hand_Visible_Finger* finger = slots[i].first->get();
    // A missing finger gets no map entry, so DepthInSupport() doesn't measure it.
    if (finger == nullptr) continue;
    mFingers[types[i]] = finger;
    finger->AddChildNode(*slots[i].second, this);
    finger->mHand = this;
  }
  NailColliderCount = 0;
}

void Kova_Hand_Visible_Hand::OnUpdate() {
  // Registering again each frame picks up a glove hand that couldn't be found on waking.
  Register();
  FollowGloveHand();
}

// Returns how far the deepest finger box corner lies below a surface on the plane layer, or 0 if
// none does. With a table top at 0.72 and a corner at 0.70, the ray runs from 0.78 down to 0.70,
// hits at 0.72 and gives 0.02. A corner at 0.75 is above the table, so its ray ends before
// reaching it.
float Kova_Hand_Visible_Hand::DepthInSupport() const {
  const int layer = Kova_Interaction_Const::PlaneLayer();
  // A negative layer can't be shifted into a mask, so without a plane layer the hand is never
  // lifted.
  if (layer < 0) return 0.f;
  const uint32_t mask = 1u << static_cast<uint32_t>(layer);
  float depth = 0.f;
  for (const auto& [type, finger] : mFingers) {
    if (finger.get() == nullptr) continue;
    for (const auto& collider : finger->coliderFingers) {
      auto* box =
          collider.get() != nullptr ? collider->GetComponent<engine::BoxCollider>() : nullptr;
      if (box == nullptr) continue;
      glm::vec3 corners[8];
      const int n = LowerCorners(*box, corners);
      for (int i = 0; i < n; ++i) {
        engine::RaycastHit hit;
        const glm::vec3 from = corners[i] + glm::vec3(0.f, kSupportReach, 0.f);
        if (engine::Physics::Raycast(world(), from, {0.f, -1.f, 0.f}, hit, kSupportReach, mask,
                                     engine::QueryTriggerInteraction::kIgnore)) {
          // The maximum is kept, as a smaller lift would leave the deepest corner under the
          // surface.
          depth = std::max(depth, hit.point.y - corners[i].y);
        }
      }
    }
  }
  return depth;
}

void Kova_Hand_Visible_Hand::FollowGloveHand() {
  KOVA::KOVA_InertiaInstance* glove = mGlove_Hand.get();
  if (glove == nullptr) return;
  auto bone = [glove](int i) { return glove->HandBones[static_cast<size_t>(i)].get(); };
  // The arm is placed before the hand: if the hand is its child, moving the arm afterwards would
  // drag the hand off its bone.
  if (engine::Transform* arm = armTransform.get(); arm != nullptr && bone(0) != nullptr) {
    arm->SetPositionAndRotation(bone(0)->position(), bone(0)->rotation());
  }
  if (engine::Transform* hand = handTransform.get(); hand != nullptr && bone(1) != nullptr) {
    hand->SetPositionAndRotation(bone(1)->position(), bone(1)->rotation());
  }
  if (Kova_Hand_Visible_Finger* thumb = ThumbFinger.get()) {
    engine::Transform* const bones[] = {bone(kThumbBones[0]), bone(kThumbBones[1]),
                                        bone(kThumbBones[2])};
    thumb->ApplyFingerRotation(bones);
  }
  Kova_Hand_Visible_Finger* longFingers[] = {IndexFinger.get(), MiddleFinger.get(),
                                             RingFinger.get(), PinkyFinger.get()};
  for (size_t f = 0; f < 4; ++f) {
    if (longFingers[f] == nullptr) continue;
    const int* b = kFingerBones[f];
    engine::Transform* const bones[] = {bone(b[0]), bone(b[1]), bone(b[2]), bone(b[3])};
    longFingers[f]->ApplyFingerRotation(bones);
  }
  // Solid fingers stop at the table: the rendered hand stays on the surface the driven hand
  // reaches into (it carries a held item up with it).
  if (Kova_Interaction_Const::IsUseVisibleHand) {
    // Measured only now because the finger boxes have to be in this frame's pose first.
    if (const float depth = DepthInSupport(); depth > 0.f) {
      engine::Transform* arm = armTransform.get();
      engine::Transform* hand = handTransform.get();
      const glm::vec3 up{0.f, depth, 0.f};
      if (arm != nullptr) arm->SetPosition(arm->position() + up);
      // A hand parented under the arm has already risen with it; moving it again would turn a lift
      // of 0.02 into 0.04.
      if (hand != nullptr && (arm == nullptr || !hand->IsChildOf(*arm))) {
        hand->SetPosition(hand->position() + up);
      }
    }
  }
}

// Leaves orgColor alone, so the colour read on waking remains available.
void Kova_Hand_Visible_Hand::ChangeColor(const engine::Color& color) {
  engine::Transform* render = renderTransform.get();
  if (render == nullptr) return;
  if (auto* renderer = render->gameObject().GetComponent<engine::Renderer>()) {
    renderer->material.color = color;
  }
}

void Kova_Hand_Visible_Hand::SetThumbAndIndexFingerCollider(bool isOpen) {
  if (Kova_Hand_Visible_Finger* thumb = ThumbFinger.get()) thumb->OpenCollider(isOpen);
  if (Kova_Hand_Visible_Finger* index = IndexFinger.get()) index->OpenCollider(isOpen);
}

void Kova_Hand_Visible_Hand::SetBoxColliderActive(bool isActive) {
  for (auto* box : gameObject().GetComponentsInChildren<engine::BoxCollider>(true)) {
    // Nail colliders are passed over and keep whatever enabled state they have.
    if (box->GetComponent<Kova_Hand_Nail_Collider>() != nullptr) continue;
    box->SetEnabled(isActive);
  }
}

}  // namespace Kova_Interaction_Core
