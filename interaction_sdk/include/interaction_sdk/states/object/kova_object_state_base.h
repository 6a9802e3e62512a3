#pragma once

#include "engine/ref.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item;
class Kova_Object_State_Manager;

// One state of a full item's state machine. Hooks run on the engine thread from the item's
// frame and physics-step updates.
class Kova_Object_State_Base {
 public:
  virtual ~Kova_Object_State_Base() = default;

  engine::Ref<Kova_Glove_Interaction_Item> mObjectItem;
  Kova_Object_State_Manager* mState = nullptr;  // the owning machine

  // Out of line, as is Init: the item is only declared here.
  Kova_Glove_Interaction_Item* ObjectItem() const;

  virtual void Init(Kova_Glove_Interaction_Item* itemObject, Kova_Object_State_Manager* state);
  virtual void Start() = 0;
  virtual void Update(float deltaTime) = 0;
  virtual void End() = 0;
  virtual void FixedUpdate(float deltaTime) { (void)deltaTime; }
};

}  // namespace Kova_Interaction_Core
