/*
 * Simulates a pair of gloves behind one process-wide object whose state is shared under the mutex
 * mu. Start launches a device thread that loops: it computes poses for the frame times that are
 * due, builds frames into the backlog, advances battery and field drift, delivers queued events to
 * the registered callbacks, then sleeps until the next due time. The lock is released while frames
 * are built and callbacks run, so state is checked again after each such gap. Stop ends the
 * thread, Reset also restores the defaults, and a generation number lets a thread from an earlier
 * start recognise that it is stale.
 */
#include "device.h"

#include "joint_angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kova_sim {
namespace {

// Built from the same entry point list by macro, so the names follow the list's order; EpName and
// EpFromName use the index as the enum value.
const char* const kEpNames[] = {
#define KOVA_SIM_EP_NAME_(result, name, params) #name,
    KOVA_GLOVE_ENTRY_POINTS(KOVA_SIM_EP_NAME_)
#undef KOVA_SIM_EP_NAME_
};
static_assert(sizeof kEpNames / sizeof kEpNames[0] == kEpCount, "one name per entry point");

constexpr double kDrainPercentPerSecond = 1.0 / 180.0;  // a full battery lasts five hours
constexpr int kRightFirstModule = 0;                    // modules 0..5
constexpr int kLeftFirstModule = 6;                     // modules 6..11
constexpr int kFirstVibratorModule = 12;                // modules 12..15
constexpr int kCalmSeconds = 120;    // at least this long between magnetic disturbances
constexpr int kEpisodeSeconds = 20;  // a disturbance lasts 20 to 40 s

// Hand 0 is the left and 1 the right, but the right glove's modules come first: hand 0 starts at
// module 6, hand 1 at module 0.
int FirstModule(int hand) {
  return hand == 0 ? kLeftFirstModule : kRightFirstModule;
}

// Counts from the steady clock's own epoch, unlike Now(), which counts from the last ResetState or
// follows the manual clock.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* EpName(Ep ep) {
  const int i = static_cast<int>(ep);
  return i >= 0 && i < kEpCount ? kEpNames[i] : "?";
}

int EpFromName(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < kEpCount; ++i) {
    if (std::strcmp(kEpNames[i], name) == 0) return i;
  }
  return -1;
}

// Enter counts these calls but keeps them out of the call log, where frequent polling would push
// out the other entries.
bool EpIsPolling(Ep ep) {
  return ep == Ep::readBVHData || ep == Ep::isDongleAvailable || ep == Ep::readDeviceStatus ||
         ep == Ep::readSensorModulesOfDeviceStatus || ep == Ep::getCalibratingPercent;
}

void LogLine(const char* fmt, ...) {
  char line[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "[libKovaGlove sim] %s\n", line);
}

Device& Device::Get() {
  static Device device;
  return device;
}

Device::Device() {
  ResetState();
}

Device::~Device() {
  // The process is ending: stop the device thread so it never outlives this object.
  Stop();
  std::thread left;
  {
    std::lock_guard<std::mutex> lk(mu);
    left = std::move(thread);
  }
  // A thread is still held here if it was stopped from its own callback, since Stop cannot join it
  // then. Destroying a joinable std::thread would terminate the process, hence the join or, on
  // that same thread, the detach.
  if (left.joinable() && left.get_id() != std::this_thread::get_id()) left.join();
  if (left.joinable()) left.detach();
}

// Counts the call, logs it with its formatted arguments unless it is a polling call, and returns
// whether this entry point is set to fail. It takes no lock itself, while Reset clears the same
// log fields under mu.
bool Device::Enter(Ep ep, const char* fmt, ...) {
  const int id = static_cast<int>(ep);
  ++callCount[id];
  if (!EpIsPolling(ep)) {
    if (callLog.empty()) callLog.resize(kCallLogCapacity);
    // The log is a ring: when full, the head steps past the oldest entry and the new one takes the
    // freed slot. callTotal keeps rising, so it can exceed the number of entries held.
    if (callSize == kCallLogCapacity) {
      callHead = (callHead + 1) % kCallLogCapacity;
      --callSize;
    }
    CallEntry& e = callLog[(callHead + callSize) % kCallLogCapacity];
    ++callSize;
    ++callTotal;
    e.ep = static_cast<uint16_t>(id);
    // Slots are reused, so the old text is cleared for calls that pass no format.
    e.args[0] = '\0';
    if (fmt != nullptr) {
      va_list ap;
      va_start(ap, fmt);
      std::vsnprintf(e.args, sizeof e.args, fmt, ap);
      va_end(ap);
    }
  }
  return failing[id];
}

double Device::Now() const {
  if (manualClock) return manualNow;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
}

// Restores the defaults but leaves running, generation and threadId alone, as those belong to the
// thread's life cycle. Reset calls it after Stop and with mu held.
void Device::ResetState() {
  rng = 0x9E3779B97F4A7C15ull;  // first: the initial schedule below draws from it
  epoch = std::chrono::steady_clock::now();
  manualClock = false;
  manualNow = 0;
  stopRequested = false;
  attached = true;
  startCount = 0;
  stopCount = 0;
  dongleCb = nullptr;
  dongleUser = nullptr;
  gloveCb = nullptr;
  gloveUser = nullptr;
  bposeCb = nullptr;
  bposeUser = nullptr;

  queuedFrames.Clear();
  backlog.Clear();
  autoFrames = true;
  frameRate = 120;
  nextFrameTime = 0;
  frameIndex[0] = frameIndex[1] = 0;
  framesGenerated = 0;
  framesDropped = 0;

  for (int h = 0; h < 2; ++h) {
    for (float& c : curl[h]) c = 0;
    held[h] = KovaSimHandPose{};
    script[h] = FingerScript{};
    poseScript[h] = PoseScript{};
    for (float& e : wristEuler[h]) e = 0;
    optical[h] = OpticalPose{};
    gloveConnected[h] = true;
    battery[h] = 100;
    magneticEpisode[h] = false;
    // The first disturbance comes after two to four minutes of drift, the right glove later.
    magneticCountdown[h] = kCalmSeconds * (h + 1) + static_cast<int>(NextRandom() % 121);
    binding[h] = Binding{};
    for (float& w : wristOffset[h]) w = 0;
  }

  statusOverride = false;
  statusCode = 0;
  ClearModules();
  drift = true;
  nextDriftTime = 0;

  events.Clear();
  eventsDelivered = 0;
  eventsDropped = 0;
  autoEventRate = 0;
  nextAutoEventTime = 0;
  autoEventCounter = 0;

  calibrationSeconds = 3;
  // A negative value means not stuck; 0 to 100 pins the running pose's progress at that
  // percentage.
  stuckPercent = -1;
  prepared = false;
  runningPose = CalibrationPose::GCP_Unknown;
  poseStart = 0;
  calibratedPoses = 0;

  workingHand = WorkingHand::WH_Auto;
  reducedOutputDataFreq = 1;
  fingerAdbFixed = false;
  freeVibratorSupport = false;
  handThickness = 0;
  bvhToOpt[0] = bvhToOpt[1] = bvhToOpt[2] = 0;
  bvhToOpt[3] = 1;
  radioFrequency = 2402;
  supportFlags.clear();

  callHead = 0;
  callSize = 0;
  callTotal = 0;
  callCount.fill(0);
  failing.fill(false);
  bindings.Clear();
  samples.Clear();
  vibrations.Clear();
  // A glove's first vibration may come in the middle of a run (a clap on an item): its record
  // is kept without an allocation there.
  vibrations.MakeRoom();
  fileOps.Clear();
}

void Device::ClearModules() {
  for (SensorModuleStatus& m : modules) m = SensorModuleStatus{};
}

// Brings the module table in line with the connected gloves and the dongle. It can be repeated:
// modules already online keep their wandering signal and field values and only get the current
// battery level.
void Device::ConnectModules() {
  bool any = false;
  for (int h = 0; h < 2; ++h) {
    for (int i = 0; i < 6; ++i) {
      SensorModuleStatus& m = modules[FirstModule(h) + i];
      if (gloveConnected[h] && Available()) {
        any = true;
        if (m.online == 0) {
          m.signalValue = 90;
          m.magneticValue = 95;  // field quality in percent: high is a clean field
        }
        m.online = 1;
        m.energyValue = static_cast<uint32_t>(std::lround(battery[h]));
      } else {
        m = SensorModuleStatus{};
      }
    }
  }
  for (int i = kFirstVibratorModule; i < KOVA_SENSOR_MODULE_COUNT; ++i) {
    SensorModuleStatus& m = modules[i];
    // Without any usable glove the vibrators are blanked completely; otherwise each follows the
    // glove it sits in.
    if (any) {
      // Vibrators 1 and 2 sit in the left glove, 3 and 4 in the right one.
      const int h = i < kFirstVibratorModule + 2 ? 0 : 1;
      m.online = gloveConnected[h] ? 1 : 0;
      m.energyValue = gloveConnected[h] ? static_cast<uint32_t>(std::lround(battery[h])) : 0;
      m.signalValue = gloveConnected[h] ? 90 : 0;
      m.magneticValue = 0;
    } else {
      m = SensorModuleStatus{};
    }
  }
}

// The first match wins: a forced status hides everything else, and a missing dongle hides the
// gloves.
int32_t Device::DerivedStatus() const {
  if (statusOverride) return statusCode;
  if (!Available()) return static_cast<int32_t>(KOVAGloveStatus::DV_NoDongle);
  if (gloveConnected[0] && gloveConnected[1]) {
    return static_cast<int32_t>(KOVAGloveStatus::DV_BothGloveAvailable);
  }
  if (gloveConnected[0]) return static_cast<int32_t>(KOVAGloveStatus::DV_LeftGloveAvailable);
  if (gloveConnected[1]) return static_cast<int32_t>(KOVAGloveStatus::DV_RightGloveAvailable);
  return static_cast<int32_t>(KOVAGloveStatus::DV_NoGlove);
}

// More than a query: the first call that sees the running pose reach 100 records it as calibrated
// and, for GCP_BPose, queues the result event. A pose that is not running reports 100 or 0 from
// the recorded mask.
int32_t Device::CalibrationPercentNow(CalibrationPose pose) {
  const int p = static_cast<int>(pose);
  // Also keeps the shift below within range, since GCP_Unknown and other values may be passed in.
  if (p < 0 || p >= static_cast<int>(CalibrationPose::GCP_MaxNumb)) return 0;
  const uint32_t bit = 1u << p;
  if (pose != runningPose) return (calibratedPoses & bit) != 0 ? 100 : 0;
  int32_t percent = 0;
  if (stuckPercent >= 0) {
    percent = std::min(stuckPercent, 100);
  } else if (calibrationSeconds <= 0) {
    percent = 100;
  } else {
    const double done = (Now() - poseStart) / calibrationSeconds * 100.0;
    // With 3 seconds set and 1.5 elapsed this gives 50. The small addend keeps a value that
    // rounding left just under a whole number from being floored to the percent below.
    percent = static_cast<int32_t>(std::clamp(std::floor(done + 1e-6), 0.0, 100.0));
  }
  // The bit test makes completion happen once; later polls still return 100 but queue no second
  // event.
  if (percent == 100 && (calibratedPoses & bit) == 0) {
    calibratedPoses |= bit;
    if (pose == CalibrationPose::GCP_BPose && bposeCb != nullptr) {
      QueueEvent({Event::kBPoseResult, GloveMod::GM_Unknown, GloveEvent::GE_Unknown,
                  DongleEvent::DE_Insert});
    }
  }
  return percent;
}

namespace {

// Where simulator time t falls in a script: between keys a and b, u of the way (a == b with u 0
// before the first and after the last key). The script has keys.
struct ScriptSpot {
  size_t a, b;
  double u;
};

// Finds the two keys around t by a linear search, which needs the keys in ascending time. With
// keys at 0, 1 and 3 and a start of 10, t = 12 gives local time 2, keys 1 and 2, and u = 0.5.
template <class Key>
ScriptSpot SpotAt(const Script<Key>& s, double t) {
  const size_t lastKey = s.keys.size() - 1;
  double local = t - s.start;
  const double last = s.keys.back().time;
  // Times before the start are raised to 0 because fmod keeps the sign. When looping, the last
  // key's time wraps to 0, so a length of 3 turns local time 4 into 1. A length of 0 is left out,
  // as fmod would return NaN.
  if (s.loop && last > 0) local = std::fmod(std::max(local, 0.0), last);
  if (local <= s.keys.front().time) return {0, 0, 0.0};
  if (local >= last) return {lastKey, lastKey, 0.0};
  for (size_t i = 1; i < s.keys.size(); ++i) {
    if (local <= s.keys[i].time) {
      const double span = s.keys[i].time - s.keys[i - 1].time;
      return {i - 1, i, span > 0 ? (local - s.keys[i - 1].time) / span : 1.0};
    }
  }
  return {lastKey, lastKey, 0.0};
}

}  // namespace

// A finger script wins here, then a pose script, then the fixed curl. JointsAt prefers the pose
// script instead. Each calls the other only when the other can answer from its own script, so the
// mutual calls end after one step.
float Device::CurlAt(int hand, int finger, double t) const {
  const FingerScript& s = script[hand];
  if (s.keys.empty()) {
    if (!poseScript[hand].keys.empty()) return CurlOf(JointsAt(hand, t), finger);
    return curl[hand][finger];
  }
  const ScriptSpot at = SpotAt(s, t);
  const float a = s.keys[at.a].curl[finger];
  const float b = s.keys[at.b].curl[finger];
  return static_cast<float>(a + (b - a) * at.u);
}

KovaSimHandPose Device::JointsAt(int hand, double t) const {
  if (const PoseScript& s = poseScript[hand]; !s.keys.empty()) {
    const ScriptSpot at = SpotAt(s, t);
    return Blend(s.keys[at.a].pose, s.keys[at.b].pose, at.u);
  }
  if (script[hand].keys.empty()) return held[hand];
  // With only a finger script, the joints are built from a default pose by applying each finger's
  // curl.
  KovaSimHandPose p{};
  for (int f = 0; f < KOVA_SIM_FINGERS; ++f) ApplyCurl(p, f, CurlAt(hand, f, t));
  return p;
}

// Freezes the hand where its scripts have it now, so ending them causes no jump. Curls and joints
// must be taken before the scripts are cleared, because both are computed from them.
void Device::EndScripts(int hand) {
  if (script[hand].keys.empty() && poseScript[hand].keys.empty()) return;
  const double now = Now();
  for (int f = 0; f < KOVA_SIM_FINGERS; ++f) curl[hand][f] = CurlAt(hand, f, now);
  held[hand] = JointsAt(hand, now);
  script[hand] = FingerScript{};
  poseScript[hand] = PoseScript{};
}

// Copies what a frame needs out of the shared state, so the frame can then be built without the
// lock.
HandPose Device::PoseFor(int hand, double t) const {
  HandPose p;
  p.joints = JointsAt(hand, t);
  for (int k = 0; k < 3; ++k) p.wristEuler[k] = wristEuler[hand][k];
  bool inertiaOnly = false;
  for (const std::string& flag : supportFlags) inertiaOnly |= flag == "WithoutTracker";
  // The WithoutTracker flag only turns off the use of optical data; position and rotation are
  // copied regardless.
  p.withOptical = optical[hand].has && !inertiaOnly;
  std::memcpy(p.opticalPos, optical[hand].pos, sizeof p.opticalPos);
  std::memcpy(p.opticalQuat, optical[hand].quat, sizeof p.opticalQuat);
  return p;
}

namespace {
GloveMod HandMod(int hand) {
  return hand == 0 ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove;
}

// A frame of a hand at simulator time t; pure work on the pose, needs no lock.
void MakeFrame(int hand, const HandPose& pose, double t, GloveBVHData& frame) {
  BuildFrame(HandMod(hand), pose, frame);
  frame.timeStamp.timeStamp = SteadySeconds();
  // The latency field carries simulator time, while timeStamp above is real steady-clock time even
  // under the manual clock.
  frame.timeStamp.latency = t;
}
}  // namespace

// Numbers frames per hand starting at 1. The index and framesGenerated advance even when the push
// reports a loss, which is counted in framesDropped.
void Device::HandOut(int hand, GloveBVHData& frame) {
  frame.frameIndex = ++frameIndex[hand];
  if (!backlog.Push(frame)) ++framesDropped;
  ++framesGenerated;
}

void Device::GenerateAt(double t) {
  for (int h = 0; h < 2; ++h) {
    if (!gloveConnected[h]) continue;
    GloveBVHData frame;
    MakeFrame(h, PoseFor(h, t), t, frame);
    HandOut(h, frame);
  }
}

// Expects lk to be held and returns with it held, but releases it in between. Each batch takes due
// times and poses under the lock, builds the frames unlocked, then locks again to number them and
// push them in time order.
void Device::GenerateDueFramesReleasing(std::unique_lock<std::mutex>& lk, double now,
                                        uint64_t gen) {
  // A few time steps at a time: the lock is free while they are built, long enough for a
  // waiting caller to wake and take it.
  constexpr size_t kStepsPerBatch = 32;
  // A member rather than a local, so its storage is reused from batch to batch.
  std::vector<BuildStep>& steps = buildSteps;
  for (;;) {
    steps.clear();
    double t = 0;
    // TakeDueFrameTime comes last in the condition because it moves the schedule on; the other
    // tests must pass before a time is used up.
    while (steps.size() < kStepsPerBatch && !stopRequested && gen == generation && !manualClock &&
           TakeDueFrameTime(now, t)) {
      BuildStep& step = steps.emplace_back();
      step.t = t;
      for (int h = 0; h < 2; ++h) {
        step.hands[h] = gloveConnected[h];
        if (step.hands[h]) step.poses[h] = PoseFor(h, t);
      }
    }
    if (steps.empty()) return;
    lk.unlock();
    for (BuildStep& step : steps)
      for (int h = 0; h < 2; ++h)
        if (step.hands[h]) MakeFrame(h, step.poses[h], step.t, step.frames[h]);
    lk.lock();
    // Stopped, reset or unplugged meanwhile: these frames were never made.
    if (stopRequested || gen != generation || !Available()) return;
    for (BuildStep& step : steps)
      for (int h = 0; h < 2; ++h)
        if (step.hands[h]) HandOut(h, step.frames[h]);
    // A caller waiting for the lock goes first; the mutex alone does not promise it a turn.
    callerServed.wait(lk, [this] { return callersWaiting.load() == 0; });
    // The wait above gives up the lock, so a stop, restart or unplugging may have happened since
    // the last check.
    if (stopRequested || gen != generation || !Available()) return;
  }
}

// Gives all the frames the same simulator time. The result covers both hands: 3 per hand with two
// gloves connected returns 6, including frames the backlog could not take.
uint32_t Device::GenerateNow(uint32_t perHand) {
  if (!Available()) return 0;
  const uint64_t before = framesGenerated;
  const double t = Now();
  for (uint32_t i = 0; i < perHand; ++i) GenerateAt(t);
  return static_cast<uint32_t>(framesGenerated - before);
}

// The state must never be 0, because the shifts and xors would then yield 0 forever; ResetState
// seeds it with a nonzero value. The upper half of the product is returned.
uint32_t Device::NextRandom() {
  // xorshift64*: repeatable wander for the same sequence of steps
  rng ^= rng >> 12;
  rng ^= rng << 25;
  rng ^= rng >> 27;
  return static_cast<uint32_t>((rng * 0x2545F4914F6CDD1Dull) >> 32);
}

// One simulated second of battery drain and field changes for each connected glove. AdvanceTo
// calls it once per elapsed second, so the countdowns are in seconds.
void Device::DriftStep() {
  for (int h = 0; h < 2; ++h) {
    if (!gloveConnected[h]) continue;
    const double before = battery[h];
    battery[h] = std::max(0.0, battery[h] - kDrainPercentPerSecond);
    const GloveMod mod = h == 0 ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove;
    // Comparing the values before and after fires the event once, on the crossing: 50.002 drops to
    // about 49.996 and reports, while the next step starts below 50 and does not.
    if (before >= 50 && battery[h] < 50) {
      QueueEvent({Event::kGlove, mod, GloveEvent::GE_NormalPower, DongleEvent::DE_Insert});
    }
    if (before >= 20 && battery[h] < 20) {
      QueueEvent({Event::kGlove, mod, GloveEvent::GE_LowPower, DongleEvent::DE_Insert});
    }
    // Now and then a glove comes near a disturbing field for a while.
    if (--magneticCountdown[h] <= 0) {
      // The countdown serves both phases: on reaching 0 it flips the phase, then draws 20 to 40
      // seconds for a disturbance or 120 to 240 for a calm spell.
      magneticEpisode[h] = !magneticEpisode[h];
      magneticCountdown[h] = magneticEpisode[h]
                                 ? kEpisodeSeconds + static_cast<int>(NextRandom() % 21)
                                 : kCalmSeconds + static_cast<int>(NextRandom() % 121);
      QueueEvent({Event::kGlove, mod,
                  magneticEpisode[h] ? GloveEvent::GE_Magneticed : GloveEvent::GE_NotMagneticed,
                  DongleEvent::DE_Insert});
    }
    // The magnetic value is the field quality in percent: 85..100 in a clean field, 30..49
    // while disturbed (poor, yet above the menu's warning threshold of 29).
    const int magLow = magneticEpisode[h] ? 30 : 85;
    const int magHigh = magneticEpisode[h] ? 49 : 100;
    for (int i = 0; i < 6; ++i) {
      SensorModuleStatus& m = modules[FirstModule(h) + i];
      if (m.online == 0) continue;
      m.energyValue = static_cast<uint32_t>(std::lround(battery[h]));
      // Worked out as signed int because the step runs from -3 to +3 and the stored value is
      // unsigned.
      const int signal = static_cast<int>(m.signalValue) + static_cast<int>(NextRandom() % 7) - 3;
      m.signalValue = static_cast<uint32_t>(std::clamp(signal, 60, 100));
      const int magnetic =
          static_cast<int>(m.magneticValue) + static_cast<int>(NextRandom() % 5) - 2;
      // The clamp makes a phase change show at once: 95 falls straight to 49 when a disturbance
      // begins, and 40 rises straight to 85 when it ends.
      m.magneticValue = static_cast<uint32_t>(std::clamp(magnetic, magLow, magHigh));
    }
    for (int i = kFirstVibratorModule; i < KOVA_SENSOR_MODULE_COUNT; ++i) {
      SensorModuleStatus& m = modules[i];
      const int owner = i < kFirstVibratorModule + 2 ? 0 : 1;
      if (owner == h && m.online != 0)
        m.energyValue = static_cast<uint32_t>(std::lround(battery[h]));
    }
  }
}

void Device::AutoEvent() {
  static constexpr GloveEvent kCycle[] = {
      GloveEvent::GE_FullPower, GloveEvent::GE_RadioFrequencyChanged, GloveEvent::GE_NormalPower,
      GloveEvent::GE_RadioFrequencyChanged};
  const uint64_t k = autoEventCounter++;
  // Hands alternate, and halving k gives both the same event before the cycle moves on: calls 0
  // and 1 send GE_FullPower to left and right, calls 2 and 3 the next entry, and call 8 starts
  // over.
  const GloveMod mod = (k % 2) == 0 ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove;
  QueueEvent({Event::kGlove, mod, kCycle[(k / 2) % 4], DongleEvent::DE_Insert});
}

// Counts the event as dropped if the queue refuses it, and wakes the device thread so delivery
// need not wait for its next timeout.
void Device::QueueEvent(const Event& e) {
  if (!events.Push(e)) ++eventsDropped;
  wake.notify_all();
}

// Hands out one due frame time per call, oldest first, and moves the schedule on, so callers loop
// until it returns false.
bool Device::TakeDueFrameTime(double t, double& due) {
  if (!(autoFrames && Available() && frameRate > 0)) {
    // Keeps the schedule at the present while frames are off, so turning them on again does not
    // produce a burst for the pause.
    nextFrameTime = t;
    return false;
  }
  // A reduction of 2 doubles the interval; 0 is treated as 1.
  const double interval = std::max<uint32_t>(1, reducedOutputDataFreq) / frameRate;
  // After a long stall, produce at most one backlog's worth and count the rest as lost.
  const double behind = (t - nextFrameTime) / interval;
  if (behind > static_cast<double>(kBacklogCapacity)) {
    // Being behind by the capacity plus 10.4 intervals skips 10 of them, which counts 20 lost
    // frames with both gloves connected.
    const double skip = std::floor(behind) - static_cast<double>(kBacklogCapacity);
    const uint64_t hands = (gloveConnected[0] ? 1u : 0u) + (gloveConnected[1] ? 1u : 0u);
    framesDropped += static_cast<uint64_t>(skip) * hands;
    nextFrameTime += skip * interval;
  }
  if (nextFrameTime > t) return false;
  due = nextFrameTime;
  // Adding the interval, rather than starting again from t, keeps late wake-ups from slowing the
  // average rate.
  nextFrameTime += interval;
  return true;
}

// Brings frames, drift and automatic events up to time t, each on its own schedule. On the device
// thread the due frames have already been made in batches, so mostly drift and events remain.
void Device::AdvanceTo(double t) {
  double due = 0;
  while (TakeDueFrameTime(t, due)) GenerateAt(due);

  if (drift && Available()) {
    if (t - nextDriftTime > 86400) nextDriftTime = t - 86400;  // at most a day of steps
    while (nextDriftTime <= t) {
      DriftStep();
      nextDriftTime += 1.0;
    }
  } else {
    // While drift is off its next step stays one second ahead, so the idle time is not made up
    // later.
    nextDriftTime = t + 1.0;
  }

  if (autoEventRate > 0 && running) {
    const double step = 1.0 / autoEventRate;
    // After a long gap only about one queue's worth of events is made; the older ones are skipped
    // without being counted as dropped.
    if ((t - nextAutoEventTime) / step > static_cast<double>(kEventCapacity)) {
      nextAutoEventTime = t - step * static_cast<double>(kEventCapacity);
    }
    while (nextAutoEventTime <= t) {
      AutoEvent();
      nextAutoEventTime += step;
    }
  } else {
    nextAutoEventTime = t;
  }
}

void Device::Start() {
  std::thread old;
  {
    std::lock_guard<std::mutex> lk(mu);
    if (running) return;
    // Taken out under the lock but joined after releasing it, because a finishing thread needs mu
    // to leave its loop.
    old = std::move(thread);
  }
  if (old.joinable()) {
    // A device thread that stopped itself from inside a callback; it ends on its own.
    if (old.get_id() == std::this_thread::get_id()) {
      old.detach();
    } else {
      old.join();
    }
  }
  std::lock_guard<std::mutex> lk(mu);
  // The lock was free during the join, so another Start may have got in first.
  if (running) return;
  running = true;
  stopRequested = false;
  ++startCount;
  const double now = Now();
  // The schedules begin at the present, so the time spent stopped is not caught up.
  nextFrameTime = now;
  nextDriftTime = now + 1.0;
  nextAutoEventTime = now;
  backlog.Clear();
  ConnectModules();
  // Raised before the thread is created, so the new thread carries the current number and an older
  // one fails its check.
  ++generation;
  if (attached)
    QueueEvent(
        {Event::kDongle, GloveMod::GM_Unknown, GloveEvent::GE_Unknown, DongleEvent::DE_Insert});
  thread = std::thread(&Device::ThreadMain, this, generation);
}

void Device::Stop() {
  std::thread t;
  {
    std::lock_guard<std::mutex> lk(mu);
    if (!running) return;
    running = false;
    stopRequested = true;
    ++stopCount;
    backlog.Clear();
    ClearModules();
    // Stopped from one of our own callbacks, the thread cannot join itself: it ends when
    // the callback returns and is joined by the next start, reset or the end of the process.
    if (std::this_thread::get_id() != threadId) t = std::move(thread);
    // The first call ends the device thread's sleep; the second releases FlushEvents, which gives
    // up once running is false.
    wake.notify_all();
    delivered.notify_all();
  }
  // Joined after the lock is released, since the thread must take mu to see stopRequested.
  if (t.joinable()) t.join();
}

void Device::Reset() {
  Stop();
  std::thread left;
  {
    std::lock_guard<std::mutex> lk(mu);
    // Stop leaves the handle behind when the device was already stopped from its own callback, so
    // it is collected here.
    left = std::move(thread);
  }
  if (left.joinable()) {
    if (left.get_id() == std::this_thread::get_id()) {
      LogLine("kovaSim_Reset called from a callback; the device thread is left to end itself");
      left.detach();
    } else {
      left.join();
    }
  }
  std::lock_guard<std::mutex> lk(mu);
  ResetState();
}

// Returns 1 once the queue is empty and no callback is in progress, and 0 on a timeout or when the
// device is stopped. Checking delivering matters because an event leaves the queue before its
// callback has finished.
int32_t Device::FlushEvents(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lk(mu);
  if (std::this_thread::get_id() == threadId && running) {
    return events.Empty() ? 1 : 0;  // waiting here would wait for ourselves
  }
  delivered.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                     [&] { return !running || (events.Empty() && !delivering); });
  return running && events.Empty() && !delivering ? 1 : 0;
}

void Device::ThreadMain(uint64_t gen) {
  std::unique_lock<std::mutex> lk(mu);
  threadId = std::this_thread::get_id();
  // A thread that stopped itself and was left behind by a new start ends on the generation.
  while (!stopRequested && gen == generation) {
    if (!manualClock) {
      const double now = Now();
      GenerateDueFramesReleasing(lk, now, gen);
      if (stopRequested || gen != generation) break;
      if (!manualClock) AdvanceTo(now);  // the frames are caught up: drift and events
    }
    Event e;
    // One event per pass: the continue below returns to the top, so frames that fell due during a
    // callback are made before the next event.
    if (events.Pop(e)) {
      delivering = true;
      // Callbacks and their user pointers are copied under the lock, as they may be replaced while
      // it is free.
      const GloveStateChangedCallback2 gcb = gloveCb;
      void* const gu = gloveUser;
      const DongleStateChangedCallback2 dcb = dongleCb;
      void* const du = dongleUser;
      const BPoseCalibrationResultCallback bcb = bposeCb;
      void* const bu = bposeUser;
      // Released so that a callback can call back into the device, even Stop, without deadlocking
      // on mu.
      lk.unlock();
      if (e.kind == Event::kGlove) {
        if (gcb != nullptr) gcb(gu, e.hand, e.gloveEvent);
      } else if (e.kind == Event::kBPoseResult) {
        if (bcb != nullptr) bcb(bu, BPoseCalibrationErrors::BE_CalibratedOK);
      } else if (dcb != nullptr) {
        dcb(du, nullptr, e.dongleEvent);
      }
      lk.lock();
      delivering = false;
      ++eventsDelivered;
      delivered.notify_all();
      continue;
    }
    delivered.notify_all();
    // Sleeps at most 0.1 seconds, or less if a frame, drift step or automatic event falls due
    // sooner.
    double next = Now() + 0.1;
    if (!manualClock) {
      if (autoFrames && Available() && frameRate > 0) next = std::min(next, nextFrameTime);
      if (drift && Available()) next = std::min(next, nextDriftTime);
      if (autoEventRate > 0) next = std::min(next, nextAutoEventTime);
    }
    const auto due = epoch + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(next));
    // Under the manual clock Now() does not follow real time, so a deadline derived from it would
    // mean nothing; a plain 100 ms wait is used.
    if (manualClock) {
      wake.wait_for(lk, std::chrono::milliseconds(100));
    } else {
      wake.wait_until(lk, due);
    }
  }
  // Cleared only if still its own, since a newer thread may have registered meanwhile. A stale id
  // could later match an unrelated thread, because ids can be reused.
  if (threadId == std::this_thread::get_id()) threadId = std::thread::id();
}

}  // namespace kova_sim
