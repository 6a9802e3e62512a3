#pragma once
// The facade of a button item, and the reset button: a clap on it sends every object back to
// where it started, at most once per re-arm time.

#include <string_view>

#include "interaction_sdk/facade/kova_interface_object_base.h"

namespace Kova_Interaction_Interface {

class Kova_Interface_Button : public Kova_Interface_Object_Base {
 public:
  bool isRegister = false;

  void OnEnable() override;
  void OnDisable() override;
  // Subscribes when due, then gives a resting button its remembered colour back.
  void OnUpdate() override;

  virtual void MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                          const AppMessageParam& param2);
};

class Kova_Reset_Button : public Kova_Interface_Button {
 public:
  bool isTrigger = false;  // a reset was sent and the button is not re-armed yet
  float cd = 0.8f;         // s until it re-arms; 0.5 after the first re-arm

  void OnUpdate() override;
  // A poke turns it red; a clap turns it grey and, when armed, resets every object.
  void MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                  const AppMessageParam& param2) override;
};

}  // namespace Kova_Interaction_Interface
