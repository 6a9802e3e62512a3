#pragma once
// Colour feedback of full and simple items from their object events.

#include <string_view>

#include "interaction_sdk/facade/kova_interface_object_base.h"

namespace Kova_Interaction_Interface {

// A full item's colours come back when it rests (EStatic).
class Kova_Interface_Object : public Kova_Interface_Object_Base {
 public:
  bool isRegister = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                  const AppMessageParam& param2);
};

// A simple item turns yellow when pinched, black when clapped, green when lifted, and takes
// its colours back when released.
class Kova_Interface_Simple_Object : public Kova_Interface_Object_Base {
 public:
  bool isRegister = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void MessageFun(std::string_view messageKey, const AppMessageParam& param1,
                  const AppMessageParam& param2);
};

}  // namespace Kova_Interaction_Interface
