#pragma once

namespace engine {
class GameObject;
}

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;

// A solid fingertip collider that pushes and pokes items physically (the rendered hand's
// fingers). The item colliders ask it for the hand behind it and, on a thumb, whether it is
// closing towards the hand.
class Kova_Fingertip_Contact {
 public:
  virtual ~Kova_Fingertip_Contact() = default;
  virtual Kova_Glove_Interaction_Hand* ContactHand() const = 0;
  // A thumb's fingertip, whose resting contact keeps pushing an object.
  virtual bool IsThumbFinger() const { return false; }
  virtual bool IsMoveTowardHand() const { return false; }
};

// The fingertip contact on the object, or nullptr.
Kova_Fingertip_Contact* FindFingertipContact(engine::GameObject& object);
// The hand behind the fingertip contact on the object, or nullptr; items read it to name the
// hand of a poke.
Kova_Glove_Interaction_Hand* FingertipContactHand(engine::GameObject& object);

}  // namespace Kova_Interaction_Core
