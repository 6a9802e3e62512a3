#pragma once
// Base of every collider component of the interaction layer. It keeps the colliders in trigger
// contact with its own (once per reported entry, in order of arrival) and the current physical
// collisions (each once), both fed by the engine's contact reports. The engine sends no end
// report for a collider that is switched off, so a collider that is disabled or closed
// broadcasts its own removal on the internal bus and every other collider drops it at once.
//
// Engine thread only: contact hooks, frame hooks and synchronous message dispatch.

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/ref.h"
#include "interaction_sdk/message/kova_interaction_enums.h"
#include "interaction_sdk/message/kova_message_param.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item_Base;

class Kova_Glove_Interaction_Collider : public engine::Component {
 public:
  std::string mNodeName;       // the parent object's name, taken at wake
  int32_t mColliderLayer = 0;  // the own object's layer, taken at wake
  // Colliders in trigger contact, in order of arrival; listed once per reported entry.
  std::vector<engine::Ref<engine::Collider>> m_Triggers;
  // Current physical collisions, each once (by the other collider).
  std::vector<engine::Collision> m_Colliders;
  std::vector<engine::Ref<engine::GameObject>> m_Others;  // kept empty

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Before each physics step: drops contacts whose collider was destroyed, disabled or
  // deactivated, for which the engine sends no end report.
  void OnFixedUpdate() override;

  // Enables the collider on the own object, if any.
  virtual void OpenCollider();
  // Disables the own collider, empties the lists and broadcasts the removal; stays subscribed.
  virtual void CloseCollider();

  // Handlers of the three removal keys.
  virtual void RemoveOtherCollider(std::string_view messageKey, const MessageParam& param1,
                                   const MessageParam& param2, const MessageParam& param3,
                                   const MessageParam& param4);
  virtual void RemoveCollider(std::string_view messageKey, const MessageParam& param1,
                              const MessageParam& param2, const MessageParam& param3,
                              const MessageParam& param4);
  virtual void RemoveTrigger(std::string_view messageKey, const MessageParam& param1,
                             const MessageParam& param2, const MessageParam& param3,
                             const MessageParam& param4);

  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;
  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionEnd(const engine::Collision& collision) override;

  // Another collider tells this one of a collision it had with this one's object (`param`).
  virtual void OnCollisionEnterOther(engine::GameObject& param) { (void)param; }
  virtual void OnCollisionStayOther(engine::GameObject& param) { (void)param; }
  virtual void OnCollisionExitOther(engine::GameObject& param) { (void)param; }

  const std::vector<engine::Ref<engine::Collider>>& GetTriggers() const { return m_Triggers; }
  const std::vector<engine::Collision>& GetCollisions() const { return m_Colliders; }
  int GetCollisiponLayer() const;

  // Whether a listed trigger contact is still live: the lists are pruned before each physics
  // step, and between steps a contact of a collider destroyed or switched off meanwhile does
  // not count.
  bool HasLiveTriggers() const { return HasLiveTrigger(m_Triggers); }
  static bool HasLiveTrigger(const std::vector<engine::Ref<engine::Collider>>& list);

  // The collider on the own object, or nullptr.
  engine::Collider* OwnCollider() const;

 protected:
  // The three lists emptied, then the removal broadcast when the object has a collider.
  void ClearAndBroadcastRemoval();
  void Subscribe();
  void Unsubscribe();

 private:
  // The world's hierarchy count at the last pruning of the lists.
  uint64_t prunedAt_ = 0;
  bool pruned_ = false;
  // Who hears of the collisions with the object last notified: asked every physics step for
  // each collision that stays, looked up again only when that object, or the components of
  // any object, change.
  engine::ObjectId notifiedObject_{};
  uint64_t notifiedAt_ = 0;
  Kova_Glove_Interaction_Collider* notifiedCollider_ = nullptr;
  Kova_Glove_Interaction_Item_Base* notifiedItem_ = nullptr;
  enum class Hook { kEnter, kStay, kExit };
  void NotifyOther(const engine::Collision& collision, Hook hook);
};

}  // namespace Kova_Interaction_Core
