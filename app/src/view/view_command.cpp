/*
 * Shows the scenes in a window, live or as a played table run, and provides the window and
 * pictures for replays. AddViewCommand fills the arguments and RunView either hands over to
 * PlayTable or builds its own world and loops: hands, scene keys, event trace, window step,
 * latency sample. The annotators read scenes through shared pointers, which the scene callbacks
 * refill whenever a scene is built. PlayTable and the replay view do not drive the world; they
 * draw the frames they are given and sleep to keep the pace.
 */
#include "view_command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "app/cli/command_line.h"
#include "app/cli/glove_library_check.h"
#include "app/record/replay.h"
#include "app/scenarios/calibration_scenario.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_scenario.h"
#include "app/scenes/calibration_scene.h"
#include "app/scenes/table_scene.h"
#include "calibration_pictures.h"
#include "contact_vibration_probe.h"
#include "engine/log.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "hand_driver.h"
#include "latency_monitor.h"
#include "output/output_file.h"
#include "scene_annotators.h"
#include "table_annotators.h"
#include "table_pictures.h"
#include "viewer/picture_recorder.h"
#include "viewer/viewer_window.h"

namespace kova_app {

namespace {

// Scenes by their number key, as the program switches them.
// The number keys of the program: 1 the table, 2 the calibration.
constexpr const char* kScenes[] = {"TableScene_1", kCalibrationSceneName};

struct ViewArguments {
  std::string scene = kCalibrationSceneName;
  long frames = 0;  // 0: until the window closes
  std::string screenshot;
  std::string play;  // a scenario played in the window
  bool colliders = false;
};

// The clock the simulated gloves stamp their frames with.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Both lambdas share ownership of the monitor and read it at each drawing, so the panel shows
// samples added after it was made.
viewer::InfoPanel LatencyPanel(std::shared_ptr<const LatencyMonitor> latency) {
  viewer::InfoPanel panel;
  panel.title = "Latency (last 10 s)";
  panel.lines = [latency](const engine::World&) {
    auto last = [](const std::vector<float>& v) {
      char text[32];
      if (v.empty()) return std::string("-");
      std::snprintf(text, sizeof text, "%.2f ms", v.back());
      return std::string(text);
    };
    return std::vector<std::string>{
        "glove frame age at the engine  " + last(latency->FrameAgeMs()),
        "worker cycle  " + last(latency->WorkerCycleMs()), "engine frame: in the Frame panel",
        "contact to vibration request", "  " + ContactToVibrationText(*latency)};
  };
  panel.plots = [latency](const engine::World&) {
    return std::vector<viewer::Plot>{{"frame age ms", latency->FrameAgeMs()},
                                     {"worker cycle ms", latency->WorkerCycleMs()},
                                     {"contact to vib. ms", latency->ContactToVibrationMs(), true}};
  };
  return panel;
}

// What the latency panel learns once a frame, after the frame ran: the session's counters and
// the time from a hand's contact to the vibration it led to.
class LatencyFeed {
 public:
  std::shared_ptr<const LatencyMonitor> monitor() const { return monitor_; }

  void Sample(const engine::World& world, const TableScene& table) {
    const double now = SteadySeconds();
    // Without a session sample nothing is added for this frame, and the panel shows a dash for a
    // series that is still empty.
    if (auto sample = ReadSession(KOVA::KOVA_Manager_Thread::Existing(), now)) {
      monitor_->Add(*sample);
    }
    for (const std::optional<double>& ms : probe_.Sample(world, table)) {
      if (ms) monitor_->AddContactToVibration(now, static_cast<float>(*ms));
    }
  }

 private:
  std::shared_ptr<LatencyMonitor> monitor_ = std::make_shared<LatencyMonitor>();
  ContactVibrationProbe probe_;
};

}  // namespace

// Starts from a default camera, so nothing of the user's earlier orbiting remains. Scenes other
// than the table keep those defaults.
void FrameScene(const std::string& name, viewer::OrbitCamera& c) {
  c = viewer::OrbitCamera{};
  if (name == kTableSceneName) {
    c.target = kTableCentre + glm::vec3(0.0f, 0.15f, 0.0f);
    c.pitchDegrees = 35.0f;
    c.distance = 1.4f;
  }
}

// The table scenario in the window at real speed: each of its frames drawn, then held until the
// frame's time has passed. Closed, the window stops drawing and the run finishes unseen.
// `screenshot`, when given, receives the window as last drawn.
namespace {

// The window's last frame as a PNG, through the program's checked writer.
bool WriteScreenshot(const std::string& file, const viewer::Image& image) {
  const std::string png = viewer::EncodePng(image);
  // This text is reported when the image gives no PNG, as the write is then skipped.
  std::string why = "no frame was drawn";
  if (png.empty() || !WriteOutputFile(file, png, why)) {
    std::cerr << "view: cannot write the screenshot " << file << ": " << why << '\n';
    return false;
  }
  return true;
}

}  // namespace

int PlayTable(const std::string& screenshot, bool colliders) {
  std::string error;
  viewer::ViewerOptions windowOptions;
  windowOptions.colliders = colliders;
  auto window = viewer::ViewerWindow::Create(windowOptions, &error);
  if (!window) {
    std::cerr << "view: " << error << '\n';
    return 1;
  }
  FrameScene(kTableSceneName, window->camera);
  // Asked for before the first drawing, so that lastWindow has an image to save once the run is
  // over.
  window->KeepFrames(!screenshot.empty());
  auto scene = std::make_shared<TableScene>();
  auto trace = std::make_shared<EventTrace>();
  viewer::Annotators annotators = MakeTableAnnotators(scene, trace, colliders);
  LatencyFeed latency;
  annotators.panels.push_back(LatencyPanel(latency.monitor()));
  TableScenarioOptions options;
  const std::string folder = EnterScenarioDataFolder("", "view", std::cerr);
  if (folder.empty()) return 1;
  options.traceFile = folder + "/table_trace.jsonl";
  bool open = true;
  auto next = std::chrono::steady_clock::now();
  // Captures the locals by reference, which holds because the scenario runs to its end inside this
  // function.
  options.onFrame = [&](const engine::World& world, const TableScene& current) {
    if (!open) return;
    *scene = current;
    trace->Follow(world);
    latency.Sample(world, current);
    open = window->Draw(world, annotators);
    // The deadline moves on by one frame time from the previous deadline, not from now, so a frame
    // that took a little too long is made up by a shorter wait after the next.
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.frameTime));
    // Limits the catching up to 100 ms. After a stall of 1 s with 20 ms frames, about five frames
    // run without waiting instead of fifty.
    next = std::max(next, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    std::this_thread::sleep_until(next);
  };
  const int result = RunTableScenario(options, std::cout, std::cerr);
  // A screenshot that cannot be written makes the command fail even when the scenario itself
  // passed.
  if (!screenshot.empty() && !WriteScreenshot(screenshot, window->lastWindow())) return 1;
  return StatusAfterWrites(result);
}

namespace {

int RunView(const ViewArguments& args) {
  if (!GloveLibraryUsable("view", std::cerr)) return 1;
  if (!args.screenshot.empty()) {
    // Checked before any window opens, so a bad path is told at once and not after a long session.
    // It returns 2, where the later failures return 1.
    if (const std::string problem = OutputFileProblem(args.screenshot); !problem.empty()) {
      std::cerr << "view: cannot write the screenshot " << args.screenshot << ": " << problem
                << '\n';
      return 2;
    }
  }
  // The name needs no passing on, as the option accepts only "table". The played run builds its
  // own world, so the scene and frame count given are not used.
  if (!args.play.empty()) return PlayTable(args.screenshot, args.colliders);

  SimulatorLink link = SimulatorLink::Open();
  if (link.available) {
    link.SetManualClock(0);  // the simulated gloves run in real time, like the window
    link.SetStatusDrift(0);
  }
  engine::World world;
  ShowWorldToScenarioHook(world);  // a recording of the live view keeps its frames
  auto scene = std::make_shared<CalibrationScene>();
  // The callback copies each newly built scene into the object the annotators already point to, so
  // they follow a reload. Both scenes must be registered before LoadScene below.
  RegisterCalibrationScene(world, {}, [scene](const CalibrationScene& built) { *scene = built; });
  auto table = std::make_shared<TableScene>();
  RegisterTableScene(world, {}, [table](const TableScene& built) { *table = built; });

  std::string error;
  viewer::ViewerOptions windowOptions;
  windowOptions.colliders = args.colliders;
  auto window = viewer::ViewerWindow::Create(windowOptions, &error);
  if (!window) {
    std::cerr << "view: " << error << '\n';
    return 1;
  }
  window->Attach(world);
  window->KeepFrames(!args.screenshot.empty());
  viewer::Annotators annotators = MakeCalibrationAnnotators(scene);
  auto trace = std::make_shared<EventTrace>();
  viewer::Annotators tableAnnotators = MakeTableAnnotators(table, trace, args.colliders);
  // The annotators of both scenes are joined once and stay in place while the number keys switch
  // between scenes.
  annotators.scene.insert(annotators.scene.end(), tableAnnotators.scene.begin(),
                          tableAnnotators.scene.end());
  annotators.panels.insert(annotators.panels.end(), tableAnnotators.panels.begin(),
                           tableAnnotators.panels.end());
  HandDriver hands;
  // The panel refers to the local hands, so hands must live as long as the annotators are drawn;
  // both last until this function returns.
  annotators.panels.push_back(
      {"Hands", [&hands](const engine::World&) {
         std::vector<std::string> lines{
             std::string("driving the ") + hands.selectedHand() + " hand (Tab switches)",
             "wrist: W S A D Q E, turn: I K J L U O",
             "3 open  4 fist  5 pinch  6 point",
             "Z X C V B bend a finger, with Space: straighten",
             "1 and 2 switch scenes",
             "finger curls, thumb to little:"};
         for (int h = 0; h < 2; ++h) {
           const std::array<float, 5> c = hands.Curls(h);
           char line[96];
           std::snprintf(line, sizeof line, "%-6s %.2f %.2f %.2f %.2f %.2f",
                         h == 0 ? "left" : "right", c[0], c[1], c[2], c[3], c[4]);
           lines.push_back(line);
         }
         return lines;
       }});
  LatencyFeed latency;
  annotators.panels.push_back(LatencyPanel(latency.monitor()));
  auto frameScene = [&window](const std::string& name) { FrameScene(name, window->camera); };
  world.LoadScene(args.scene);
  frameScene(args.scene);
  for (long frame = 0; args.frames == 0 || frame < args.frames; ++frame) {
    hands.Update(world);
    for (size_t i = 0; i < std::size(kScenes); ++i) {
      // Index 0 is key 1 and any other index is key 2, so a third entry in kScenes also needs a
      // key of its own here.
      const engine::Key key = i == 0 ? engine::Key::kAlpha1 : engine::Key::kAlpha2;
      // The scene already shown is skipped, so pressing its key again does not restart it.
      if (world.input().GetKeyDown(key) && world.HasScene(kScenes[i]) &&
          world.activeSceneName() != kScenes[i]) {
        world.LoadScene(kScenes[i]);
        frameScene(kScenes[i]);
      }
    }
    // Follow runs before the step, so that the events of that step reach the trace. The latency
    // sample comes after it, when the frame's contacts and vibration requests have been made.
    trace->Follow(world);
    if (!window->Step(world, annotators)) break;
    latency.Sample(world, *table);
  }
  if (!args.screenshot.empty() && !WriteScreenshot(args.screenshot, window->lastWindow())) return 1;
  return StatusAfterWrites(0);
}

}  // namespace

void AddViewCommand(CommandLine& line) {
  // The options write into this object when the command line is parsed, after this function has
  // returned, so the action shares its ownership.
  auto args = std::make_shared<ViewArguments>();
  CLI::App& sub = line.Add("view", "the scenes in a window", [args] { return RunView(*args); });
  sub.add_flag_callback(
      "--verbose", [] { engine::Log::SetEchoRoutine(true); },
      "the log's information and diagnostic lines too");
  sub.add_option("--scene", args->scene, "the scene shown first")
      ->type_name("NAME")
      ->check(OneOf({std::begin(kScenes), std::end(kScenes)}));
  // At least 1 can be typed, which leaves 0 free to mean no limit in RunView's loop.
  sub.add_option("--frames", args->frames, "frames to run (default: until the window closes)")
      ->type_name("N")
      ->transform(WholeNumber(1, LONG_MAX));
  sub.add_option("--screenshot", args->screenshot, "the window's last frame as a PNG")
      ->type_name("FILE")
      ->check(NotEmpty());
  sub.add_option("--play", args->play, "a scenario played in the window at real speed")
      ->type_name("NAME")
      ->check(OneOf({"table"}));
  sub.add_flag("--colliders", args->colliders,
               "colliders and triggers as wireframes, the hands' contact colliders boxed");
}

void CapturePicture(viewer::PictureRecorder& recorder, const engine::World& world,
                    const std::string& step) {
  std::string why;
  // An empty result means that the picture was not written. That is reported and the run goes on.
  if (recorder.Capture(world, step, &why).empty())
    TellUnwrittenFile("the picture of \"" + step + "\"", why);
}

namespace {

// The replay's window, paced at `speed` times the recorded frame times, and its pictures, one
// per second of the recording.
ReplayView MakeReplayView(bool view, double speed, const std::string& pictures,
                          const std::string& scene, std::string* error) {
  std::shared_ptr<viewer::ViewerWindow> window;
  if (view) {
    window = viewer::ViewerWindow::Create({}, error);
    if (!window) return {};
    FrameScene(scene, window->camera);
  }
  std::shared_ptr<viewer::PictureRecorder> recorder;
  if (!pictures.empty()) {
    recorder = viewer::PictureRecorder::Create(pictures, {}, error);
    if (!recorder) return {};
    FrameScene(scene, recorder->camera);
  }
  // The returned function may be copied and its captures are read-only, so the state that changes
  // between frames sits behind shared pointers.
  auto open = std::make_shared<bool>(true);
  auto next =
      std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  auto nextPicture = std::make_shared<double>(0.0);
  return [=](const engine::World& world) {
    const double t = world.time().sinceStart();
    // Frames at 0.00, 0.50 and 1.02 s give pictures at the first and the third, and the next is
    // due at 2.0. A jump from 1.5 to 4.2 s gives one picture, not three, with the next due at 5.0.
    if (recorder && t >= *nextPicture) {
      char name[32];
      // Padding with zeros to seven characters, as in 0012.34, makes the names sort in time order
      // up to 9999.99 s.
      std::snprintf(name, sizeof name, "at %07.2f s", t);
      CapturePicture(*recorder, world, name);
      *nextPicture = std::floor(t) + 1.0;
    }
    // Pictures are taken above this line, so they continue after the window is closed; the replay
    // then runs on without drawing or waiting.
    if (!window || !*open) return;
    *open = window->Draw(world, viewer::Annotators{});
    *next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(world.time().frameDeltaTime() / speed));
    *next = std::max(*next, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    // At speed 2 a recorded frame of 20 ms moves the deadline by 10 ms.
    std::this_thread::sleep_until(*next);
  };
}

}  // namespace

void InstallPictureHook() {
  // Replays and scenario runs get their window and pictures through these factories, so this has
  // to be called before one of them asks for a view.
  SetReplayViewFactory(&MakeReplayView);
  SetPictureHookFactory(MakeCalibrationPictures);
  SetTablePictureHookFactory(MakeTablePictures);
}

}  // namespace kova_app
