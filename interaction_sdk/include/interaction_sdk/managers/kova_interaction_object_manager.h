#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/ref.h"
#include "interaction_sdk/items/kova_item_registry.h"
#include "interaction_sdk/managers/kova_interaction_object_base_manager.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;
class Kova_Glove_Interaction_Item;

// The registry of a scene's full items (id -> item) and the receiver of the interaction
// messages about them: it parents pinched objects into the hand, switches them kinematic, calls
// the items' change operations, and decides what a released object does (stays with the other
// hand, is put down on a plane, or is thrown). Engine thread only.
class Kova_Interaction_Object_Manager final : public Kova_Interaction_Object_Base_Manager,
                                              public Kova_Item_Registry {
 public:
  using ItemMap = std::map<int32_t, engine::Ref<Kova_Glove_Interaction_Item>>;

  // The most recently woken manager, or nullptr once it is gone.
  static Kova_Interaction_Object_Manager* GetObjectManager() { return mManager.get(); }
  static Kova_Glove_Interaction_Item* Get_ItemById(int32_t id);

  ItemMap mObjectDic;

  Kova_Glove_Interaction_Item* GetItemById(int32_t id) const;
  // True when the id is new (it is then registered) or already registered to `param`.
  bool AddItem(int32_t id, Kova_Glove_Interaction_Item* param);
  void AddObject(Kova_Glove_Interaction_Item* item, int32_t key);
  void RemoveObject(int32_t key);
  const ItemMap& GetItems() const { return mObjectDic; }
  // Registers every active full item of the scene; the first of two with one id wins.
  void AddObjecs();

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The registry the items and colliders reach this manager through.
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
  void FlyPinchObject(std::string_view, const MessageParam&, const MessageParam&,
                      const MessageParam&, const MessageParam&) override;
  void Pinch2Object(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                    const MessageParam&) override;
  void LiftObject(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                  const MessageParam&) override;
  void GetObjectById(std::string_view, const MessageParam&, const MessageParam&,
                     const MessageParam&, const MessageParam&) override;
  void ChangeObjectStaic(std::string_view, const MessageParam&, const MessageParam&,
                         const MessageParam&, const MessageParam&) override;
  void ChangeObjecFreeMove(std::string_view, const MessageParam&, const MessageParam&,
                           const MessageParam&, const MessageParam&) override;
  void ChangePlaneMove(std::string_view, const MessageParam&, const MessageParam&,
                       const MessageParam&, const MessageParam&) override;
  void ChangeClap(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                  const MessageParam&) override;
  void ChangeLift(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                  const MessageParam&) override;
  void ChangePock(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                  const MessageParam&) override;
  void ChangeStaticTwo(std::string_view, const MessageParam&, const MessageParam&,
                       const MessageParam&, const MessageParam&) override;
  void ChangePinch(std::string_view, const MessageParam&, const MessageParam&, const MessageParam&,
                   const MessageParam&) override;
  void changeThrowMove(std::string_view, const MessageParam&, const MessageParam&,
                       const MessageParam&, const MessageParam&) override;

  // Tests: forget the current manager.
  static void ResetForTests() {
    mManager.reset();
    Kova_Item_Registry::fullObjects = nullptr;
  }

 private:
  Kova_Glove_Interaction_Item* Find(const MessageParam& id) const;
  // Ends one hand's pinch: hand-over, put down or throw.
  void Release(Kova_Glove_Interaction_Item& item, Kova_Glove_Interaction_Hand* hand,
               bool resetHandState);
  void Subscribe(bool subscribe);

  static inline engine::Ref<Kova_Interaction_Object_Manager> mManager;
};

}  // namespace Kova_Interaction_Core
