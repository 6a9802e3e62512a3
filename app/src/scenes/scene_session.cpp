#include "app/scenes/scene_builders.h"
#include "engine/ui_text.h"
#include "glove_sdk/files/kova_read_hand_thickness.h"
#include "glove_sdk/files/out_log.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_sdk/skeleton/kova_hand_bind.h"
#include "scenes/scene_parts.h"
#include "vr_menu/calibration/kova_glove_calibration_process_interface.h"
#include "vr_menu/gaze/kova_inertia_button_click.h"

namespace kova_app::detail {

namespace {
void BuildHost(engine::World& world, const CalibrationSceneOptions& options,
               CalibrationScene& scene) {
  engine::GameObject& host = MakeNode(world, nullptr, "KOVA_Manager");
  host.SetActive(false);
  auto& behaviour = host.AddComponent<KOVA::Kova_Thread_Behaviour>(options.inertia, true);
  auto& bind = host.AddComponent<KOVA::KOVA_Hand_Bind>();
  bind.isSetThickness = options.setThickness;
  if (options.writeLog) host.AddComponent<KOVA::OutLog>();
  if (options.readThicknessFile) host.AddComponent<KOVA::Kova_Read_Hand_Thickness>();
  scene.host = &host;
  scene.hostComponent = &behaviour;
}
}  // namespace

void BuildSessionObjects(engine::World& world, const CalibrationSceneOptions& options,
                         CalibrationScene& scene) {
  // The host survives scene loads and keeps the session for the whole run: back in this scene
  // after another, the host already there goes on (a second one would run the session's engine
  // step twice a frame).
  if (auto* existing = world.FindObjectOfType<KOVA::Kova_Thread_Behaviour>(true)) {
    scene.host = &existing->gameObject();
    scene.hostComponent = existing;
  } else {
    BuildHost(world, options, scene);
  }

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
