// What the scripted runs of kova_app's scenes share: the link to the simulated glove library,
// the driver that steps the engine with a fixed frame time, progress lines with the engine log
// told among them, and the runner on which a scenario writes its steps.
#pragma once

#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/log.h"
#include "engine/world.h"
#include "kova_glove.h"

namespace kova_app {

// The few control functions of the simulated glove library the scenarios use, looked up in the
// library the session loads. A real glove library has none of them: `available` stays false and
// a scenario runs in real time.
struct SimulatorLink {
  bool available = false;
  void (*SetManualClock)(int32_t) = nullptr;
  void (*AdvanceTime)(double) = nullptr;
  void (*SetCalibrationSeconds)(double) = nullptr;
  void (*SetStatusDrift)(int32_t) = nullptr;
  int32_t (*SetSensorModule)(uint32_t, const SensorModuleStatus*) = nullptr;
  void (*SetFrameRate)(double) = nullptr;  // also restarts the gloves' frame schedule
  void (*Reset)() = nullptr;               // everything back as the library starts
  double gloveHz = 120.0;                  // each simulated glove's frames per second

  static SimulatorLink Open();
};

// The start of a scripted run of `scene`: fails at once (false, with the loader's words on `err`)
// when the glove library cannot be loaded; otherwise opens the link, says on `out` which gloves
// and frame rate the run uses and, on the simulated gloves, sets a calm room: the simulator's
// clock follows the frames and its values stay where they are set.
bool OpenScenarioLink(std::string_view scene, float frameTime, std::ostream& out, std::ostream& err,
                      SimulatorLink& link);

// Steps a World with a fixed frame time and keeps the simulated library's clock and the
// session worker in step with it: the library's clock advances by each frame's time, and every
// engine step wakes the worker for one cycle and waits (bounded, in real time) until it is
// done; the worker runs no cycle of its own, so no frame waits for a time-out.
class ScenarioDriver {
 public:
  ScenarioDriver(engine::World& world, SimulatorLink link, float frameTime = 1.0f / 90.0f);

  void Frame();
  // Called after each frame (the worker sync included): a window showing the run draws here.
  std::function<void(const engine::World&)> afterFrame;
  // Asked before each frame of FramesUntil and Run, which end early when it holds (a stop by
  // Ctrl-C, after the frame in progress). Empty: never.
  std::function<bool()> stopRequested;
  bool Stopped() const { return stopRequested && stopRequested(); }
  // Called before each frame, before the simulator's clock moves.
  std::function<void(const engine::World&)> beforeFrame;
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
  void StepFrame();

  engine::World& world_;
  SimulatorLink link_;
  float frameTime_;
  bool workerLost_ = false;
};

// Told of the World of each scripted run as its driver is made, before its first frame: a
// recording of the run attaches to it here. Empty: none.
void SetScenarioWorldHook(std::function<void(engine::World&)> hook);
// Tells the hook of a World that runs without a driver (the live view).
void ShowWorldToScenarioHook(engine::World& world);

// Closes the glove session when there is one (a scripted command that was stopped).
void CloseGloveSession();

// Where a scenario keeps its files: `chosen` when given, else the persistent data folder, or on
// the simulated gloves its subfolder "simulated".
std::string ScenarioDataFolder(const std::string& chosen);

// The command `command` settles in its data folder (ScenarioDataFolder of `chosen`): creates it
// and makes it the engine's persistent data path. Returns the folder, or an empty string after
// telling `err` why it cannot be created.
std::string EnterScenarioDataFolder(const std::string& chosen, std::string_view command,
                                    std::ostream& err);
// The same for a command that writes nothing there: makes it the persistent data path without
// making the folder (a file saved there later makes it then). Returns the folder.
std::string UseScenarioDataFolder(const std::string& chosen);

// Progress lines "[   1.25 s] text" on the program's output, stamped with the frame time at
// which the run last looked at its scene.
class ProgressLines {
 public:
  explicit ProgressLines(std::ostream& out) : out_(out) {}
  void Stamp(double time) { time_ = time; }
  std::ostream& Line();
  std::ostream& Out() { return out_; }  // for lines that carry their own time

 private:
  std::ostream& out_;
  double time_ = 0;  // seconds of frame time
};

// The engine log on the terminal, in the log's own form (engine::FormatLogLine), handed from any
// thread to the one that prints: information lines among the progress lines, warnings, errors
// and exceptions on the error stream. Routine lines (information, and the layers' diagnostic
// lines written at error level) only when `showRoutine` (--verbose). It listens from
// construction to destruction, with the log's own echo off meanwhile: create it before anything
// the run should be heard from.
class ScenarioLog {
 public:
  ScenarioLog(std::ostream& err, bool showRoutine);
  ~ScenarioLog();  // stops listening and writes the warnings and errors still pending
  ScenarioLog(const ScenarioLog&) = delete;
  ScenarioLog& operator=(const ScenarioLog&) = delete;

  // Information lines go to `progress` (and are dropped without it), the others to the error
  // stream.
  void Flush(ProgressLines* progress = nullptr);

 private:
  struct Entry {
    bool information;
    std::string text;
  };
  void Add(const engine::LogLine& line);

  std::ostream& err_;
  const bool showRoutine_;
  const bool echoBefore_;
  std::mutex mutex_;             // guards pending_ and pendingCount_
  std::vector<Entry> pending_;   // written by any logging thread, taken by the printing one
  size_t pendingCount_ = 0;      // the lines in pending_, from its start
  std::vector<Entry> flushing_;  // the printing thread's, swapped with pending_
};

// The services a scenario's steps share. A scenario derives from it, writes each step as a
// member function that waits with `until` and ends with `return fail("...")` when the step does
// not happen, and says how it looks at its scene after every frame (Look) and how it describes
// the scene when a step fails (Describe).
class ScenarioRunner {
 public:
  virtual ~ScenarioRunner() = default;

 protected:
  // `what` names the run in a failure ("the calibration"); `timeLimit` (seconds of frame time,
  // from now) bounds the whole run.
  ScenarioRunner(ScenarioDriver& driver, ScenarioLog& log, ProgressLines& progress,
                 std::ostream& err, std::string what, float timeLimit);

  // Frames until `done` holds, looking at the scene before it is asked; false once `limit`
  // seconds of frame time, or what is left of the run's time, have passed.
  bool until(const std::function<bool()>& done, float limit);
  // Tells on the error stream that the run did not complete: the step that failed, the run's
  // limit when it ran out, and the scene as Describe() tells it. Returns false.
  bool fail(const std::string& step);

  // Stamps the progress lines with the time, tells the pending log lines, and Look()s.
  void Observe();
  // Stamps the progress lines with the time, without the log.
  void Stamp() { progress_.Stamp(driver_.time()); }
  std::ostream& Line() { return progress_.Line(); }
  // The error stream, for a run's own verdict beside `fail`.
  std::ostream& Err() { return err_; }

  virtual void Look() {}
  virtual std::string Describe() const = 0;

  ScenarioDriver& driver_;

 private:
  ScenarioLog& log_;
  ProgressLines& progress_;
  std::ostream& err_;
  std::string what_;
  float timeLimit_;
  double deadline_;  // frame time at which the run counts as stuck
};

}  // namespace kova_app
