// The object scene with the simple-object manager and simple items: a dynamic body whose
// coloured box (the simple item collider) sits on a child.
#pragma once

#include <string>

#include "engine/renderer.h"
#include "interaction_sdk/items/kova_interaction_item_collider.h"
#include "interaction_sdk/items/simple/kova_glove_interaction_simple_item.h"
#include "interaction_sdk/managers/kova_interaction_simple_object_manager.h"
#include "object_scene.h"

namespace object_test {

inline const engine::Color kSimpleColor{0.2f, 0.4f, 0.6f, 1.f};

struct Simple {
  Kova_Glove_Interaction_Simple_Item* item = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Renderer* renderer = nullptr;  // of the item collider
};

class SimpleScene : public ObjectScene {
 protected:
  void SetUp() override {
    Kova_Interaction_Simple_Object_Manager::ResetForTests();
    ObjectScene::SetUp();
  }
  void TearDown() override {
    ObjectScene::TearDown();
    Kova_Interaction_Simple_Object_Manager::ResetForTests();
  }

  Kova_Interaction_Simple_Object_Manager& AddSimpleManager() {
    simpleManager = &world.CreateObject("SimpleManagers")
                         .AddComponent<Kova_Interaction_Simple_Object_Manager>();
    return *simpleManager;
  }

  // A cube of 5 cm with configured id `id`, built inactive and activated at once unless told.
  Simple AddSimple(int32_t id, const glm::vec3& position, bool activate = true) {
    engine::GameObject& o = world.CreateObject("Simple" + std::to_string(id));
    o.SetActive(false);
    o.transform().SetPosition(position);
    Simple made;
    made.body = &o.AddComponent<engine::Rigidbody>();
    made.body->SetMass(0.1f);
    engine::GameObject& solid = world.CreateObject("Solid", &o.transform());
    solid.SetLayer(Kova_Interaction_Const::ObjectGrasp());
    solid.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.05f));
    made.renderer = &solid.AddComponent<engine::Renderer>();
    made.renderer->material.color = kSimpleColor;
    solid.AddComponent<Kova_Interaction_Item_Simple_Collider>();
    made.item = &o.AddComponent<Kova_Glove_Interaction_Simple_Item>();
    made.item->idObject = id;
    if (activate) o.SetActive(true);
    return made;
  }

  Kova_Interaction_Simple_Object_Manager* simpleManager = nullptr;
};

}  // namespace object_test
