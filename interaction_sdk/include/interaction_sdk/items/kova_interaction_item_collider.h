#pragma once
// The physical colliders of an interactive item. They keep the base contact lists, remember
// the colour for colour feedback, and (on full items) know the item trigger beneath them, from
// which the item reads whether it rests on a plane. The object-side reactions to contacts
// (landing, pushes, pokes, buttons) attach to the contact hooks here.

#include "engine/color.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"

namespace Kova_Interaction_Core {

class Kova_Fingertip_Contact;
class Kova_Glove_Interaction_Item;
class Kova_Glove_Interaction_Item_Base;
class Kova_Glove_Interaction_Item_Trigger;
class Kova_Interaction_Item_Collider;

class Kova_Interaction_Item_Collider_Base : public Kova_Glove_Interaction_Collider {
 public:
  engine::Ref<Kova_Glove_Interaction_Item_Base> itemObject;  // set by the item at wake
  engine::Color orgColor{0.0f};

  // Remembers the renderer's colour when the item allows colour feedback.
  void SetOrgColor();
  // This collider as a full item's, or nullptr: asked for every item every frame, so without
  // a dynamic_cast.
  virtual Kova_Interaction_Item_Collider* AsFullItemCollider() { return nullptr; }
};

class Kova_Interaction_Item_Collider : public Kova_Interaction_Item_Collider_Base {
 public:
  engine::Ref<Kova_Glove_Interaction_Item_Trigger> trigger;
  bool isInCollisionSimple = false;
  bool isInCollisionItem = false;

  // itemObject when it is a full item.
  Kova_Glove_Interaction_Item* ItemObject() const;
  Kova_Interaction_Item_Collider* AsFullItemCollider() override { return this; }

  // The base wake does not run for a full item's collider.
  void OnWake() override {}
  void OnDisable() override;
  void CloseCollider() override;
  // Finds the trigger under this collider and keeps it pointing at the item.
  void OnUpdate() override;
  // With its item at rest: quiets its per-frame step, and its trigger's, when they would do
  // nothing (the trigger found and pointing at the item, no fingertip to watch).
  void RestIfIdle();

  // Landing on resting objects, pushes and pokes by fingertips, buttons pressed and let go.
  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionEnd(const engine::Collision& collision) override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;

 private:
  // The item the trigger was last pointed at, by id: the cast is made again only when it
  // changes.
  engine::ObjectId pointedFor_{};
  Kova_Glove_Interaction_Item* pointedItem_ = nullptr;

  // A contact gives the item and its parts work again.
  void WakeItem();
  // The contact flags of a flying object touching other items.
  void UpdateFlightContacts(engine::GameObject* other, bool touching);
  static Kova_Fingertip_Contact* FindFingertip(engine::GameObject& object);
  // Steady grasp: forgets the fingertip that last left the button once it is
  // kPokeRearmMargin clear of it.
  void RearmPoke();

  // The fingertip that last left the button, until it has gone clear of it.
  engine::Ref<engine::Collider> leftFingertip_;
};

class Kova_Interaction_Item_Simple_Collider : public Kova_Interaction_Item_Collider_Base {};

// Marks the child collider whose box places a lifted object on the palm. Only a marker: it
// keeps no contacts and listens to nothing, so that the box takes no part in what the item's
// own colliders report.
class Kova_Object_Lift_Collider : public engine::Component {};

}  // namespace Kova_Interaction_Core
