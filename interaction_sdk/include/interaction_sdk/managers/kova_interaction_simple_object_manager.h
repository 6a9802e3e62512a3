#pragma once
// The registry of a scene's simple items (negative id -> item) and the receiver of the
// interaction messages about them: it parents pinched and lifted items into the hand and
// announces every change on the internal bus, where the simple items themselves react.
// Engine thread only.

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/ref.h"
#include "interaction_sdk/items/kova_item_registry.h"
#include "interaction_sdk/managers/kova_interaction_object_base_manager.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Simple_Item;

class Kova_Interaction_Simple_Object_Manager final : public Kova_Interaction_Object_Base_Manager,
                                                     public Kova_Item_Registry {
 public:
  using ItemMap = std::map<int32_t, engine::Ref<Kova_Glove_Interaction_Simple_Item>>;

  // The most recently woken manager, or nullptr once it is gone.
  static Kova_Interaction_Simple_Object_Manager* GetObjectManager() { return mManager.get(); }
  // GetItemId on the current manager; nullptr without one.
  static Kova_Glove_Interaction_Simple_Item* Get_ItemId(int32_t id);

  ItemMap mObjectBaseDic;

  // The item registered under -|id|: either sign of a configured id finds it.
  Kova_Glove_Interaction_Simple_Item* GetItemId(int32_t id) const;
  const ItemMap& GetArrays() const { return mObjectBaseDic; }
  // Registers the item under -|id| (and gives it that id) when the key is new; true when the
  // key is new or already names this item.
  bool AddItem(int32_t id, Kova_Glove_Interaction_Simple_Item* param);
  // key' = -key for an item whose id is positive; a new key' is registered and becomes the
  // item's id.
  void AddObject(Kova_Glove_Interaction_Simple_Item* item, int32_t key);
  void RemoveObject(int32_t key);
  // Rebuilds the map from the active simple items of the scene; the first of two with one
  // absolute id wins.
  void AddObjecs();

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The registry items and colliders reach this manager through.
  bool AddItem(int32_t id, Kova_Glove_Interaction_Item_Base& item) override;
  Kova_Glove_Interaction_Item_Base* GetItem(int32_t id) const override;
  void VisitItems(
      const std::function<void(Kova_Glove_Interaction_Item_Base&)>& visit) const override;
  engine::Transform& ManagerTransform() const override { return transform(); }

  void UnPinchObject(std::string_view, const MessageParam&, const MessageParam&,
                     const MessageParam&, const MessageParam&) override;
  void UnPinch2Object(std::string_view, const MessageParam&, const MessageParam&,
                      const MessageParam&, const MessageParam&) override;
  void PinchObject(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                   const MessageParam&) override;
  void Pinch2Object(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                    const MessageParam&) override;
  void LiftObject(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                  const MessageParam&) override;
  void GetObjectById(std::string_view, const MessageParam&, const MessageParam&,
                     const MessageParam&, const MessageParam&) override;
  void ClapObject(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                  const MessageParam&);
  void ReleaseClapObject(std::string_view, const MessageParam&, const MessageParam&,
                         const MessageParam&, const MessageParam&);
  void ReleaseLiftObject(std::string_view, const MessageParam&, const MessageParam&,
                         const MessageParam&, const MessageParam&);

  // Tests: forget the current manager.
  static void ResetForTests();

 private:
  // The item registered under exactly this id (no negation), or nullptr.
  Kova_Glove_Interaction_Simple_Item* Find(const MessageParam& id) const;
  void Subscribe(bool subscribe);
  void Detach();

  static inline engine::Ref<Kova_Interaction_Simple_Object_Manager> mManager;
};

}  // namespace Kova_Interaction_Core
