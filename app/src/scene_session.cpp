#include "app/scene_builders.h"
#include "engine/ui_text.h"
#include "glove_sdk/files/kova_read_hand_thickness.h"
#include "glove_sdk/files/out_log.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_sdk/skeleton/kova_hand_bind.h"
#include "scene_parts.h"
#include "vr_menu/calibration/kova_glove_calibration_process_interface.h"
#include "vr_menu/gaze/kova_inertia_button_click.h"

namespace kova_app::detail {

void BuildSessionObjects(engine::World& world, const CalibrationSceneOptions& options,
                         CalibrationScene& scene) {
  // The host survives scene loads and keeps the session for the whole run.
  engine::GameObject& host = MakeNode(world, nullptr, "KOVA_Manager");
  host.SetActive(false);
  auto& behaviour = host.AddComponent<KOVA::Kova_Thread_Behaviour>(options.inertia, true);
  auto& bind = host.AddComponent<KOVA::KOVA_Hand_Bind>();
  bind.isSetThickness = options.setThickness;
  if (options.writeLog) host.AddComponent<KOVA::OutLog>();
  if (options.readThicknessFile) host.AddComponent<KOVA::Kova_Read_Hand_Thickness>();
  scene.host = &host;
  scene.hostComponent = &behaviour;

  // Screen taps press the gaze buttons; V, B and P start a pose from the keyboard with a
  // readout of their own.
  engine::GameObject& drivers = MakeNode(world, nullptr, "CalibrationDrivers");
  drivers.AddComponent<KOVA::VRInteraction::KovaInertiaButtonClick>();
  auto& readout = drivers.AddComponent<engine::UIText>();
  drivers.AddComponent<KOVA::VRCalibration::KOVA_Glove_Calibration_Process_Interface>().percentUI =
      &readout;
  scene.objects["CalibrationDrivers"] = &drivers;
}

}  // namespace kova_app::detail
