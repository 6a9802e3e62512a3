/*
 * Makes the drawn hand follow the glove's bones. On wake it links itself to the interaction hand
 * on the glove's object and joins the finger components to their joints. FollowGloveHand then
 * copies the arm and hand poses and lets each finger copy its bones; it runs from this hand's
 * update and also from the interaction hand's, so it must bear being called twice a frame. The
 * item ids it reports come straight from the interaction hand.
 */
#include "interaction_sdk/hand/kova_hand_visible_hand.h"

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/renderer.h"
#include "interaction_sdk/colliders/kova_hand_collider_visible_finger.h"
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
// Rows run index, middle, ring, pinky, and row f starts at 5 + 4f, so the ring finger (f = 2)
// starts at 13. Entries 0 and 1 of HandBones drive the arm and the hand.
constexpr int kFingerBones[4][4] = {
    {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};
}  // namespace

// Looked up afresh on each call, so changing mGlove_Hand takes effect at once. Null when there is
// no glove or it carries no interaction hand.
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

// Repeated every frame by OnUpdate, so a glove that is assigned after wake still gets linked.
void Kova_Hand_Visible_Hand::Register() {
  if (Kova_Glove_Interaction_Hand* hand = GetHand()) hand->mVisibleHand = this;
}

void Kova_Hand_Visible_Hand::OnWake() {
  Register();
  if (auto* p = GetComponentInChildren<Kova_Hand_Palm>(true)) palm = &p->transform();
  if (auto* m = GetComponentInChildren<Kova_Hand_Palm_Move>(true)) palmMove = m;
  if (engine::Transform* render = renderTransform.get()) {
    if (auto* renderer = render->gameObject().GetComponent<engine::Renderer>()) {
      // Keeps the colour from wake time, before ChangeColor can overwrite it.
      orgColor = renderer->material.color;
    }
  }
  const std::pair<engine::Ref<Kova_Hand_Visible_Finger>*, const JointList*> slots[] = {
      {&ThumbFinger, &m_ThumbFingerTransforms},
      {&IndexFinger, &m_IndexFingerTransforms},
      {&MiddleFinger, &m_MiddleFingerTransforms},
      {&RingFinger, &m_RingFingerTransforms},
      {&PinkyFinger, &m_PinkyFingerTransforms}};
  // Must stay in the same order as slots, because the loop below pairs the two by index.
  const F types[] = {F::EThumb, F::EIndex, F::EMiddle, F::ERing, F::EPinky};
  mFingers.clear();
  for (size_t i = 0; i < 5; ++i) {
    Kova_Hand_Visible_Finger* finger = slots[i].first->get();
    // A finger that is not set gets no map entry and does not hinder the others.
    if (finger == nullptr) continue;
    mFingers[types[i]] = finger;
    finger->AddChildNode(*slots[i].second, this);
    finger->mHand = this;
  }
  NailColliderCount = 0;
}

void Kova_Hand_Visible_Hand::OnUpdate() {
  Register();
  FollowGloveHand();
}

// Without a glove the hand keeps its last pose. The arm and hand take world poses, while the
// fingers take only local rotations and so keep their own proportions.
void Kova_Hand_Visible_Hand::FollowGloveHand() {
  KOVA::KOVA_InertiaInstance* glove = mGlove_Hand.get();
  if (glove == nullptr) return;
  auto bone = [glove](int i) { return glove->HandBones[static_cast<size_t>(i)].get(); };
  // The arm goes before the hand: where the hand hangs below the arm, moving the arm later would
  // carry the hand off its bone.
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
    // All four bones are passed, metacarpal included; ApplyFingerRotation does the skipping. For
    // the index finger, joints 1 to 3 thus follow HandBones 6, 7 and 8.
    engine::Transform* const bones[] = {bone(b[0]), bone(b[1]), bone(b[2]), bone(b[3])};
    longFingers[f]->ApplyFingerRotation(bones);
  }
}

void Kova_Hand_Visible_Hand::ChangeColor(const engine::Color& color) {
  engine::Transform* render = renderTransform.get();
  if (render == nullptr) return;
  if (auto* renderer = render->gameObject().GetComponent<engine::Renderer>()) {
    renderer->material.color = color;
  }
}

// Works on the lists that AddCoiilder fills; a finger whose list is empty is unaffected.
void Kova_Hand_Visible_Hand::SetThumbAndIndexFingerCollider(bool isOpen) {
  if (Kova_Hand_Visible_Finger* thumb = ThumbFinger.get()) thumb->OpenCollider(isOpen);
  if (Kova_Hand_Visible_Finger* index = IndexFinger.get()) index->OpenCollider(isOpen);
}

// Nail boxes are left as they are, so switching the solid hand off does not also stop nail
// contacts. Only the box components are switched here, whereas OpenCollider switches whole
// objects.
void Kova_Hand_Visible_Hand::SetBoxColliderActive(bool isActive) {
  for (auto* box : gameObject().GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (box->GetComponent<Kova_Hand_Nail_Collider>() != nullptr) continue;
    box->SetEnabled(isActive);
  }
}

}  // namespace Kova_Interaction_Core
