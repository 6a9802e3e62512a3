#pragma once
// Finishes the optical-mode session set-up in the first frame the dongle is connected: sends the
// tracker bindings, loads the calibration file and, when asked, sends the hand thickness.

#include "engine/component.h"
#include "engine/ref.h"

namespace KOVA {

// Engine thread only.
class KOVA_Hand_Bind : public engine::Component {
 public:
  bool isInitSendBind = false;  // bindings and calibration load done
  bool isSetThickness = false;  // send Thickness once connected and started (set per scene)
  float Thickness = 0.02f;      // hand thickness, in the glove library's unit

  static KOVA_Hand_Bind* GetInstance() { return _instance.get(); }

  void OnWake() override;
  void OnUpdate() override;

  // Queues the tracker bindings again, when the session manager exists (used by the
  // calibration screen when its count-down completes).
  void BindTrackedObjectInfo();

 private:
  static engine::Ref<KOVA_Hand_Bind> _instance;  // the last component that woke
};

// Defined here: a handle to the class needs the complete type.
inline engine::Ref<KOVA_Hand_Bind> KOVA_Hand_Bind::_instance;

}  // namespace KOVA
