#include "interaction_sdk/hand/kova_hand_visible_hand.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/hand/kova_hand_palm.h"

namespace Kova_Interaction_Core {

Kova_Glove_Interaction_Hand* Kova_Hand_Visible_Hand::GetHand() const {
  KOVA::KOVA_InertiaInstance* glove = mGlove_Hand.get();
  return glove != nullptr ? glove->GetComponent<Kova_Glove_Interaction_Hand>() : nullptr;
}

void Kova_Hand_Visible_Hand::Register() {
  if (Kova_Glove_Interaction_Hand* hand = GetHand()) hand->mVisibleHand = this;
}

namespace {
engine::Renderer* RendererOn(const engine::Ref<engine::Transform>& node) {
  engine::Transform* t = node.get();
  return t != nullptr ? t->gameObject().GetComponent<engine::Renderer>() : nullptr;
}
}  // namespace

void Kova_Hand_Visible_Hand::OnWake() {
  Register();
  if (auto* p = GetComponentInChildren<Kova_Hand_Palm>(true)) palm = &p->transform();
  if (engine::Renderer* r = RendererOn(renderTransform)) orgColor = r->material.color;
}

void Kova_Hand_Visible_Hand::ChangeColor(const engine::Color& color) {
  if (engine::Renderer* r = RendererOn(renderTransform)) r->material.color = color;
}

void Kova_Hand_Visible_Hand::OnUpdate() {
  Register();
}

}  // namespace Kova_Interaction_Core
