// The built-in scenario of kova_app: the scene "Calibration" with the simulated gloves, a head
// that rests its gaze on the menu's buttons, and the whole three-pose calibration, printed the
// way the user would see it.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "app/calibration_scene.h"
#include "engine/world.h"
#include "kova_glove.h"

namespace kova_app {

// The few control functions of the simulated glove library the scenario uses, looked up in the
// library the session loads. A real glove library has none of them: `available` stays false and
// the scenario runs in real time.
struct SimulatorLink {
  bool available = false;
  void (*SetManualClock)(int32_t) = nullptr;
  void (*AdvanceTime)(double) = nullptr;
  void (*SetCalibrationSeconds)(double) = nullptr;
  void (*SetStatusDrift)(int32_t) = nullptr;
  int32_t (*SetSensorModule)(uint32_t, const SensorModuleStatus*) = nullptr;

  static SimulatorLink Open();
};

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

// Steps a World with a fixed frame time and keeps the simulated library's clock and the
// session worker in step with it: the library's clock advances by each frame's time, and
// every few frames the driver waits (bounded, in real time) for the worker to finish a cycle,
// so the worker never falls more than about a tenth of a second of frame time behind.
class ScenarioDriver {
 public:
  ScenarioDriver(engine::World& world, SimulatorLink link, float frameTime = 1.0f / 90.0f);

  void Frame();
  // Frames until `done` holds or `limit` seconds of frame time have passed; true when done.
  bool FramesUntil(const std::function<bool()>& done, float limit);
  void Run(float seconds);

  // Turns the head (at its standing position) so that the gaze, 5 degrees below the centre of
  // view, passes through `target`.
  void LookAt(const glm::vec3& target);
  // Holds both controllers (and so the hands) still in front of the user.
  void HoldHandsStill();

  float frameTime() const { return frameTime_; }
  double time() const;

 private:
  engine::World& world_;
  SimulatorLink link_;
  float frameTime_;
  int framesSinceSync_ = 0;
  bool workerLost_ = false;
};

// Told of each step of the scenario once the step's frame has run ("gloves connected",
// "V-pose panel", ...), with the scene as it stands: pictures of the view hang here.
using StepObserver =
    std::function<void(const std::string& step, const engine::World&, const CalibrationScene&)>;

// Makes the observer that writes a picture of each step into `folder`; empty (and `error` set)
// when it cannot. The program sets it when it is built with the viewer.
using PictureHookFactory =
    std::function<StepObserver(const std::string& folder, std::string* error)>;
void SetPictureHookFactory(PictureHookFactory factory);

struct ScenarioOptions {
  float frameTime = 1.0f / 90.0f;   // seconds per frame
  float timeLimit = 180.0f;         // seconds of frame time before the run counts as stuck
  double calibrationSeconds = 3.0;  // simulated time a pose takes to reach 100
  bool verbose = false;  // every change of the view (gaze, ring) and the engine's information lines
  bool inertia = false;  // run the session in inertia-only mode (no optical tracker)
  StepObserver onStep;   // optional
};

// Runs the scenario, printing to `out`; returns the process exit status (0: the calibration
// completed and the calibration file was saved; 1 at once when the glove library cannot be
// loaded or the session cannot open, and when the flow stalls or the save is refused).
int RunCalibrationScenario(const ScenarioOptions& options, std::ostream& out, std::ostream& err);

// The subcommand "calibrate [--frame-time S] [--time-limit S] [--inertia] [--verbose]
// [--data-dir DIR] [--pictures DIR]". Files go to DIR; by default to the persistent data folder,
// or, on the simulated gloves, to its subfolder "simulated".
int CalibrationScenarioMain(int argc, char** argv);

}  // namespace kova_app
