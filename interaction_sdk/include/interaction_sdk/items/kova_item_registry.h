#pragma once
// How items, colliders and judgement reach the object managers' registries without depending
// on the managers: the full-object and simple-object managers publish themselves here while
// they live (and clear the slot when they go).

#include <cstdint>
#include <functional>

namespace engine {
class Transform;
}

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item_Base;

class Kova_Item_Registry {
 public:
  virtual ~Kova_Item_Registry() = default;
  // Registers `item` under `id`: true when the id is new or already names this item.
  virtual bool AddItem(int32_t id, Kova_Glove_Interaction_Item_Base& item) = 0;
  // The item registered under `id`, or nullptr.
  virtual Kova_Glove_Interaction_Item_Base* GetItem(int32_t id) const = 0;
  // Every registered item, in the registry's order.
  virtual void VisitItems(
      const std::function<void(Kova_Glove_Interaction_Item_Base&)>& visit) const = 0;
  // The manager's transform, the parent of the items it accepts.
  virtual engine::Transform& ManagerTransform() const = 0;

  static inline Kova_Item_Registry* fullObjects = nullptr;
  static inline Kova_Item_Registry* simpleObjects = nullptr;
};

}  // namespace Kova_Interaction_Core
