#pragma once
// The rendered hand that follows an interaction hand. The interaction hand reads its hand root
// (the reference of the lift and clap angles) and its palm node; the visible hand registers
// itself with the interaction hand on the glove-driven hand's object when it wakes and every
// frame.

#include "engine/color.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Hand;

class Kova_Hand_Visible_Hand : public engine::Component {
 public:
  engine::Ref<KOVA::KOVA_InertiaInstance> mGlove_Hand;  // the driven hand it follows
  engine::Ref<engine::Transform> armTransform;
  engine::Ref<engine::Transform> handTransform;    // hand root of the finger angle tests
  engine::Ref<engine::Transform> palm;             // node of the first Kova_Hand_Palm below
  engine::Ref<engine::Transform> renderTransform;  // the node whose renderer is tinted
  engine::Color orgColor{0.0f};                    // the renderer's colour when the hand woke

  // Sets the colour of the renderer on renderTransform (nothing without one).
  void ChangeColor(const engine::Color& color);

  void OnWake() override;
  void OnUpdate() override;

  // The interaction hand on mGlove_Hand's object, or nullptr.
  Kova_Glove_Interaction_Hand* GetHand() const;

 private:
  void Register();
};

}  // namespace Kova_Interaction_Core
