// The scenario run: what the user does and what the program prints.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/glove_library_check.h"
#include "app/cli/stop_signal.h"
#include "app/scenarios/calibration_scenario.h"
#include "calibration_hand_poses.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "output/output_file.h"
#include "vr_menu/gaze/vr_button.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace kova_app {

namespace {

const char* PageTitle(const std::string& page) {
  if (page == "MainPage") return "main page";
  if (page == "HelpPage") return "help";
  if (page == "CalibrationPage") return "calibration";
  if (page == "ReconnectPage") return "reconnect";
  if (page == "VibrationPage") return "vibration test";
  if (page == "closed") return "closed";
  return "none";
}

const char* PanelTitle(const std::string& panel) {
  if (panel == "WarningPanel") return "warning: weak magnetic or battery values";
  if (panel == "VPosePanel") return "V-pose";
  if (panel == "BPosePanel") return "B-pose";
  if (panel == "PPosePanel") return "P-pose";
  if (panel == "FinishPanel") return "finished";
  return "none";
}

// Prints what changes in the view: pages, panels, countdown numerals, progress in quarters,
// the gloves' status, and (verbose) the gazed button and the ring.
class ViewPrinter {
 public:
  ViewPrinter(ProgressLines& progress, bool verbose) : progress_(progress), verbose_(verbose) {}

  void Update(const SceneView& view) {
    if (first_ || view.gloves != last_.gloves) Line() << "gloves: " << view.gloves << '\n';
    if (first_ || view.menuPage != last_.menuPage)
      Line() << "menu: " << PageTitle(view.menuPage) << '\n';
    if (view.calibrationPanel != last_.calibrationPanel && !view.calibrationPanel.empty()) {
      Line() << "calibration panel: " << PanelTitle(view.calibrationPanel) << '\n';
    }
    if (view.saveOutcome != last_.saveOutcome && !view.saveOutcome.empty()) {
      Line()
          << (view.saveOutcome == "saved"
                  ? "finish panel: calibration saved\n"
                  : "finish panel: the calibration could not be saved; \"Save again\" offered\n");
    }
    if (view.countdownDigit != last_.countdownDigit && view.countdownDigit > 0) {
      Line() << "countdown: " << view.countdownDigit << '\n';
    }
    const char* poses[3] = {"V-pose", "B-pose", "P-pose"};
    for (int i = 0; i < 3; ++i) {
      const int step = view.progress[i] / 25;
      if (step != lastStep_[i]) {
        if (step > lastStep_[i]) Line() << poses[i] << " progress: " << view.progress[i] << " %\n";
        lastStep_[i] = step;
      }
    }
    if (view.gazedButton != last_.gazedButton && !view.gazedButton.empty() &&
        (verbose_ || view.gazedButton != lastGazeReported_)) {
      Line() << "gaze rests on " << view.gazedButton << '\n';
      lastGazeReported_ = view.gazedButton;
    }
    if (verbose_ && std::floor(view.ringFill * 4) != std::floor(last_.ringFill * 4) &&
        view.ringFill > 0) {
      Line() << "ring " << static_cast<int>(std::lround(view.ringFill * 100)) << " %\n";
    }
    last_ = view;
    first_ = false;
  }

 private:
  std::ostream& Line() { return progress_.Line(); }

  ProgressLines& progress_;
  bool verbose_;
  bool first_ = true;
  SceneView last_;
  int lastStep_[3] = {0, 0, 0};
  std::string lastGazeReported_;
};

glm::vec3 PositionOf(const CalibrationScene& scene, const std::string& name) {
  if (engine::GameObject* o = scene.Object(name)) return o->transform().position();
  if (KOVA::VRInteraction::VRButton* b = scene.Button(name)) return b->transform().position();
  return glm::vec3(0.0f, 1.45f, 1.2f);
}

std::string DescribeView(const SceneView& view) {
  std::ostringstream text;
  text << "menu " << PageTitle(view.menuPage) << ", panel " << PanelTitle(view.calibrationPanel)
       << ", progress V " << view.progress[0] << " % B " << view.progress[1] << " % P "
       << view.progress[2] << " %";
  return text.str();
}

// The user's steps: the gloves connect, the gaze opens the calibration page (past the warning
// panel when it shows), starts the V-pose and watches the three poses complete, and the
// calibration file is written.
class CalibrationRun : public ScenarioRunner {
 public:
  CalibrationRun(ScenarioDriver& driver, ScenarioLog& log, ProgressLines& progress,
                 std::ostream& err, const ScenarioOptions& options, const CalibrationScene& scene,
                 const SimulatorLink& link, std::function<void(const std::string&)> step)
      : ScenarioRunner(driver, log, progress, err, "the calibration", options.timeLimit),
        options_(options),
        scene_(scene),
        link_(link),
        step_(std::move(step)),
        printer_(progress, options.verbose) {}

  // The process exit status: 0 when every step happened.
  int Run() {
    RememberCalibrationFile();
    const bool done =
        ConnectGloves() && OpenCalibrationPage() && CalibrateThreePoses() && CheckCalibrationFile();
    return done ? 0 : 1;
  }

 private:
  void Look() override {
    view_ = SceneView::Read(scene_);
    printer_.Update(view_);
  }
  std::string Describe() const override { return DescribeView(SceneView::Read(scene_)); }

  glm::vec3 Position(const std::string& name) const { return PositionOf(scene_, name); }

  // The file this run must write (an older one from an earlier run does not count).
  void RememberCalibrationFile() {
    file_ = KOVA::KOVA_Manager_Thread::Instance().DefaultPathAndName();
    std::error_code ec;
    existedBefore_ = std::filesystem::exists(file_, ec);
    if (existedBefore_) writtenBefore_ = std::filesystem::last_write_time(file_, ec);
  }

  bool ConnectGloves() {
    KOVA::KOVA_GloveStatus& status = KOVA::KOVA_Manager_Thread::m_KOVAStatus();
    if (!until(
            [&] {
              KOVA::KOVA_Manager_Thread* m = KOVA::KOVA_Manager_Thread::Existing();
              return m && m->IsConected() && status.IsLeftGloveAvailable() &&
                     status.IsRightGloveAvailable();
            },
            15.0f)) {
      return fail("the gloves did not connect");
    }
    if (link_.available) {
      SensorModuleStatus healthy{90, 100, 90, 1};
      for (uint32_t i = 0; i < 14; ++i) link_.SetSensorModule(i, &healthy);
    }
    driver_.Run(0.5f);
    step_("gloves connected");
    return true;
  }

  // Looks at the calibration button until it is selected.
  bool OpenCalibrationPage() {
    driver_.LookAt(Position("CalibrationButton"));
    if (!until([this] { return view_.menuPage == "CalibrationPage"; }, 8.0f)) {
      return fail("the calibration page did not open");
    }
    driver_.Run(0.2f);
    step_("calibration page");
    if (SceneView::Read(scene_).calibrationPanel == "WarningPanel") {
      Line() << "the warning panel asks to move away from magnetic fields; continuing\n";
      driver_.LookAt(Position("WarningContinueButton"));
      if (!until([this] { return view_.calibrationPanel == "VPosePanel"; }, 8.0f)) {
        return fail("the V-pose panel did not open after the warning");
      }
    }
    return true;
  }

  // Starts the V-pose; the B-pose and P-pose follow from the shared countdown.
  bool CalibrateThreePoses() {
    driver_.LookAt(Position("VPoseStartButton"));
    if (!until([this] { return view_.countdownDigit == 3; }, 8.0f)) {
      return fail("the V-pose start button was not selected");
    }
    hands_.Hold(CalibrationHandPose::kV);
    step_("V-pose countdown");
    driver_.LookAt(Position("VPoseProgress"));
    const float poseLimit = static_cast<float>(3.0 + 0.3 + options_.calibrationSeconds * 2 + 12.0);
    const char* order[3][2] = {
        {"BPosePanel", "BPoseProgress"}, {"PPosePanel", "PPoseProgress"}, {"FinishPanel", ""}};
    const char* poseNames[3] = {"V-pose", "B-pose", "P-pose"};
    const CalibrationHandPose nextPose[2] = {CalibrationHandPose::kB, CalibrationHandPose::kP};
    for (int i = 0; i < 3; ++i) {
      const std::string next = order[i][0];
      if (!until([&] { return view_.calibrationPanel == next; }, poseLimit)) {
        hands_.Release();
        return fail(std::string("the ") + poseNames[i] + " did not complete");
      }
      // The next pose's countdown has started: the user takes that pose.
      if (i < 2) {
        hands_.Hold(nextPose[i]);
      } else {
        hands_.Release();
      }
      const char* reached[3] = {"B-pose panel", "P-pose panel", "finish panel"};
      step_(reached[i]);
      if (*order[i][1]) driver_.LookAt(Position(order[i][1]));
    }
    return true;
  }

  // The calibration file, as the finish panel tells it and as it stands on disk.
  bool CheckCalibrationFile() {
    driver_.Frame();
    Observe();
    if (SceneView::Read(scene_).saveOutcome == "failed") {
      Err() << "kova_app: the calibration completed but the glove library did not save the "
               "calibration file "
            << file_ << "\n";
      return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return fail("no calibration file at " + file_);
    if (existedBefore_ && std::filesystem::last_write_time(file_, ec) == writtenBefore_) {
      return fail("the calibration file " + file_ + " was not written again");
    }
    driver_.Run(1.0f);
    Stamp();
    Look();
    step_("calibration saved");
    Line() << "calibration complete; calibration file saved: " << file_ << '\n';
    return true;
  }

  const ScenarioOptions& options_;
  const CalibrationScene& scene_;
  const SimulatorLink& link_;
  std::function<void(const std::string&)> step_;  // told of each step reached (pictures)
  ViewPrinter printer_;
  CalibrationHands hands_;  // held in each pose while it is calibrated
  SceneView view_;          // as the run last looked at it
  std::string file_;
  bool existedBefore_ = false;
  std::filesystem::file_time_type writtenBefore_{};
};

}  // namespace

int RunCalibrationScenario(const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
  // Information lines (one per gaze change, for one) would drown the view: they are shown only
  // when verbose. Errors and warnings always reach the terminal.
  ScenarioLog log(err, options.verbose);

  // A library that cannot be loaded fails the run at once, with the loader's own words.
  SimulatorLink link;
  if (!OpenScenarioLink(kCalibrationSceneName, options.frameTime, out, err, link)) return 1;
  if (link.available) link.SetCalibrationSeconds(options.calibrationSeconds);

  engine::World world;
  CalibrationScene scene;
  CalibrationSceneOptions sceneOptions;
  sceneOptions.inertia = options.inertia;
  RegisterCalibrationScene(world, sceneOptions,
                           [&scene](const CalibrationScene& built) { scene = built; });
  ScenarioDriver driver(world, link, options.frameTime);
  driver.stopRequested = options.stopRequested;
  ProgressLines progress(out);
  world.LoadScene(kCalibrationSceneName);
  driver.HoldHandsStill();
  driver.Frame();  // the scene is built at the end of this frame, which wakes the host
  if (KOVA::KOVA_Manager_Thread* m = KOVA::KOVA_Manager_Thread::Existing();
      !m || !m->IsStartDongle.load()) {
    // The host's connect failed (a library that loads but lacks the glove entry points) and
    // its error was logged; more frames, or waiting for gloves, would only repeat it.
    log.Flush(&progress);
    err << "kova_app: the glove session could not open with the glove library "
        << KOVA::KOVA_Device::LibraryFileName() << " (see the error above)\n";
    return 1;
  }
  driver.Frame();  // and its components run for the first time in this one
  if (!scene.menu) {
    err << "kova_app: the scene \"" << kCalibrationSceneName << "\" could not be built\n";
    return 1;
  }
  driver.LookAt(PositionOf(scene, "MenuFrame"));
  auto step = [&](const std::string& name) {
    if (options.onStep) options.onStep(name, world, scene);
  };
  if (options.onFrame) {
    driver.afterFrame = [&](const engine::World& w) { options.onFrame(w, scene); };
  }
  step("scene loaded");
  const int status = CalibrationRun(driver, log, progress, err, options, scene, link, step).Run();
  driver.afterFrame = nullptr;
  if (driver.Stopped()) {
    out << StopDescription() << ": the calibration did not finish\n";
    return kInterruptedStatus;
  }
  if (status != 0 || !options.then) return status;
  return options.then(world, driver, log, progress, link);
}

// A run on the simulated gloves writes a simulated calibration, so by default it keeps to a
// folder of its own and never replaces the calibration file of real gloves in the persistent
// data folder.
std::string ScenarioDataFolder(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const char* library = std::getenv(KOVA::KOVA_Device::kLibraryVariable);
  const bool simulated = library == nullptr || library[0] == '\0';
  const std::string persistent = engine::Application::persistentDataPath();
  return simulated ? persistent + "/simulated" : persistent;
}

std::string EnterScenarioDataFolder(const std::string& chosen, std::string_view command,
                                    std::ostream& err) {
  const std::string folder = ScenarioDataFolder(chosen);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    err << command << ": cannot create the data folder " << folder << ": " << ec.message() << '\n';
    return {};
  }
  engine::Application::SetPersistentDataPath(folder);
  return folder;
}

std::string UseScenarioDataFolder(const std::string& chosen) {
  const std::string folder = ScenarioDataFolder(chosen);
  engine::Application::SetPersistentDataPath(folder);
  return folder;
}

namespace {
PictureHookFactory& PictureHooks() {
  static PictureHookFactory factory;
  return factory;
}
}  // namespace

void SetPictureHookFactory(PictureHookFactory factory) {
  PictureHooks() = std::move(factory);
}

namespace {

// What the calibration's command line sets.
struct CalibrationCommandOptions {
  std::string name;                  // "calibrate", "tour"
  std::vector<std::string> outputs;  // files written into the data folder
  ScenarioOptions options;
  std::string dataFolder;
  CalibrationPictureRequest pictures;
};

int RunCalibrationCommand(CalibrationCommandOptions command) {
  ScenarioOptions& options = command.options;
  const CalibrationPictureRequest& pictures = command.pictures;
  if (!GloveLibraryUsable(command.name, std::cerr)) return 1;
  const std::string folder = ScenarioDataFolder(command.dataFolder);
  for (const std::string& name : command.outputs) {
    const std::string file = folder + "/" + name;
    // A folder still to be made is no problem; what is in the file's place may be.
    if (const std::string problem = OutputFileProblem(file);
        !problem.empty() && std::filesystem::is_directory(folder)) {
      std::cerr << command.name << ": cannot write " << file << ": " << problem << '\n';
      return 2;
    }
  }
  if (EnterScenarioDataFolder(command.dataFolder, command.name, std::cerr).empty()) return 1;
  std::optional<CalibrationWatch> watch;
  if (!pictures.picturesFolder.empty() || !pictures.videoFolder.empty()) {
    const char* what = pictures.picturesFolder.empty() ? "--video" : "--pictures";
    if (!PictureHooks()) {
      std::cerr << command.name << ": " << what
                << " needs the viewer, which this build leaves out\n";
      return 1;
    }
    std::string error;
    watch = PictureHooks()(pictures, &error);
    if (!watch) {
      std::cerr << command.name << ": no pictures or video: " << error << '\n';
      return 1;
    }
    options.onStep = watch->onStep;
    options.onFrame = watch->onFrame;
  }
  StopOnSignal stop;
  options.stopRequested = StopRequested;
  int status = RunCalibrationScenario(options, std::cout, std::cerr);
  if (watch && watch->onEnd) {
    std::string error;
    if (!watch->onEnd(&error)) {
      std::cerr << command.name << ": " << error << '\n';
      if (status == 0) status = 1;
    }
  }
  if (status == kInterruptedStatus) CloseGloveSession();
  return StatusAfterWrites(status);
}

}  // namespace

void AddCalibrationCommand(CommandLine& line, const std::string& name, const std::string& summary,
                           AfterCalibration then, std::vector<std::string> outputs) {
  auto command = std::make_shared<CalibrationCommandOptions>();
  command->name = name;
  command->outputs = std::move(outputs);
  command->options.then = std::move(then);
  ScenarioOptions& o = command->options;
  CLI::App& sub = line.Add(name, summary, [command] { return RunCalibrationCommand(*command); });
  sub.add_option("--frame-time", o.frameTime, "seconds per frame")
      ->type_name("S")
      ->check(FloatNumber(kLeastFrameTime, 0.1));
  sub.add_option("--time-limit", o.timeLimit,
                 "seconds of frame time before the run counts as stuck")
      ->type_name("S")
      ->check(FloatNumber(0.0, HUGE_VAL, true));
  sub.add_flag("--inertia", o.inertia, "the session in inertia-only mode (no optical tracker)");
  sub.add_flag("--verbose", o.verbose, "every change of the view and the engine's log");
  AddDataFolderOption(sub, command->dataFolder);
  sub.add_option("--pictures", command->pictures.picturesFolder, "a picture of every step into DIR")
      ->type_name("DIR")
      ->check(NotEmpty());
  sub.add_option("--video", command->pictures.videoFolder,
                 "an MP4 of every step and of the whole calibration into DIR")
      ->type_name("DIR")
      ->check(NotEmpty());
  sub.add_flag("--colliders", command->pictures.colliders,
               "pictures and video with colliders drawn");
}

void AddCalibrateCommand(CommandLine& line) {
  AddCalibrationCommand(line, "calibrate", "the calibration scene, scripted", {});
}

}  // namespace kova_app
