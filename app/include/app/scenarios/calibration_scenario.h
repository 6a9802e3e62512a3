// The built-in scenario of kova_app: the scene "Calibration" with the simulated gloves, a head
// that rests its gaze on the menu's buttons, and the whole three-pose calibration, printed the
// way the user would see it.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/scenarios/scenario_runner.h"
#include "app/scenes/calibration_scene.h"

namespace kova_app {

// What a person wearing the headset sees, read from the scene's objects.
struct SceneView {
  std::string menuPage;          // "MainPage", ..., or "closed"
  std::string calibrationPanel;  // "VPosePanel", ..., or "" when the page is hidden
  int countdownDigit = 0;        // 3, 2, 1, or 0 when no numeral is shown
  int progress[3] = {0, 0, 0};   // V-pose, B-pose, P-pose bars, percent
  float ringFill = 0.0f;         // selection radial fill 0..1 (0 while hidden)
  std::string gazedButton;       // name of the gaze button under the gaze, or ""
  std::string gloves;            // per glove availability, power and magnetic state
  std::string saveOutcome;       // on the finish panel: "saved", "failed", or "" (nothing yet)

  static SceneView Read(const CalibrationScene& scene);
};

// Told of each step of the scenario once the step's frame has run ("gloves connected",
// "V-pose panel", ...), with the scene as it stands: pictures of the view hang here.
using StepObserver =
    std::function<void(const std::string& step, const engine::World&, const CalibrationScene&)>;

using CalibrationFrameObserver = std::function<void(const engine::World&, const CalibrationScene&)>;

// What the run shows of itself: each step, every frame, and the end (false, with `error` set,
// when what it wrote could not be finished). Any may be empty.
struct CalibrationWatch {
  StepObserver onStep;
  CalibrationFrameObserver onFrame;
  std::function<bool(std::string* error)> onEnd;
};

// Pictures of each step into one folder, a video of each step and of the whole run into
// another, colliders drawn or not.
struct CalibrationPictureRequest {
  std::string picturesFolder, videoFolder;
  bool colliders = false;
};

// Makes the watch that writes them; empty (and `error` set) when it cannot. The program sets it
// when it is built with the viewer.
using PictureHookFactory = std::function<std::optional<CalibrationWatch>(
    const CalibrationPictureRequest&, std::string* error)>;
void SetPictureHookFactory(PictureHookFactory factory);

// What the program does next, in the same world, once the calibration has completed (the tour:
// key 1 and the table scenario); returns the process exit status.
using AfterCalibration = std::function<int(engine::World&, ScenarioDriver&, ScenarioLog&,
                                           ProgressLines&, const SimulatorLink&)>;

struct ScenarioOptions {
  float frameTime = 1.0f / 90.0f;   // seconds per frame
  float timeLimit = 180.0f;         // seconds of frame time before the run counts as stuck
  double calibrationSeconds = 3.0;  // simulated time a pose takes to reach 100
  bool verbose = false;  // every change of the view (gaze, ring) and the engine's information lines
  bool inertia = false;  // run the session in inertia-only mode (no optical tracker)
  StepObserver onStep;   // optional
  CalibrationFrameObserver onFrame;  // optional: after each frame of the calibration
  AfterCalibration then;             // optional
  // Asked before each frame: when it holds the run ends after the frame in progress (status
  // 130); optional.
  std::function<bool()> stopRequested;
};

// Runs the scenario, printing to `out`; returns the process exit status (0: the calibration
// completed and the calibration file was saved; 1 at once when the glove library cannot be
// loaded or the session cannot open, and when the flow stalls or the save is refused; 130 when
// it was stopped).
int RunCalibrationScenario(const ScenarioOptions& options, std::ostream& out, std::ostream& err);

class CommandLine;

// The subcommand "calibrate" ([--frame-time S] [--time-limit S] [--inertia] [--verbose]
// [--data-dir DIR] [--pictures DIR]). Files go to DIR; by default to the persistent data folder,
// or, on the simulated gloves, to its subfolder "simulated".
void AddCalibrateCommand(CommandLine& line);
// A subcommand `name` with the same options, `then` run after a completed calibration in the
// same world; `outputs` names the files it writes into the data folder, checked before the run.
void AddCalibrationCommand(CommandLine& line, const std::string& name, const std::string& summary,
                           AfterCalibration then, std::vector<std::string> outputs = {});

}  // namespace kova_app
