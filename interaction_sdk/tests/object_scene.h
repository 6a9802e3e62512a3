// A small physics scene for the object side: the two managers, a table on "KovaPlane", full
// items with a dynamic body whose box sits on a child (where the hand collider looks for the
// item) and a touch trigger, a bare hand (palm and hand collider, no fingers), and a recorder of
// the application bus.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"
#include "event_trace.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_collider.h"
#include "interaction_sdk/constants/interaction_layers.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_glove_interaction_item_trigger.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"

namespace object_test {

using namespace Kova_Interaction_Core;

struct Item {
  Kova_Glove_Interaction_Item* item = nullptr;
  engine::Rigidbody* body = nullptr;
  Kova_Object_State_Manager* machine() const { return Kova_Object_State_Manager::Of(item); }
};

struct BareHand {
  Kova_Glove_Interaction_Hand* hand = nullptr;
  Kova_Glove_Collider_Palm* palm = nullptr;
  engine::GameObject* root = nullptr;
};

class ObjectScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Object_Manager::ResetForTests();
    NameInteractionLayers();
    InstallItemStates();
    InstallHandParts();
    world.SetFixedFrameTime(0.02f);
    engine::GameObject& managers = world.CreateObject("Managers");
    interaction = &managers.AddComponent<KovaInteractionManager>();
    manager = &managers.AddComponent<Kova_Interaction_Object_Manager>();
    trace.Listen();
  }
  void TearDown() override {
    Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Object_Manager::ResetForTests();
    engine::Physics::ResetLayerNamesForTests();
  }

  // A table top whose surface is at y = 0.
  void AddTable() {
    engine::GameObject& table = world.CreateObject("Table");
    table.SetLayer(Kova_Interaction_Const::PlaneLayer());
    table.transform().SetPosition({0.f, -0.05f, 0.f});
    table.AddComponent<engine::BoxCollider>().SetSize({2.f, 0.1f, 2.f});
  }

  // A cube of edge `size` centred at `position`.
  Item AddItem(int32_t id, const glm::vec3& position, float size = 0.05f) {
    // Built active, the item last: it collects its children's colliders when it wakes.
    engine::GameObject& o = world.CreateObject("Item" + std::to_string(id));
    o.transform().SetPosition(position);
    Item made;
    made.body = &o.AddComponent<engine::Rigidbody>();
    made.body->SetMass(0.1f);
    engine::GameObject& solid = world.CreateObject("Solid", &o.transform());
    solid.SetLayer(Kova_Interaction_Const::ObjectGrasp());
    solid.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(size));
    solid.AddComponent<Kova_Interaction_Item_Collider>();
    engine::GameObject& trig = world.CreateObject("Trigger", &solid.transform());
    trig.SetLayer(Kova_Interaction_Const::ObjectTriggerLayer());
    auto& box = trig.AddComponent<engine::BoxCollider>();
    box.SetSize(glm::vec3(size + 0.008f));
    box.SetIsTrigger(true);
    trig.AddComponent<Kova_Glove_Interaction_Item_Trigger>();
    made.item = &o.AddComponent<Kova_Glove_Interaction_Item>();
    // It registered under the default id on enable; register it again under its own.
    made.item->SetEnabled(false);
    if (manager->GetItemById(made.item->idObject) == made.item) {
      manager->RemoveObject(made.item->idObject);
    }
    made.item->idObject = id;
    made.item->SetEnabled(true);
    return made;
  }

  // A hand without fingers: a palm collider (anchor child 0, box child 1) and a hand collider
  // reaching 6 cm around the palm, both kinematic triggers.
  BareHand AddHand(bool left, const glm::vec3& position) {
    BareHand made;
    engine::GameObject& root = world.CreateObject(left ? "LeftHand" : "RightHand");
    root.SetActive(false);
    root.transform().SetPosition(position);
    root.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    engine::GameObject& palm = world.CreateObject("Palm", &root.transform());
    world.CreateObject("Anchor", &palm.transform());
    engine::GameObject& box = world.CreateObject("PalmBox", &palm.transform());
    box.AddComponent<engine::BoxCollider>().SetSize({0.08f, 0.02f, 0.08f});
    auto& palmBox = palm.AddComponent<engine::BoxCollider>();
    palmBox.SetSize({0.08f, 0.02f, 0.08f});
    palmBox.SetIsTrigger(true);
    made.palm = &palm.AddComponent<Kova_Glove_Collider_Palm>();
    engine::GameObject& cover = world.CreateObject("HandCover", &root.transform());
    auto& coverBox = cover.AddComponent<engine::BoxCollider>();
    coverBox.SetSize(glm::vec3(0.12f));
    coverBox.SetIsTrigger(true);
    cover.AddComponent<Kova_Glove_Hand_Collider>();
    made.hand = &root.AddComponent<Kova_Glove_Interaction_Hand>();
    made.hand->m_IsLeftHand = left;
    root.SetActive(true);
    made.root = &root;
    return made;
  }

  void Pinch(const BareHand& hand, int32_t id) {
    Kova_Interaction_Message::GetInstance().DispenseMessage(Kova_MessageKey::messagePinchObject,
                                                            nullptr, hand.hand, id);
  }
  void Unpinch(const BareHand& hand, int32_t id) {
    Kova_Interaction_Message::GetInstance().DispenseMessage(Kova_MessageKey::messageUnPinchObject,
                                                            id, hand.hand);
  }

  engine::World world;
  KovaInteractionManager* interaction = nullptr;
  Kova_Interaction_Object_Manager* manager = nullptr;
  EventTrace trace;
  std::vector<Event>& events = trace.events;
};

}  // namespace object_test
