// The table scenario: each interaction in turn on a freshly loaded table.
#include "app/table_scenario.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/interaction_names.h"
#include "app/scenario_runner.h"
#include "app/table_events.h"
#include "app/table_scene.h"
#include "app/table_stage.h"
#include "engine/application.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"

namespace kova_app {

using namespace Kova_Interaction_Core;
using kova_puppet::Side;

namespace {

// What one step expects: these events first, in this order; then, when `mayRest`, only the
// object's further moves and rests, ending at rest.
struct Expectation {
  std::vector<TableEvent> events;
  bool restsAfter = false;
  int32_t restingId = -1;
};

struct StepResult {
  std::string name;
  bool passed = false;
  std::string why;
  size_t events = 0;
  double seconds = 0;
};

class TableRun : public ScenarioRunner {
 public:
  TableRun(ScenarioDriver& driver, ScenarioLog& log, ProgressLines& progress, std::ostream& err,
           engine::World& world, const SimulatorLink& link)
      : ScenarioRunner(driver, log, progress, err, "the table scenario", 600.0f),
        world_(world),
        link_(link) {
    RegisterTableScene(world_, SceneOptions(), [this](const TableScene& s) { scene_ = s; });
  }

  std::vector<TableEvent> trace;  // every event of the run, in order
  TableStepObserver onStep;
  const TableScene& scene() const { return scene_; }
  std::vector<StepResult> results;

  bool Run() {
    using EH = EEventHandType;
    using EO = EEventObjectType;
    const EHandType L = EHandType::EHandLeft, R = EHandType::EHandRight;
    Step("pinch, carry and put down",
         [this] {
           stage_->player().Play(Side::kLeft, stage_->puppeteer().PinchCarryPutDown(
                                                  Side::kLeft, stage_->TargetOf(kCube5),
                                                  {0.f, 0.2f, 0.f}, {0.f, 0.f, 0.3f}));
         },
         {{ObjectEventOf(EO::EPinch, kCube5, L), HandEventOf(EH::EPinch, kCube5, L),
           ObjectEventOf(EO::EStatic, kCube5, L), HandEventOf(EH::ERelease, kCube5, L)}});
    Step("throw",
         [this] {
           stage_->player().Play(
               Side::kLeft, stage_->puppeteer().PinchThrow(Side::kLeft, stage_->TargetOf(kCube5),
                                                           {0.f, 0.5f, 0.6f}));
         },
         {{ObjectEventOf(EO::EPinch, kCube5, L), HandEventOf(EH::EPinch, kCube5, L),
           ObjectEventOf(EO::EMove, kCube5, L), HandEventOf(EH::EThrow, kCube5, L)},
          true,
          kCube5});
    Step("two-finger pinch",
         [this] {
           stage_->player().Play(
               Side::kLeft, stage_->puppeteer().TipPinch(Side::kLeft, stage_->TargetOf(kCube4)));
         },
         {{HandEventOf(EH::EPinch, kCube4, L), ObjectEventOf(EO::EMove, kCube4, L),
           HandEventOf(EH::EThrow, kCube4, L)},
          true,
          kCube4});
    Step("lift",
         [this] {
           stage_->player().Play(Side::kLeft,
                                 stage_->puppeteer().Lift(Side::kLeft, stage_->TargetOf(kFlatBox)));
         },
         {{ObjectEventOf(EO::ELift, kFlatBox, L), HandEventOf(EH::ELift, kFlatBox, L),
           ObjectEventOf(EO::EMove, kFlatBox, L), HandEventOf(EH::ERelease, kFlatBox, L)},
          true,
          kFlatBox});
    Step("clap",
         [this] {
           stage_->player().Play(
               Side::kRight, stage_->puppeteer().Clap(Side::kRight, stage_->TargetOf(kCube6), 0.1));
         },
         {{ObjectEventOf(EO::EClap, kCube6, R), HandEventOf(EH::EClap, kCube6, R),
           ObjectEventOf(EO::EStatic, kCube6, R), HandEventOf(EH::ERelease, kCube6, R)}});
    Step("poke",
         [this] {
           stage_->player().Play(
               Side::kRight,
               stage_->puppeteer().Poke(Side::kRight, stage_->TargetOf(kButton), 2, 0.3));
         },
         {{ObjectEventOf(EO::EPoke, kButton, R), ObjectEventOf(EO::EStatic, kButton, R),
           ObjectEventOf(EO::EPoke, kButton, R), ObjectEventOf(EO::EStatic, kButton, R)}});
    Step("hand-over",
         [this] {
           auto [first, second] =
               stage_->puppeteer().HandOver(Side::kLeft, stage_->TargetOf(kCube5));
           stage_->player().Play(Side::kLeft, first);
           stage_->player().Play(Side::kRight, second);
         },
         {{ObjectEventOf(EO::EPinch, kCube5, L), HandEventOf(EH::EPinch, kCube5, L),
           ObjectEventOf(EO::EPinch, kCube5, R), HandEventOf(EH::EPinch, kCube5, R)}});
    Step("gestures",
         [this] {
           // Fist, index point, OK and flat, one after the other on the right hand.
           kova_puppet::HandPath path = stage_->puppeteer().HoldShape(
               Side::kRight, stage_->simulator().Shape(KOVA_SIM_SHAPE_FIST), 0.4);
           for (int shape : {KOVA_SIM_SHAPE_INDEX_POINT, KOVA_SIM_SHAPE_OK, KOVA_SIM_SHAPE_FLAT}) {
             path.ShapeTo(stage_->simulator().Shape(shape), 0.25).Hold(0.4);
           }
           stage_->player().Play(Side::kRight, path);
         },
         {});
    return std::all_of(results.begin(), results.end(),
                       [](const StepResult& r) { return r.passed; });
  }

 private:
  static TableSceneOptions SceneOptions() {
    TableSceneOptions o;
    return o;
  }

  // A fresh table, the puppeteer on its hands, the run's listener on its bus.
  bool LoadTable() {
    stage_.reset();
    recorder_.Stop();
    world_.LoadScene(kTableSceneName);
    driver_.Frame();
    if (!scene_.interaction) return fail("the scene \"TableScene_1\" could not be built");
    if (!until(
            [] {
              auto* m = KOVA::KOVA_Manager_Thread::Existing();
              return m != nullptr && m->IsConected();
            },
            10.0f)) {
      return fail("the gloves did not connect");
    }
    stage_ = std::make_unique<TableStage>(world_, driver_, scene_);
    driver_.Run(0.5f);  // the items settle on the table
    recorder_.events.clear();
    recorder_.Listen([this] { return world_.time().sinceStart(); });
    Watch(true);
    return true;
  }

  void Step(const std::string& name, const std::function<void()>& play, Expectation expected) {
    StepResult result;
    result.name = name;
    const double start = driver_.time();
    Stamp();
    Line() << "--- " << name << " ---\n";
    if (!link_.available || !LoadTable()) {
      result.why = link_.available ? "the table could not be set up"
                                   : "the scenario needs the simulated gloves";
      results.push_back(result);
      return;
    }
    play();
    const bool ended = until(
        [this] {
          return stage_->player().Done(Side::kLeft) && stage_->player().Done(Side::kRight);
        },
        30.0f);
    if (expected.restsAfter) {
      until(
          [&] {
            const auto* item = scene_.Item(expected.restingId);
            return item != nullptr && item->state == E_Object_State::EStatic;
          },
          4.0f);
    }
    driver_.Run(0.3f);
    Observe();
    if (onStep) onStep(name, world_, scene_);
    const std::vector<TableEvent>& got = recorder_.events;
    result.events = got.size();
    result.seconds = driver_.time() - start;
    result.why = Check(got, expected);
    if (!ended) result.why = "the hands did not finish their paths";
    if (name == "gestures" && result.why.empty() && gesturesSeen_ != 4) {
      result.why = "saw " + std::to_string(gesturesSeen_) + " of the four gestures";
    }
    result.passed = result.why.empty();
    trace.insert(trace.end(), got.begin(), got.end());
    Line() << name << ": " << (result.passed ? "as expected" : "FAILED: " + result.why) << '\n';
    results.push_back(result);
  }

  static std::string Check(const std::vector<TableEvent>& got, const Expectation& e) {
    const size_t n = e.events.size();
    if (got.size() < n) {
      return "expected " + std::to_string(n) + " events, got " + std::to_string(got.size());
    }
    for (size_t i = 0; i < n; ++i) {
      if (!(got[i] == e.events[i])) {
        return "event " + std::to_string(i + 1) + " was " + kova_app::Describe(got[i]) +
               ", expected " + kova_app::Describe(e.events[i]);
      }
    }
    if (!e.restsAfter) {
      if (got.size() > n) return "an unexpected event: " + kova_app::Describe(got[n]);
      return "";
    }
    for (size_t i = n; i < got.size(); ++i) {
      const bool restOrMove = !got[i].hand && got[i].objectId == e.restingId &&
                              (got[i].type == int(EEventObjectType::EStatic) ||
                               got[i].type == int(EEventObjectType::EMove));
      if (!restOrMove) return "an unexpected event: " + kova_app::Describe(got[i]);
    }
    if (got.size() == n || got.back().type != int(EEventObjectType::EStatic)) {
      return std::string("the ") + ItemName(e.restingId) + " did not come to rest";
    }
    return "";
  }

  // Prints what changed since the last look: hand states, gestures, item states, events.
  void Watch(bool reset) {
    if (reset) {
      handStates_.fill(-99);
      gestures_.fill(-99);
      itemStates_.clear();
      printedEvents_ = 0;
      gesturesSeen_ = 0;
      seenGesture_.fill(false);
    }
    if (!stage_) return;
    const KOVA::Hand sides[2] = {KOVA::Hand::LEFT, KOVA::Hand::RIGHT};
    for (int h = 0; h < 2; ++h) {
      const auto& rig = scene_.Hand(sides[h]);
      Kova_Glove_Interaction_Hand* hand = rig.hand.get();
      if (hand == nullptr) continue;
      const char* who = h == 0 ? "left hand" : "right hand";
      if (auto* machine = Kova_Glove_Interaction_State::Of(hand)) {
        const int s = int(machine->mState);
        if (s != handStates_[h]) {
          if (!reset) Line() << who << ": " << HandStateName(machine->mState) << '\n';
          handStates_[h] = s;
        }
      }
      const auto g = hand->GetRecognitionState();
      if (int(g) != gestures_[h]) {
        if (!reset) Line() << who << " gesture: " << GestureName(g) << '\n';
        gestures_[h] = int(g);
        const int k = int(g);
        if (k >= 1 && k <= 4 && !seenGesture_[k - 1]) {
          seenGesture_[k - 1] = true;
          ++gesturesSeen_;
        }
      }
    }
    for (const auto& e : scene_.items) {
      const auto* item = e.item.get();
      if (item == nullptr) continue;

      auto [it, added] = itemStates_.try_emplace(e.id, int(item->state));
      if (!added && it->second != int(item->state)) {
        Line() << ItemName(e.id) << ": " << ObjectStateName(item->state) << '\n';
        it->second = int(item->state);
      }
    }
    for (; printedEvents_ < recorder_.events.size(); ++printedEvents_) {
      Line() << "event: " << kova_app::Describe(recorder_.events[printedEvents_]) << '\n';
    }
  }

  void Look() override { Watch(false); }
  std::string Describe() const override {
    std::string s;
    for (const StepResult& r : results) s += r.name + (r.passed ? " ok; " : " failed; ");
    return s.empty() ? "no step finished" : s;
  }

  engine::World& world_;
  const SimulatorLink& link_;
  TableScene scene_;
  std::unique_ptr<TableStage> stage_;
  TableEventRecorder recorder_;
  std::array<int, 2> handStates_{};
  std::array<int, 2> gestures_{};
  std::array<bool, 4> seenGesture_{};
  int gesturesSeen_ = 0;
  std::map<int32_t, int> itemStates_;
  size_t printedEvents_ = 0;
};

}  // namespace

int RunTableScenario(const TableScenarioOptions& options, std::ostream& out, std::ostream& err) {
  ScenarioLog log(err, options.verbose);
  SimulatorLink link = SimulatorLink::Open();
  out << "kova_app: scene \"" << kTableSceneName << "\" with "
      << (link.available ? "the simulated gloves"
                         : "the glove library " + KOVA::KOVA_Device::LibraryFileName())
      << ", " << std::setprecision(3) << 1.0f / options.frameTime << " frames per second\n"
      << std::defaultfloat;
  if (link.available) {
    link.SetManualClock(1);
    link.SetStatusDrift(0);
  }
  engine::World world;
  ScenarioDriver driver(world, link, options.frameTime);
  ProgressLines progress(out);
  TableRun run(driver, log, progress, err, world, link);
  run.onStep = options.onStep;
  if (options.onFrame) {
    driver.afterFrame = [&run, &options](const engine::World& w) {
      options.onFrame(w, run.scene());
    };
  }
  const bool passed = run.Run();

  std::ofstream trace(options.traceFile, std::ios::trunc);
  if (!trace) {
    err << "kova_app: cannot write the trace file " << options.traceFile << '\n';
  } else {
    for (const TableEvent& e : run.trace) trace << ToJsonLine(e) << '\n';
    out << "trace: " << run.trace.size() << " events written to " << options.traceFile << '\n';
  }

  out << "\n"
      << std::left << std::setw(28) << "interaction" << std::setw(10) << "result" << std::setw(8)
      << "events"
      << "time (s)\n";
  std::string failed;
  for (const StepResult& r : run.results) {
    out << std::left << std::setw(28) << r.name << std::setw(10) << (r.passed ? "ok" : "FAILED")
        << std::setw(8) << r.events << std::fixed << std::setprecision(2) << r.seconds
        << std::defaultfloat << '\n';
    if (!r.passed) failed += "  " + r.name + ": " + r.why + '\n';
  }
  if (!passed || !trace) {
    err << "kova_app: the table scenario failed:\n" << failed;
    return 1;
  }
  out << "every interaction gave its expected events\n";
  return 0;
}

namespace {

TablePictureHookFactory& TablePictureHooks() {
  static TablePictureHookFactory factory;
  return factory;
}

}  // namespace

void SetTablePictureHookFactory(TablePictureHookFactory factory) {
  TablePictureHooks() = std::move(factory);
}

int TableScenarioMain(int argc, char** argv) {
  TableScenarioOptions options;
  std::string dataFolder, picturesFolder;
  const char* usage =
      "usage: table [--frame-time S] [--trace FILE] [--data-dir DIR] [--verbose] "
      "[--pictures DIR]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto text = [&](std::string& target) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
      target = argv[++i];
      return true;
    };
    if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--frame-time") {
      std::string v;
      char* end = nullptr;
      const float f = text(v) ? std::strtof(v.c_str(), &end) : 0.0f;
      if (end == nullptr || *end != '\0' || !std::isfinite(f) || f <= 0.0f || f > 0.1f) {
        std::cerr << "table: --frame-time needs a number of seconds above 0 and at most 0.1\n";
        return 2;
      }
      options.frameTime = f;
    } else if (arg == "--trace") {
      if (!text(options.traceFile)) {
        std::cerr << "table: --trace needs a file\n";
        return 2;
      }
    } else if (arg == "--data-dir") {
      if (!text(dataFolder)) {
        std::cerr << "table: --data-dir needs a folder\n";
        return 2;
      }
    } else if (arg == "--pictures") {
      if (!text(picturesFolder)) {
        std::cerr << "table: --pictures needs a folder\n";
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      return 0;
    } else {
      std::cerr << "table: unknown argument \"" << arg << "\"\n" << usage;
      return 2;
    }
  }
  const std::string folder = ScenarioDataFolder(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "table: cannot create the data folder " << folder << ": " << ec.message() << '\n';
    return 1;
  }
  engine::Application::SetPersistentDataPath(folder);
  if (options.traceFile.empty()) options.traceFile = folder + "/table_trace.jsonl";
  if (!picturesFolder.empty()) {
    if (!TablePictureHooks()) {
      std::cerr << "table: --pictures needs the viewer, which this build leaves out\n";
      return 1;
    }
    std::string error;
    options.onStep = TablePictureHooks()(picturesFolder, &error);
    if (!options.onStep) {
      std::cerr << "table: no pictures: " << error << '\n';
      return 1;
    }
  }
  return RunTableScenario(options, std::cout, std::cerr);
}

}  // namespace kova_app
