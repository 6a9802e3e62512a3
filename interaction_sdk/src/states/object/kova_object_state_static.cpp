/*
 * Watches an object at rest and sends a message when it should stop resting: one for free movement
 * after it has lost its support and changed height, another for sliding along a plane. Start takes
 * the reference position, and Update compares against it while keeping the item under the object
 * manager. End stores the pose from which ResetPreTransform later restores height and rotation.
 */
#include "interaction_sdk/states/object/kova_object_state_static.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "message_send.h"

namespace Kova_Interaction_Core {

namespace {
// Height an unsupported resting object may lose before it counts as falling (m).
constexpr float kUnsupportedDrop = 0.2f;
// Distance a supported resting object may move before it counts as sliding (m).
constexpr float kSlideDistance = 0.008f;
}  // namespace

void Kova_Object_State_Static::Start() {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return;
  staticPosition = item->transform().position();
  // A button stays kinematic and returns here, so the unlocking and the rotation freeze below do
  // not apply to it.
  if (item->mObjectType == EObject_Type::EButton) {
    item->SetIsKinematic(true);
    return;
  }
  item->SetIsKinematic(false);
  item->CleanLock();
  auto* property = item->GetComponent<Kova_Object_Property>();
  if (property != nullptr && property->ObjectProperty.StaticProperty &&
      property->ObjectProperty.StaticProperty->ConstraintsFreezeRotation) {
    property->SetRotation(true, true, true);
  }
}

void Kova_Object_State_Static::Update(float deltaTime) {
  (void)deltaTime;
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return;
  if (auto* manager = Kova_Interaction_Object_Manager::GetObjectManager()) {
    // Done before the button check, so buttons are brought back under the manager too.
    if (item->transform().parent() != &manager->transform()) {
      item->transform().SetParent(&manager->transform(), true);
    }
  }
  if (item->mObjectType == EObject_Type::EButton) return;

  const glm::vec3 position = item->transform().position();
  int32_t touched = kNoObjectId;
  const bool onPlane = item->IsTouchPlane();  // asked once: nothing below changes it
  if (!onPlane && !item->IsTouchStaticObject(touched)) {
    // The first unsupported update only stores the height, and later ones compare with it. From a
    // stored 1.00, a height of 0.85 is tolerated and 0.79 sends the message.
    if (StartY && std::abs(Y - position.y) > kUnsupportedDrop) {
      SendMessage(Kova_MessageKey::messageObjectFreeMove, item->idObject, EHandType::ENone,
                  nullptr);
      return;
    }
    if (!StartY) {
      StartY = true;
      Y = position.y;
    }
  }
  // A shift of 0.005 is ignored and one of 0.009 is reported. The reference is not moved here, so
  // the message repeats on each update while the state lasts.
  if (glm::distance(staticPosition, position) > kSlideDistance && onPlane) {
    SendMessage(Kova_MessageKey::messageObjectchangePlaneMove, item->idObject, EHandType::EHandLeft,
                nullptr);
  }
}

// True only where Update would have nothing to do, so a change to the conditions there must be
// matched here. The slide limit is the exact complement of Update's test.
bool Kova_Object_State_Static::Idle() const {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return true;
  if (auto* manager = Kova_Interaction_Object_Manager::GetObjectManager()) {
    if (item->transform().parent() != &manager->transform()) return false;
  }
  if (item->mObjectType == EObject_Type::EButton) return true;
  return item->IsTouchPlane() &&
         glm::distance(staticPosition, item->transform().position()) <= kSlideDistance;
}

void Kova_Object_State_Static::End() {
  if (Kova_Glove_Interaction_Item* item = ObjectItem()) {
    prePosition = item->transform().position();
    preRotaion = item->transform().rotation();
  }
  StartY = false;
  Y = 0.f;
  isTouchObject = false;
}

// Restores only the height and rotation saved by End, which must have run first; x and z stay
// current. With a saved y of 0.8, an item now at (0.5, 0.6, 0.2) goes to (0.5, 0.8, 0.2).
void Kova_Object_State_Static::ResetPreTransform() {
  Kova_Glove_Interaction_Item* item = ObjectItem();
  if (item == nullptr) return;
  glm::vec3 position = item->transform().position();
  position.y = prePosition.y;
  item->transform().SetPositionAndRotation(position, preRotaion);
}

}  // namespace Kova_Interaction_Core
