#pragma once
// The scene singleton that owns the application bus and publishes the object and hand events
// on it. One per interaction scene; the object managers and the rest of its duties attach to
// it as they arrive.

#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "interaction_sdk/message/kova_glove_interaction_message.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;

class KovaInteractionManager : public engine::Component {
 public:
  Kova_Glove_Interaction_Message mMessage;
  // The two hands among its own and its children's components, found while missing.
  engine::Ref<Kova_Glove_Interaction_Hand> mLeftGlove;
  engine::Ref<Kova_Glove_Interaction_Hand> mRightGlove;

  // The manager of the loaded scene, or nullptr.
  static KovaInteractionManager* Instance() { return current_.get(); }
  // The current manager's application bus; nullptr while there is no manager.
  static Kova_Glove_Interaction_Message* GetMessage();
  // Both do nothing while there is no manager.
  static void DispenseMessageObjectEvent(int32_t ObjectId, EObject_Type objectType,
                                         EHandType handType, EEventObjectType eventType);
  static void DispenseMessageHandEvent(int32_t ObjectId, EHandType handType,
                                       EEventHandType eventType);

  void OnWake() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<KovaInteractionManager> current_;
  // The world's hierarchy count at the last search for a missing hand: the items parent
  // themselves here, so the subtree is large, and a search finds nothing new until it changes.
  uint64_t searchedAt_ = 0;
  bool searched_ = false;
};

}  // namespace Kova_Interaction_Core
