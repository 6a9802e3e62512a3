// Builders of the menu pages of the scene "Calibration" that calibrate and check the gloves:
// the calibration page, the reconnect page and the vibration test page. Each fills the page
// object it is given (one of the menu's pages) and returns its main component.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/world.h"

namespace KOVA::VRInteraction {
class SelectionRadial;
}
namespace KOVA::VRCalibration {
class CalibrationStateMachine;
class KOVAGloveState;
class MenuStateMachine;
class ReconnectMachine;
class VibratePanelScript;
}  // namespace KOVA::VRCalibration

namespace kova_app {

struct CalibrationScene;

// What the page builders connect to.
struct MenuPageContext {
  KOVA::VRCalibration::MenuStateMachine* menu = nullptr;       // required
  KOVA::VRInteraction::SelectionRadial* radial = nullptr;      // the shared gaze radial
  KOVA::VRCalibration::KOVAGloveState* statusPanel = nullptr;  // sensor warning, vibrators
  CalibrationScene* scene = nullptr;  // optional: receives buttons and objects by name
};

// The calibration page: CalibrationStateMachine on `page` with the panels "WarningPanel",
// "VPosePanel", "BPosePanel", "PPosePanel" and "FinishPanel", one shared countdown
// ("CalibrationCountDown", numerals "CountDown1" .. "CountDown3") on the page itself.
// Each pose panel has "<Pose>StartButton" (StartButton and CalibrationInstance),
// "<Pose>Progress" (bar) and "<Pose>HomeButton" (back to the main page, usable or not);
// the warning panel "WarningContinueButton" (to the V-pose) and "WarningHomeButton"; the
// finish panel "FinishHomeButton", "FinishAgainButton" (a new V-pose) and the outcome of the
// save: "FinishSaved", or "FinishSaveFailed" with "FinishSaveAgainButton".
KOVA::VRCalibration::CalibrationStateMachine& BuildCalibrationPage(engine::World& world,
                                                                   engine::GameObject& page,
                                                                   const MenuPageContext& context);

// The reconnect page: ReconnectMachine on `page` with "ReconnectCountDown" (steps
// "Reconnect0" .. "Reconnect5") and "ReconnectLoadingBar".
KOVA::VRCalibration::ReconnectMachine& BuildReconnectPage(engine::World& world,
                                                          engine::GameObject& page,
                                                          const MenuPageContext& context);

// The vibration test page: VibratePanelScript on `page`, touch selectors "Rumbler1Button" and
// "Rumbler2Button", touch buttons "StrongButton" and "WeakButton" (a first touch vibrates, a
// second one within the pressed period sends the follow-up), and the gaze button
// "VibrationHomeButton". Touch volumes sit in front of the page, towards the user.
KOVA::VRCalibration::VibratePanelScript& BuildVibrationTestPage(engine::World& world,
                                                                engine::GameObject& page,
                                                                const MenuPageContext& context);

}  // namespace kova_app
