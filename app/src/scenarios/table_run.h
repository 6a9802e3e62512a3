// The table scenario's run: each interaction in turn on a freshly loaded table, the hands
// played by the puppeteer with the given path settings, every event and change printed as
// progress lines. Shared by the table scenario and the interaction trials.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_events.h"
#include "app/scenarios/table_scenario.h"
#include "app/scenarios/table_stage.h"
#include "app/scenes/table_scene.h"
#include "puppeteer/hand_puppeteer.h"

namespace kova_app {

// What a run of the table may vary beyond the hands' path settings.
struct TableRunChoice {
  // The item the pinching and clapping interactions take (a TableItemId); -1: each its own.
  int32_t item = -1;
  // The throw: its speed at release (m/s) and the point of the table top it is aimed at
  // (x, z); speed 0: the table run's own swing.
  float throwSpeed = 0.0f;
  glm::vec2 throwAim{0.0f};
};

// The item an interaction of the table run acts on, given the run's chosen item; -1 for the
// gestures and the ray.
int32_t TableRunItem(const std::string& interaction, int32_t chosen);

namespace table_run {

// The events a step expects, in order; with restsAfter, followed only by the resting
// object's further moves and rests, ending at rest.
struct Expectation {
  std::vector<TableEvent> events;
  bool restsAfter = false;
  int32_t restingId = -1;
};

struct StepResult {
  std::string name;
  bool passed = false;
  bool ended = false;  // the hands played their paths to the end
  std::string why;
  size_t events = 0;
  double seconds = 0;
};

class TableRun : public ScenarioRunner {
 public:
  // `only`: the title of the one interaction to play; all when empty.
  TableRun(ScenarioDriver& driver, ScenarioLog& log, ProgressLines& progress, std::ostream& err,
           engine::World& world, const SimulatorLink& link,
           const kova_puppet::PuppetParams& params = {}, std::string only = "",
           bool writeLog = true);
  ~TableRun() override;

  std::vector<TableEvent> trace;  // every event of the run, in order
  std::vector<StepResult> results;
  TableStepObserver onStep;       // told at the end of each step (pictures)
  TableStepObserver onStepStart;  // told when a step's table is ready, before its hands play
  const TableScene& scene() const { return scene_; }
  void Choose(const TableRunChoice& choice) { choice_ = choice; }
  // The events of the step playing now, as they come.
  const std::vector<TableEvent>& liveEvents() const { return recorder_.events; }
  // The stage of the last table loaded (its player holds the hands' paths); null before one.
  TableStage* stage() const { return stage_.get(); }

  bool Run();

 private:
  static TableSceneOptions SceneOptions(bool writeLog);

  // A fresh table, the puppeteer on its hands, the run's listener on its bus.
  bool LoadTable();

  // Plays one interaction (when it is the one asked for, or none is) on a fresh table.
  void Step(const std::string& name, const std::function<void()>& play, Expectation expected);

  // The throw's swing at release: the table run's own, or the chosen speed aimed at the chosen
  // point of the table from where the item will leave the hand: lifted and drawn back, the
  // swing rising by half its speed-up's height, and a few tens of ms into the opening.
  glm::vec3 ThrowVelocity(int32_t id) const;

  // The right index points at a button of the ray panel from a little way off, comes down onto
  // it from above and holds until the ring has filled; then the hand goes back to rest.
  void PointAtRayButton();

  // A reaction time after the ring has filled, the pointing hand goes back to rest from where
  // it is, as a person does who has seen the button complete.
  void LeaveRayButton();

  // Counts the right ray's completions: its marker leaves the filling state with the ring full
  // while the ray is still on the button.
  void WatchRay(bool reset);

  static std::string Check(const std::vector<TableEvent>& got, const Expectation& e);

  // Prints what changed since the last look: hand states, gestures, item states, events.
  void Watch(bool reset);

  void Look() override { Watch(false); }
  std::string Describe() const override;

  engine::World& world_;
  const SimulatorLink& link_;
  kova_puppet::PuppetParams params_;
  std::string only_;  // the one interaction to play; all when empty
  TableRunChoice choice_;
  TableScene scene_;
  std::unique_ptr<TableStage> stage_;
  TableEventRecorder recorder_;
  std::array<int, 2> handStates_{};
  std::array<int, 2> gestures_{};
  std::array<bool, 4> seenGesture_{};
  int gesturesSeen_ = 0;
  std::map<int32_t, int> itemStates_;
  size_t printedEvents_ = 0;
  static constexpr int kRayButton = 1;  // the middle button of the ray panel
  bool rayFilling_ = false;
  std::array<int, 3> rayCompletions_{};
  bool rayPointing_ = false;      // the right hand points at the ray button, waiting for its fill
  double rayCompletedAt_ = -1.0;  // s, world time of the run's first ray completion
};

}  // namespace table_run

using table_run::StepResult;
using table_run::TableRun;

}  // namespace kova_app
