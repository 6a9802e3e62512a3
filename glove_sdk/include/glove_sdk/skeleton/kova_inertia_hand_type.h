#pragma once
// Finishes the inertia-only session set-up in the first frame the dongle is connected: sends
// the tracker bindings and loads the calibration file.

#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA {

// Engine thread only.
class KOVA_Inertia_Hand_Type : public engine::Component {
 public:
  bool isInitSendBind = false;  // bindings and calibration load done

  static KOVA_Inertia_Hand_Type* GetInstance() { return _instance.get(); }

  void OnWake() override;
  void OnUpdate() override;

  // Loads the binding record (a no-op store), then queues the tracker bindings.
  void initBindOptic();

 private:
  static engine::Ref<KOVA_Inertia_Hand_Type> _instance;  // the last component that woke
};

// Defined here: a handle to the class needs the complete type.
inline engine::Ref<KOVA_Inertia_Hand_Type> KOVA_Inertia_Hand_Type::_instance;

}  // namespace KOVA
