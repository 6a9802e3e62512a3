#pragma once
// What full and simple interactive items share: the id, the colour switch, the item's own
// contact colliders, and the count of collisions with glove-collider objects of other items.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/physics/collider.h"
#include "engine/ref.h"
#include "interaction_sdk/message/kova_message_param.h"

namespace Kova_Interaction_Core {

class Kova_Interaction_Item_Collider_Base;

class Kova_Glove_Interaction_Item_Base : public engine::Component {
 public:
  std::string nameObject;
  int32_t idObject = 0;  // unique per manager; -1000 is "no object"
  bool IsChangeColor = true;
  int32_t ColliderNailNum = 0;
  // The object's own contact colliders, filled when the item wakes.
  std::vector<engine::Ref<Kova_Interaction_Item_Collider_Base>> itemColliders;
  // Other item id -> current collisions between that item's glove-collider objects and this
  // item. Ordered so that walks are repeatable.
  std::map<int32_t, int32_t> otherColliderCount;

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Union of the trigger lists of the item colliders, in collider order, without repeats.
  std::vector<engine::Ref<engine::Collider>> GetTriggers() const;
  // The same into `out`, which keeps its memory: for the checks that run every frame.
  void GetTriggers(std::vector<engine::Ref<engine::Collider>>& out) const;
  // A glove finger or palm collider is in one of those lists.
  bool IsLiftTrigger() const;
  // An item collider's bounds overlap or touch those of `colliderOther`.
  bool IsSurround(const engine::Collider& colliderOther) const;
  void ChangeColor(const engine::Color& color);
  void ResetCorlor();

  // Wakes the per-frame hooks of the item, of the components beside it (a facade) and of the
  // parts that rest with it (a full item's colliders and triggers; see
  // Kova_Glove_Interaction_Item::WakeParts).
  virtual void WakeParts() { gameObject().WakeQuietComponents(); }

  virtual void OnCollisionEnterOther(engine::GameObject& param);
  virtual void OnCollisionStayOther(engine::GameObject& param) { (void)param; }
  virtual void OnCollisionExitOther(engine::GameObject& param);
  virtual void RemoveOtherCollider(std::string_view messageKey, const MessageParam& param1,
                                   const MessageParam& param2, const MessageParam& param3,
                                   const MessageParam& param4);

 private:
  // The child colliders ChangeColor paints; kept so that a colour change each frame (a button
  // under the ray) does not allocate.
  std::vector<Kova_Interaction_Item_Collider_Base*> colorTargets_;
};

}  // namespace Kova_Interaction_Core
