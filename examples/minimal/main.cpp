// The smallest application of the Kova glove layer: it opens the glove session, drives a hand
// model from the right glove and prints, four times a second for three seconds, how far the
// hand's index finger bends.
//
// On the simulated glove library (the libKovaGlove.so the package installs) the run is
// scripted: the simulator's clock follows the engine's fixed frame time and its pose model
// curls the index finger closed and open again, so every run prints the same lines. On a real
// glove library the frames run in real time and the lines show the wearer's finger.
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/world.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"
#include "kova_sim_control.h"

namespace {

constexpr float kFrameTime = 0.025f;  // s, 40 engine frames a second
constexpr int kFramesPerLine = 10;    // a line every 0.25 s
constexpr int kLines = 12;            // three seconds
constexpr double kConnectSeconds = 10.0;
constexpr auto kWorkerPatience = std::chrono::seconds(5);

// The simulator's control functions, looked up in the very library the session loaded (a
// real glove library has none of them).
struct Simulator {
  decltype(&kovaSim_SetManualClock) setManualClock = nullptr;
  decltype(&kovaSim_SetStatusDrift) setStatusDrift = nullptr;
  decltype(&kovaSim_AdvanceTime) advanceTime = nullptr;
  decltype(&kovaSim_SetFingerScript) setFingerScript = nullptr;
  decltype(&kovaSim_GetFingerCurl) getFingerCurl = nullptr;

  bool present() const {
    return setManualClock && setStatusDrift && advanceTime && setFingerScript && getFingerCurl;
  }

  // Throws KOVA::KOVA_LibraryError when the glove library cannot be loaded.
  static Simulator Find() {
    void* library = KOVA::KOVA_Device::NativeLibraryHandle();
    Simulator s;
    s.setManualClock =
        reinterpret_cast<decltype(s.setManualClock)>(dlsym(library, "kovaSim_SetManualClock"));
    s.setStatusDrift =
        reinterpret_cast<decltype(s.setStatusDrift)>(dlsym(library, "kovaSim_SetStatusDrift"));
    s.advanceTime =
        reinterpret_cast<decltype(s.advanceTime)>(dlsym(library, "kovaSim_AdvanceTime"));
    s.setFingerScript =
        reinterpret_cast<decltype(s.setFingerScript)>(dlsym(library, "kovaSim_SetFingerScript"));
    s.getFingerCurl =
        reinterpret_cast<decltype(s.getFingerCurl)>(dlsym(library, "kovaSim_GetFingerCurl"));
    return s;
  }
};

// Runs engine frames. With the simulator, each frame first moves the simulator's clock on by
// the frame time; a real library keeps its own time, so the frames keep to real time.
class Frames {
 public:
  Frames(engine::World& world, const Simulator& sim) : world_(world), sim_(sim) {
    world_.SetFixedFrameTime(kFrameTime);
  }

  // One engine frame. `settled`: the session worker (which reads the library every 17 ms of
  // real time) first takes in every hand frame made up to now, so the hand shows exactly the
  // glove's pose at this moment. Waiting costs real time, so the run settles only the frames
  // it looks at.
  bool Frame(bool settled) {
    if (!sim_.present()) {
      const auto start = std::chrono::steady_clock::now();
      world_.Frame();
      std::this_thread::sleep_until(start + std::chrono::duration<float>(kFrameTime));
      return true;
    }
    sim_.advanceTime(kFrameTime);
    if (settled && !AwaitWorker()) return false;
    world_.Frame();
    return true;
  }

  double time() const { return world_.time().sinceStart(); }

 private:
  // Waits for a whole worker cycle that began after the clock moved on.
  static bool AwaitWorker() {
    const KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
    if (manager == nullptr || !manager->IsWorkerRunning()) return false;
    const uint64_t target = manager->WorkerCycles() + 2;
    const auto deadline = std::chrono::steady_clock::now() + kWorkerPatience;
    while (manager->WorkerCycles() < target) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  engine::World& world_;
  Simulator sim_;
};

// How far a finger joint bends towards the palm: its rotation about its own X axis (degrees).
float Bend(const engine::Transform& joint) {
  const glm::quat q = joint.localRotation();
  return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

}  // namespace

int main() {
  Simulator sim;
  try {
    sim = Simulator::Find();
  } catch (const KOVA::KOVA_LibraryError& e) {
    std::fprintf(stderr, "minimal: %s\n", e.what());
    std::fprintf(stderr,
                 "minimal: install the simulator (kova-glove-simulator) or a glove library "
                 "libKovaGlove.so in the library folder, or name the glove library in "
                 "KOVA_GLOVE_LIBRARY\n");
    return 1;
  }
  std::printf("minimal: glove library %s (%s)\n", KOVA::KOVA_Device::LibraryFileName().c_str(),
              sim.present() ? "simulated gloves" : "real gloves");
  if (sim.present()) {
    sim.setManualClock(1);
    sim.setStatusDrift(0);
  }

  engine::World world;
  Frames frames(world, sim);

  // 1. The session: its host component connects when it wakes (here, at once) and runs the
  //    session every frame. Inertia-only mode: the gloves report rotations, no tracker is bound.
  world.CreateObject("KovaSession").AddComponent<KOVA::Kova_Thread_Behaviour>(/*inertia=*/true);
  KOVA::KOVA_Manager_Thread& session = KOVA::KOVA_Manager_Thread::Instance();
  if (!session.IsStartDongle.load()) {
    std::fprintf(stderr, "minimal: the glove session could not open; see the log line above\n");
    return 1;
  }

  // 2. A hand model whose bones carry the glove's bone names ("Human_RightHandIndex2"); an
  //    application's own model needs only the same names.
  KOVA::HandRig hand = KOVA::BuildHandRig(world, KOVA::Hand::RIGHT);

  // 3. The hand-pose component: every frame it writes the newest glove frame into the bones.
  auto& pose = hand.root->AddComponent<KOVA::KOVA_InertiaInstance>();
  pose.HandType = KOVA::Hand::RIGHT;
  pose.m_Root = &hand.root->transform();
  pose.AutoBindBones(KOVA::Hand::RIGHT);

  // 4. Engine frames until the first frame of the right glove has reached the hand.
  while (session.FramesTaken(KOVA::Hand::RIGHT) == 0) {
    if (frames.time() > kConnectSeconds || !frames.Frame(true)) {
      std::fprintf(stderr, "minimal: no frame of the right glove within %.0f s\n", kConnectSeconds);
      session.RequestCloseConnect();
      return 1;
    }
  }
  std::printf("minimal: right glove connected after %.2f s\n", frames.time());

  if (sim.present()) {
    // The index finger closes over 1.5 s and opens again; the other fingers stay open.
    KovaSimFingerKey keys[3] = {{0.0, {}}, {1.5, {}}, {3.0, {}}};
    keys[1].curl[KOVA_SIM_INDEX] = 1.0f;
    sim.setFingerScript(GloveMod::GM_RightGlove, keys, 3, 0);
  }

  const engine::Transform& wrist = *hand.bone(KOVA::Bones::Hand);
  const engine::Transform* joints[3] = {hand.bone(KOVA::Bones::HandIndex1),
                                        hand.bone(KOVA::Bones::HandIndex2),
                                        hand.bone(KOVA::Bones::HandIndex3)};
  const engine::Transform& tip = *hand.tips[1].get();
  std::printf("  time  curl   index bend (degrees)  tip to wrist\n");
  std::printf("   (s)        base   middle    end       (cm)\n");
  float deepest = 0.0f;
  const double scriptStart = frames.time();
  for (int line = 0; line <= kLines; ++line) {
    for (int f = 1; line > 0 && f <= kFramesPerLine; ++f) {
      if (!frames.Frame(f == kFramesPerLine)) {
        std::fprintf(stderr, "minimal: the glove session stopped reading the gloves\n");
        session.RequestCloseConnect();
        return 1;
      }
    }
    const float middle = Bend(*joints[1]);
    deepest = std::fmax(deepest, middle);
    const float reach = glm::distance(tip.position(), wrist.position()) * 100.0f;
    char curl[8] = "   -";
    if (sim.present()) {
      std::snprintf(curl, sizeof curl, "%4.2f",
                    sim.getFingerCurl(GloveMod::GM_RightGlove, KOVA_SIM_INDEX));
    }
    std::printf("  %4.2f  %s  %5.1f  %6.1f  %6.1f  %10.1f\n", frames.time() - scriptStart, curl,
                Bend(*joints[0]), middle, Bend(*joints[2]), reach);
  }

  // 5. The session ends with the process; closing it stops the worker and the dongle at once.
  session.RequestCloseConnect();
  if (sim.present() && deepest < 45.0f) {
    std::fprintf(stderr, "minimal: the index finger did not follow the glove (%.1f degrees)\n",
                 deepest);
    return 1;
  }
  std::printf("minimal: done\n");
  return 0;
}
