#pragma once
// Small steps the object states, the managers and the item colliders share.

#include <glm/vec3.hpp>

#include "interaction_sdk/message/kova_interaction_enums.h"

namespace engine {
class Transform;
}

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Item;

// Gives the item back to the full-object manager's transform (world pose kept), when that
// manager exists.
void ReturnToManager(Kova_Glove_Interaction_Item& item);

// The scene's up direction, which the lift and clap tests compare the palm with.
glm::vec3 SceneUp();

// The transform a pinched object rides in: the visible hand's palm, or the palm collider while
// the hand has no visible hand.
engine::Transform* PinchParentOf(const Kova_Glove_Interaction_Hand& hand);

// How high the lowest point of the item's solids stands above the top of a support (a plane
// one of its colliders' triggers touches) that they are over: negative when they reach into
// it; kNoSupport when they are over no such support.
inline constexpr float kNoSupport = 1e9f;
float HeightOverSupport(const Kova_Glove_Interaction_Item& item);

// How high the lowest point of the item's solids stands above the nearest support straight
// below them, looked for down to `reach` under them (their triggers need not touch it);
// kNoSupport when there is none within reach.
float HeightOverSupportBelow(const Kova_Glove_Interaction_Item& item, float reach);

}  // namespace Kova_Interaction_Core
