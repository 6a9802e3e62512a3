// The scenario run: what the user does and what the program prints.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/calibration_scenario.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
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
  ViewPrinter(std::ostream& out, bool verbose) : out_(out), verbose_(verbose) {}

  // Time stamp of the lines that follow.
  void SetTime(double time) { time_ = time; }

  void Update(const SceneView& view, double time) {
    time_ = time;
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

  std::ostream& Line() {
    out_ << '[' << std::fixed << std::setprecision(2) << std::setw(7) << time_ << " s] ";
    return out_;
  }

 private:
  std::ostream& out_;
  bool verbose_;
  bool first_ = true;
  double time_ = 0;
  SceneView last_;
  int lastStep_[3] = {0, 0, 0};
  std::string lastGazeReported_;
};

// Engine log lines worth showing (warnings and errors; information lines too when verbose),
// handed from any thread to the one that prints. Some error-level lines are the session's
// routine diagnostics, not failures: they are told as what they mean, among the view's lines.
class LogRelay {
 public:
  LogRelay(std::ostream& err, bool showInfo) : err_(err), showInfo_(showInfo) {}
  void Add(const std::string& text, engine::LogLevel level) {
    if (level == engine::LogLevel::kInfo && !showInfo_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (level == engine::LogLevel::kInfo) {
      pending_.push_back({true, "log: " + text});
      return;
    }
    if (const char* meaning = RoutineMeaning(text)) {
      pending_.push_back({true, meaning});
      return;
    }
    pending_.push_back(
        {false, (level == engine::LogLevel::kWarning ? "log warning: " : "log error: ") + text});
  }
  // Routine lines go to `printer`, the others to the error stream.
  void Flush(ViewPrinter* printer = nullptr) {
    std::vector<Entry> entries;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      entries.swap(pending_);
    }
    for (const Entry& entry : entries) {
      if (entry.routine && printer) {
        printer->Line() << entry.text << '\n';
      } else if (!entry.routine) {
        err_ << entry.text << '\n';
      }
    }
  }

 private:
  struct Entry {
    bool routine;
    std::string text;
  };
  static const char* RoutineMeaning(const std::string& text) {
    if (text == "LoadCalibrationData") {
      return "the session loads the calibration file saved by an earlier run";
    }
    return nullptr;
  }

  std::ostream& err_;
  const bool showInfo_;
  std::mutex mutex_;            // guards pending_
  std::vector<Entry> pending_;  // written by any logging thread, taken by the printer
};

glm::vec3 PositionOf(const CalibrationScene& scene, const std::string& name) {
  if (engine::GameObject* o = scene.Object(name)) return o->transform().position();
  if (KOVA::VRInteraction::VRButton* b = scene.Button(name)) return b->transform().position();
  return glm::vec3(0.0f, 1.45f, 1.2f);
}

std::string Describe(const SceneView& view) {
  std::ostringstream text;
  text << "menu " << PageTitle(view.menuPage) << ", panel " << PanelTitle(view.calibrationPanel)
       << ", progress V " << view.progress[0] << " % B " << view.progress[1] << " % P "
       << view.progress[2] << " %";
  return text.str();
}

}  // namespace

int RunCalibrationScenario(const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
  // Information lines (one per gaze change, for one) would drown the view: they are shown only
  // when verbose. Errors and warnings always reach the terminal.
  // Messages may come from the session's threads: they are collected under a lock and written
  // out on this thread.
  engine::Log::SetEchoToStderr(false);
  LogRelay relay(err, options.verbose);
  engine::Log::AddListener(&relay, "scenario",
                           [&relay](const std::string& text, const std::string&,
                                    engine::LogLevel level) { relay.Add(text, level); });
  struct ListenerGuard {
    LogRelay* key;
    ~ListenerGuard() {
      engine::Log::RemoveListener(key, "scenario");
      key->Flush();
    }
  } guard{&relay};

  // A library that cannot be loaded fails the run at once, with the loader's own words.
  try {
    KOVA::KOVA_Device::NativeLibraryHandle();
  } catch (const KOVA::KOVA_LibraryError& e) {
    err << "kova_app: the glove library could not be loaded: " << e.what() << '\n';
    return 1;
  }
  SimulatorLink link = SimulatorLink::Open();
  out << "kova_app: scene \"" << kCalibrationSceneName << "\" with "
      << (link.available ? "the simulated gloves"
                         : "the glove library " + KOVA::KOVA_Device::LibraryFileName())
      << ", " << std::setprecision(3) << 1.0f / options.frameTime << " frames per second\n"
      << std::defaultfloat;
  if (link.available) {
    // A calm room: the simulator's clock follows the frames, its values stay where they are set.
    link.SetManualClock(1);
    link.SetStatusDrift(0);
    link.SetCalibrationSeconds(options.calibrationSeconds);
  }

  engine::World world;
  CalibrationScene scene;
  CalibrationSceneOptions sceneOptions;
  sceneOptions.inertia = options.inertia;
  RegisterCalibrationScene(world, sceneOptions,
                           [&scene](const CalibrationScene& built) { scene = built; });
  ScenarioDriver driver(world, link, options.frameTime);
  ViewPrinter printer(out, options.verbose);
  world.LoadScene(kCalibrationSceneName);
  driver.HoldHandsStill();
  driver.Frame();  // the scene is built at the end of this frame, which wakes the host
  if (KOVA::KOVA_Manager_Thread* m = KOVA::KOVA_Manager_Thread::Existing();
      !m || !m->IsStartDongle.load()) {
    // The host's connect failed (a library that loads but lacks the glove entry points) and
    // its error was logged; more frames, or waiting for gloves, would only repeat it.
    relay.Flush(&printer);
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
  step("scene loaded");

  double deadline = driver.time() + options.timeLimit;
  auto until = [&](const std::function<bool(const SceneView&)>& done, float limit) {
    return driver.FramesUntil(
        [&] {
          printer.SetTime(driver.time());
          relay.Flush(&printer);
          SceneView view = SceneView::Read(scene);
          printer.Update(view, driver.time());
          return done(view);
        },
        std::min<float>(limit, static_cast<float>(deadline - driver.time())));
  };
  auto fail = [&](const std::string& what) {
    relay.Flush(&printer);
    err << "kova_app: the calibration did not complete: " << what << " (";
    if (driver.time() >= deadline) {
      err << "the time limit of " << std::defaultfloat << options.timeLimit << " s ran out; ";
    }
    err << Describe(SceneView::Read(scene)) << ", after " << std::fixed << std::setprecision(1)
        << driver.time() << " s)\n";
    return 1;
  };

  // The file this run must write (an older one from an earlier run does not count).
  const std::string file = KOVA::KOVA_Manager_Thread::Instance().DefaultPathAndName();
  std::error_code ec;
  const bool existedBefore = std::filesystem::exists(file, ec);
  const auto writtenBefore = existedBefore ? std::filesystem::last_write_time(file, ec)
                                           : std::filesystem::file_time_type{};

  // 1. The gloves connect.
  KOVA::KOVA_GloveStatus& status = KOVA::KOVA_Manager_Thread::m_KOVAStatus();
  if (!until(
          [&](const SceneView&) {
            KOVA::KOVA_Manager_Thread* m = KOVA::KOVA_Manager_Thread::Existing();
            return m && m->IsConected() && status.IsLeftGloveAvailable() &&
                   status.IsRightGloveAvailable();
          },
          15.0f)) {
    return fail("the gloves did not connect");
  }
  if (link.available) {
    SensorModuleStatus healthy{90, 100, 90, 1};
    for (uint32_t i = 0; i < 14; ++i) link.SetSensorModule(i, &healthy);
  }
  driver.Run(0.5f);
  step("gloves connected");

  // 2. Look at the calibration button until it is selected.
  driver.LookAt(PositionOf(scene, "CalibrationButton"));
  if (!until([](const SceneView& v) { return v.menuPage == "CalibrationPage"; }, 8.0f)) {
    return fail("the calibration page did not open");
  }
  driver.Run(0.2f);
  step("calibration page");
  if (SceneView::Read(scene).calibrationPanel == "WarningPanel") {
    printer.Line() << "the warning panel asks to move away from magnetic fields; continuing\n";
    driver.LookAt(PositionOf(scene, "WarningContinueButton"));
    if (!until([](const SceneView& v) { return v.calibrationPanel == "VPosePanel"; }, 8.0f)) {
      return fail("the V-pose panel did not open after the warning");
    }
  }

  // 3. Start the V-pose; the B-pose and P-pose follow from the shared countdown.
  driver.LookAt(PositionOf(scene, "VPoseStartButton"));
  if (!until([](const SceneView& v) { return v.countdownDigit == 3; }, 8.0f)) {
    return fail("the V-pose start button was not selected");
  }
  step("V-pose countdown");
  driver.LookAt(PositionOf(scene, "VPoseProgress"));
  const float poseLimit = static_cast<float>(3.0 + 0.3 + options.calibrationSeconds * 2 + 12.0);
  const char* order[3][2] = {
      {"BPosePanel", "BPoseProgress"}, {"PPosePanel", "PPoseProgress"}, {"FinishPanel", ""}};
  const char* poseNames[3] = {"V-pose", "B-pose", "P-pose"};
  for (int i = 0; i < 3; ++i) {
    const std::string next = order[i][0];
    if (!until([&](const SceneView& v) { return v.calibrationPanel == next; }, poseLimit)) {
      return fail(std::string("the ") + poseNames[i] + " did not complete");
    }
    const char* reached[3] = {"B-pose panel", "P-pose panel", "finish panel"};
    step(reached[i]);
    if (*order[i][1]) driver.LookAt(PositionOf(scene, order[i][1]));
  }

  // 4. The calibration file, as the finish panel tells it and as it stands on disk.
  driver.Frame();
  printer.Update(SceneView::Read(scene), driver.time());
  if (SceneView::Read(scene).saveOutcome == "failed") {
    relay.Flush(&printer);
    err << "kova_app: the calibration completed but the glove library did not save the "
           "calibration file "
        << file << "\n";
    return 1;
  }
  if (!std::filesystem::exists(file, ec)) return fail("no calibration file at " + file);
  if (existedBefore && std::filesystem::last_write_time(file, ec) == writtenBefore) {
    return fail("the calibration file " + file + " was not written again");
  }
  driver.Run(1.0f);
  printer.Update(SceneView::Read(scene), driver.time());
  step("calibration saved");
  printer.Line() << "calibration complete; calibration file saved: " << file << '\n';
  return 0;
}

namespace {

// Where the run keeps its files. A run on the simulated gloves writes a simulated calibration,
// so by default it keeps to a folder of its own and never replaces the calibration file of
// real gloves in the persistent data folder.
std::string ScenarioDataFolder(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const char* library = std::getenv(KOVA::KOVA_Device::kLibraryVariable);
  const bool simulated = library == nullptr || library[0] == '\0';
  const std::string persistent = engine::Application::persistentDataPath();
  return simulated ? persistent + "/simulated" : persistent;
}

}  // namespace

namespace {
PictureHookFactory& PictureHooks() {
  static PictureHookFactory factory;
  return factory;
}
}  // namespace

void SetPictureHookFactory(PictureHookFactory factory) {
  PictureHooks() = std::move(factory);
}

int CalibrationScenarioMain(int argc, char** argv) {
  ScenarioOptions options;
  std::string dataFolder, picturesFolder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](float& target) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      const float v = std::strtof(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !std::isfinite(v) || v <= 0.0f) return false;
      target = v;
      return true;
    };
    if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--inertia") {
      options.inertia = true;
    } else if (arg == "--frame-time") {
      if (!value(options.frameTime) || options.frameTime > 0.1f) {
        std::cerr << "calibrate: --frame-time needs a number of seconds above 0 and at most 0.1\n";
        return 2;
      }
    } else if (arg == "--time-limit") {
      if (!value(options.timeLimit)) {
        std::cerr << "calibrate: --time-limit needs a positive number of seconds\n";
        return 2;
      }
    } else if (arg == "--data-dir") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::cerr << "calibrate: --data-dir needs a folder\n";
        return 2;
      }
      dataFolder = argv[++i];
    } else if (arg == "--pictures") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::cerr << "calibrate: --pictures needs a folder\n";
        return 2;
      }
      picturesFolder = argv[++i];
    } else {
      std::cerr << "calibrate: unknown argument \"" << arg << "\"\n"
                << "usage: calibrate [--frame-time S] [--time-limit S] [--inertia] [--verbose] "
                   "[--data-dir DIR] [--pictures DIR]\n";
      return 2;
    }
  }
  const std::string folder = ScenarioDataFolder(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "calibrate: cannot create the data folder " << folder << ": " << ec.message()
              << '\n';
    return 1;
  }
  engine::Application::SetPersistentDataPath(folder);
  if (!picturesFolder.empty()) {
    if (!PictureHooks()) {
      std::cerr << "calibrate: --pictures needs the viewer, which this build leaves out\n";
      return 1;
    }
    std::string error;
    options.onStep = PictureHooks()(picturesFolder, &error);
    if (!options.onStep) {
      std::cerr << "calibrate: no pictures: " << error << '\n';
      return 1;
    }
  }
  return RunCalibrationScenario(options, std::cout, std::cerr);
}

}  // namespace kova_app
