// Builders of the glove status panel (every sensor module's indicators and the per-hand icons)
// and of the finger fixed-mode switches of the scene "Calibration".
#pragma once

#include <glm/vec3.hpp>

#include "engine/game_object.h"
#include "engine/world.h"

namespace KOVA {
class Kova_Thread_Behaviour;
}
namespace KOVA::VRInteraction {
class SelectionRadial;
}
namespace KOVA::VRCalibration {
class KOVAGloveState;
class MenuStateMachine;
}  // namespace KOVA::VRCalibration

namespace kova_app {

struct CalibrationScene;

// Element counts of the indicators: what each value table can show.
inline constexpr int kMagneticElements = 4;
inline constexpr int kSignalElements = 11;
inline constexpr int kBatteryElements = 5;
inline constexpr int kPointElements = 4;

// The status panel as a child of the menu root (where it finds its menu machine) with its
// background beside it: magnetic indicators for modules 0..11, signal, battery and signal-dot
// indicators for modules 0..13, and a battery and a magnetic icon per hand. Objects are
// named "Module<i>Magnetic", "Module<i>Signal", "Module<i>Battery", "Module<i>Point" with
// elements "<indicator>_<k>", and "LeftBatteryIcon", "RightBatteryIcon", "LeftMagneticIcon",
// "RightMagneticIcon"; sprites are named after what they show ("BatteryFull", "MagneticGood",
// ...). The menu is told to show the panel when it opens. `scene` (optional) gets the panel
// and its objects by name.
KOVA::VRCalibration::KOVAGloveState& BuildStatusPanel(engine::World& world,
                                                      KOVA::VRCalibration::MenuStateMachine& menu,
                                                      glm::vec3 localPosition,
                                                      CalibrationScene* scene = nullptr);

// The two switches of the gloves' finger fixed mode under `parent`: a touch switch
// ("FingerStateSwitch", pressed by hand colliders, showing "FingerFixedOn" / "FingerFixedOff"),
// a touch button going through the host ("FingerOpenButton"), and the calibration-file
// indicator ("CalibrationFileState"). Registered in `scene` (optional) by those names.
engine::GameObject& BuildFingerStateSwitches(engine::World& world, engine::Transform& parent,
                                             glm::vec3 localPosition,
                                             KOVA::VRCalibration::MenuStateMachine* menu,
                                             KOVA::Kova_Thread_Behaviour* host,
                                             CalibrationScene* scene = nullptr);

}  // namespace kova_app
