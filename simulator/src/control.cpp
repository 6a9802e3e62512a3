// The control interface: scripting and read-back of the simulated dongle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "device.h"
#include "joint_angles.h"
#include "kova_sim_control.h"

using kova_sim::CopyCut;
using kova_sim::Device;
using kova_sim::HandIndex;
using kova_sim::LogLine;
using Lock = kova_sim::CallerLock;

namespace {

Device& D() {
  return Device::Get();
}

// Copies one entry out of a ring, so the caller's record stays as it is when the ring moves on.
// The callers hold d.mu, which keeps the size check and the copy on the same state of the ring.
template <typename T>
int32_t ReadBack(const kova_sim::Ring<T>& ring, uint32_t index, T* out) {
  if (out == nullptr || index >= ring.Size()) return 0;
  *out = ring.At(index);
  return 1;
}

}  // namespace

extern "C" {

void kovaSim_Reset(void) {
  // No lock is taken here, unlike in most calls below; the locking is left to Device::Reset.
  D().Reset();
}

void kovaSim_GetSettings(KovaSimSettings* out) {
  if (out == nullptr) return;
  Device& d = D();
  Lock lk(d.mu);
  // The copy is put together under one lock, so all its fields belong to the same moment.
  KovaSimSettings s{};
  s.running = d.running ? 1 : 0;
  s.dongleAttached = d.attached ? 1 : 0;
  s.startCount = d.startCount;
  s.stopCount = d.stopCount;
  s.workingHand = d.workingHand;
  s.reducedOutputDataFreq = d.reducedOutputDataFreq;
  s.fingerAdbFixed = d.fingerAdbFixed ? 1 : 0;
  s.freeVibratorSupport = d.freeVibratorSupport ? 1 : 0;
  s.handThickness = d.handThickness;
  std::memcpy(s.leftWristOffset, d.wristOffset[0], sizeof s.leftWristOffset);
  std::memcpy(s.rightWristOffset, d.wristOffset[1], sizeof s.rightWristOffset);
  std::memcpy(s.bvhToOpt, d.bvhToOpt, sizeof s.bvhToOpt);
  s.radioFrequency = d.radioFrequency;
  s.calibratedPoses = d.calibratedPoses;
  s.preparedCalibration = d.prepared ? 1 : 0;
  *out = s;
}

// ---- Clock ----

void kovaSim_SetManualClock(int32_t manual) {
  Device& d = D();
  Lock lk(d.mu);
  const bool on = manual != 0;
  // Without this return, switching off a clock that is already off would rebuild the epoch from an
  // old manualNow and make the time jump.
  if (on == d.manualClock) return;
  if (on) {
    // The time is read before the flag changes, so the manual clock goes on from where the real
    // one stood.
    d.manualNow = d.Now();
    d.manualClock = true;
  } else {
    // Continue the real clock from the manual time, so scheduled work keeps its order.
    d.epoch = std::chrono::steady_clock::now() -
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(d.manualNow));
    // With manualNow at 12.5, the epoch now lies 12.5 s in the past, so the real clock also
    // continues at 12.5.
    d.manualClock = false;
  }
  // Wakes the device thread, whose current wait was based on the clock that has just been
  // replaced.
  d.wake.notify_all();
}

void kovaSim_AdvanceTime(double seconds) {
  Device& d = D();
  Lock lk(d.mu);
  if (!d.manualClock) {
    LogLine("kovaSim_AdvanceTime ignored: the manual clock is off");
    return;
  }
  // The negated comparison also catches NaN, which fails every ordering test. A step of 0 is
  // accepted.
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    LogLine("kovaSim_AdvanceTime ignored: %g is not a time step", seconds);
    return;
  }
  d.manualNow += seconds;
  // The work that falls due runs here on the calling thread, with the lock held.
  d.AdvanceTo(d.manualNow);
}

double kovaSim_Now(void) {
  Device& d = D();
  Lock lk(d.mu);
  return d.Now();
}

// ---- Frames ----

int32_t kovaSim_QueueFrame(const GloveBVHData* frame) {
  if (frame == nullptr) return 0;
  Device& d = D();
  Lock lk(d.mu);
  // A full queue refuses the new frame, so the records accepted earlier are kept and the caller
  // learns of it from the 0.
  if (d.queuedFrames.Full()) {
    LogLine("kovaSim_QueueFrame: queue full (%zu frames), frame refused", d.queuedFrames.Size());
    return 0;
  }
  d.queuedFrames.Push(*frame);
  return 1;
}

void kovaSim_SetAutoFrames(int32_t enabled) {
  Device& d = D();
  Lock lk(d.mu);
  d.autoFrames = enabled != 0;
  // The schedule restarts at the present time, so frames are not made up for the time that
  // automatic frames were off.
  d.nextFrameTime = d.Now();
  d.wake.notify_all();
}

void kovaSim_SetFrameRate(double framesPerSecond) {
  Device& d = D();
  Lock lk(d.mu);
  // Written so that 0, negative rates and NaN are refused by the first test and infinity by the
  // second.
  if (!(framesPerSecond > 0) || framesPerSecond > 100000) {
    LogLine("kovaSim_SetFrameRate ignored: %g frames per second", framesPerSecond);
    return;
  }
  d.frameRate = framesPerSecond;
  d.nextFrameTime = d.Now();
  d.wake.notify_all();
}

uint32_t kovaSim_GenerateFrames(uint32_t count) {
  Device& d = D();
  Lock lk(d.mu);
  return d.GenerateNow(count);
}

uint32_t kovaSim_PendingFrames(void) {
  Device& d = D();
  Lock lk(d.mu);
  // Queued records count whatever the dongle state, generated ones only while the dongle is
  // available. With 3 queued and 10 generated this gives 13, or 3 when it is unavailable.
  return static_cast<uint32_t>(d.queuedFrames.Size() + (d.Available() ? d.backlog.Size() : 0));
}

uint64_t kovaSim_FramesGenerated(void) {
  Device& d = D();
  Lock lk(d.mu);
  return d.framesGenerated;
}

uint64_t kovaSim_FramesDropped(void) {
  Device& d = D();
  Lock lk(d.mu);
  return d.framesDropped;
}

// ---- Pose model ----

void kovaSim_SetFingerCurl(GloveMod hand, int32_t finger, float curl) {
  const int h = HandIndex(hand);
  // The curl must be finite because std::clamp would let a NaN through.
  if (h < 0 || finger < 0 || finger >= KOVA_SIM_FINGERS || !std::isfinite(curl)) {
    LogLine("kovaSim_SetFingerCurl ignored: hand %d, finger %d", static_cast<int>(hand), finger);
    return;
  }
  Device& d = D();
  Lock lk(d.mu);
  // A curl set by hand ends a running script; the other fingers keep where it had them.
  d.EndScripts(h);
  d.curl[h][finger] = std::clamp(curl, 0.0f, 1.0f);
  // The curl is stored twice, as a number and as joint angles in the held pose, and the two must
  // agree. Only this finger's curl is applied, so the rest of the hand keeps its shape.
  kova_sim::ApplyCurl(d.held[h], finger, d.curl[h][finger]);
}

void kovaSim_SetFingerScript(GloveMod hand, const KovaSimFingerKey* keys, uint32_t count,
                             int32_t loop) {
  const int h = HandIndex(hand);
  if (h < 0 || (count > 0 && keys == nullptr)) {
    LogLine("kovaSim_SetFingerScript ignored: hand %d", static_cast<int>(hand));
    return;
  }
  // All times are checked before anything changes, so a refused script leaves the running one
  // alone. Equal neighbouring times pass; a step back does not.
  for (uint32_t i = 0; i < count; ++i) {
    if (!std::isfinite(keys[i].time) || (i > 0 && keys[i].time < keys[i - 1].time)) {
      LogLine("kovaSim_SetFingerScript ignored: key times must be finite and ascending");
      return;
    }
  }
  Device& d = D();
  Lock lk(d.mu);
  // Comes before the test for an empty script, which is how a count of 0 ends the running one.
  d.EndScripts(h);
  if (count == 0) return;
  // The keys are copied, so the caller's array need not outlive the call.
  d.script[h].keys.assign(keys, keys + count);
  for (KovaSimFingerKey& k : d.script[h].keys) {
    // Bad curls are mended rather than refused as bad times are: 1.4 becomes 1, and a value that
    // is not finite becomes 0.
    for (float& c : k.curl) c = std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) : 0.0f;
  }
  d.script[h].loop = loop != 0;
  // Key times count from this reading of the simulator clock, so with the manual clock on the
  // script moves only as that clock is advanced.
  d.script[h].start = d.Now();
}

float kovaSim_GetFingerCurl(GloveMod hand, int32_t finger) {
  const int h = HandIndex(hand);
  if (h < 0 || finger < 0 || finger >= KOVA_SIM_FINGERS) return 0.0f;
  Device& d = D();
  Lock lk(d.mu);
  // The curl is worked out for the present simulator time, so two calls during a script can give
  // different values.
  return d.CurlAt(h, finger, d.Now());
}

void kovaSim_SetWristEuler(GloveMod hand, float x, float y, float z) {
  const int h = HandIndex(hand);
  if (h < 0) return;
  Device& d = D();
  Lock lk(d.mu);
  d.wristEuler[h][0] = x;
  d.wristEuler[h][1] = y;
  d.wristEuler[h][2] = z;
}

// ---- Device status and sensor modules ----

void kovaSim_SetDeviceStatus(int32_t code) {
  Device& d = D();
  Lock lk(d.mu);
  // The override has its own flag, so no code is reserved to mean "not set". Clearing it resets
  // the flag alone and leaves the stored code behind, unused.
  d.statusOverride = true;
  d.statusCode = code;
}

void kovaSim_ClearDeviceStatus(void) {
  Device& d = D();
  Lock lk(d.mu);
  d.statusOverride = false;
}

void kovaSim_SetGloveConnected(GloveMod hand, int32_t connected) {
  const int h = HandIndex(hand);
  if (h < 0) return;
  Device& d = D();
  Lock lk(d.mu);
  d.gloveConnected[h] = connected != 0;
  // Runs after the flag is set, so that the sensor modules follow the new connection state.
  d.ConnectModules();
}

int32_t kovaSim_SetSensorModule(uint32_t index, const SensorModuleStatus* value) {
  // The index is unsigned, so a negative value from the caller arrives as a large one and is
  // refused too.
  if (index >= KOVA_SENSOR_MODULE_COUNT || value == nullptr) return 0;
  Device& d = D();
  Lock lk(d.mu);
  d.modules[index] = *value;
  return 1;
}

int32_t kovaSim_GetSensorModule(uint32_t index, SensorModuleStatus* out) {
  if (index >= KOVA_SENSOR_MODULE_COUNT || out == nullptr) return 0;
  Device& d = D();
  Lock lk(d.mu);
  *out = d.modules[index];
  return 1;
}

void kovaSim_SetStatusDrift(int32_t enabled) {
  Device& d = D();
  Lock lk(d.mu);
  d.drift = enabled != 0;
  // The first drift step falls one second from now, so switching drift on does not replay the time
  // it was off.
  d.nextDriftTime = d.Now() + 1.0;
  d.wake.notify_all();
}

// ---- Callback events ----

void kovaSim_RaiseGloveEvent(GloveMod hand, GloveEvent event) {
  Device& d = D();
  Lock lk(d.mu);
  // One event record serves both kinds, and its first field tells which one it is. The dongle
  // value here only fills the slot.
  d.QueueEvent({kova_sim::Event::kGlove, hand, event, DongleEvent::DE_Insert});
}

void kovaSim_RaiseDongleEvent(DongleEvent event) {
  Device& d = D();
  Lock lk(d.mu);
  d.QueueEvent({kova_sim::Event::kDongle, GloveMod::GM_Unknown, GloveEvent::GE_Unknown, event});
}

void kovaSim_SetAutoEventRate(double eventsPerSecond) {
  Device& d = D();
  Lock lk(d.mu);
  // Unlike the frame rate, 0 is allowed, since it switches the automatic events off. NaN and
  // negative rates fail the first test.
  if (!(eventsPerSecond >= 0) || eventsPerSecond > 100000) {
    LogLine("kovaSim_SetAutoEventRate ignored: %g events per second", eventsPerSecond);
    return;
  }
  d.autoEventRate = eventsPerSecond;
  d.nextAutoEventTime = d.Now();
  d.wake.notify_all();
}

int32_t kovaSim_FlushEvents(uint32_t timeoutMs) {
  // Called without taking d.mu here: the events are delivered on the device thread, and holding
  // the lock during the wait could keep that thread from delivering them.
  return D().FlushEvents(timeoutMs);
}

uint64_t kovaSim_EventsDelivered(void) {
  Device& d = D();
  Lock lk(d.mu);
  return d.eventsDelivered;
}

// ---- Dongle ----

void kovaSim_RemoveDongle(void) {
  Device& d = D();
  Lock lk(d.mu);
  // A second removal does nothing, so one removal never gives two DE_Removed events.
  if (!d.attached) return;
  d.attached = false;
  // Generated frames go with the dongle, so old ones do not turn up after its return. Records
  // queued by kovaSim_QueueFrame stay.
  d.backlog.Clear();
  d.ClearModules();
  // The event is queued only while the device runs; a removal before the start changes the state
  // silently.
  if (d.running) {
    d.QueueEvent({kova_sim::Event::kDongle, GloveMod::GM_Unknown, GloveEvent::GE_Unknown,
                  DongleEvent::DE_Removed});
  }
}

void kovaSim_ReturnDongle(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.attached) return;
  d.attached = true;
  // Frames resume from now, without making up for the time the dongle was away.
  d.nextFrameTime = d.Now();
  d.ConnectModules();
  if (d.running) {
    d.QueueEvent({kova_sim::Event::kDongle, GloveMod::GM_Unknown, GloveEvent::GE_Unknown,
                  DongleEvent::DE_Insert});
  }
}

// ---- Calibration ----

void kovaSim_SetCalibrationSeconds(double secondsTo100) {
  Device& d = D();
  Lock lk(d.mu);
  if (!(secondsTo100 >= 0) || !std::isfinite(secondsTo100)) {
    LogLine("kovaSim_SetCalibrationSeconds ignored: %g", secondsTo100);
    return;
  }
  d.calibrationSeconds = secondsTo100;
}

void kovaSim_StickCalibrationPercent(int32_t percent) {
  Device& d = D();
  Lock lk(d.mu);
  // Every negative value becomes -1, the released state, and values above 100 become 100: -7 gives
  // -1 and 250 gives 100.
  d.stuckPercent = percent < 0 ? -1 : std::min(percent, 100);
}

// ---- Failures ----

int32_t kovaSim_FailEntryPoint(const char* entryPoint, int32_t fail) {
  const int id = kova_sim::EpFromName(entryPoint);
  if (id < 0) {
    LogLine("kovaSim_FailEntryPoint: no entry point named %s", entryPoint ? entryPoint : "(null)");
    return 0;
  }
  Device& d = D();
  Lock lk(d.mu);
  // The flag stays set until a call with fail 0 clears it.
  d.failing[id] = fail != 0;
  return 1;
}

// ---- Call log ----

uint32_t kovaSim_CallLogSize(void) {
  Device& d = D();
  Lock lk(d.mu);
  return static_cast<uint32_t>(d.callSize);
}

uint64_t kovaSim_CallLogTotal(void) {
  Device& d = D();
  Lock lk(d.mu);
  return d.callTotal;
}

int32_t kovaSim_CallLogEntry(uint32_t index, char* name, uint32_t nameLen, char* args,
                             uint32_t argsLen) {
  Device& d = D();
  Lock lk(d.mu);
  if (index >= d.callSize) return 0;
  // callHead is the slot of the oldest entry, and the modulo wraps past the end of the array. With
  // a capacity of 100000 and callHead at 99998, index 3 is slot 1.
  const kova_sim::CallEntry& e = d.callLog[(d.callHead + index) % Device::kCallLogCapacity];
  CopyCut(name, nameLen, kova_sim::EpName(static_cast<kova_sim::Ep>(e.ep)));
  CopyCut(args, argsLen, e.args);
  return 1;
}

void kovaSim_ClearCallLog(void) {
  Device& d = D();
  Lock lk(d.mu);
  // The entries themselves are not wiped; with a size of 0 the index check of kovaSim_CallLogEntry
  // no longer reaches them.
  d.callHead = 0;
  d.callSize = 0;
  d.callTotal = 0;
  d.callCount.fill(0);
}

uint64_t kovaSim_CallCount(const char* entryPoint) {
  const int id = kova_sim::EpFromName(entryPoint);
  // An unknown name gives 0, just like an entry point that was not called, so a misspelt name in a
  // test does not show.
  if (id < 0) return 0;
  Device& d = D();
  Lock lk(d.mu);
  return d.callCount[id];
}

// ---- Structured read-backs ----

uint32_t kovaSim_BindingCount(void) {
  Device& d = D();
  Lock lk(d.mu);
  // The count and the later read each take the lock on their own, so entries added in between can
  // shift the indexes once the ring is full.
  return static_cast<uint32_t>(d.bindings.Size());
}

int32_t kovaSim_GetBinding(uint32_t index, KovaSimBinding* out) {
  Device& d = D();
  Lock lk(d.mu);
  return ReadBack(d.bindings, index, out);
}

uint32_t kovaSim_OpticalSampleCount(void) {
  Device& d = D();
  Lock lk(d.mu);
  return static_cast<uint32_t>(d.samples.Size());
}

uint64_t kovaSim_OpticalSampleTotal(void) {
  Device& d = D();
  Lock lk(d.mu);
  return d.samples.Total();
}

int32_t kovaSim_GetOpticalSample(uint32_t index, KovaSimOpticalSample* out) {
  Device& d = D();
  Lock lk(d.mu);
  return ReadBack(d.samples, index, out);
}

uint32_t kovaSim_VibrationCount(void) {
  Device& d = D();
  Lock lk(d.mu);
  return static_cast<uint32_t>(d.vibrations.Size());
}

int32_t kovaSim_GetVibration(uint32_t index, KovaSimVibration* out) {
  Device& d = D();
  Lock lk(d.mu);
  return ReadBack(d.vibrations, index, out);
}

uint32_t kovaSim_CalibrationFileOpCount(void) {
  Device& d = D();
  Lock lk(d.mu);
  return static_cast<uint32_t>(d.fileOps.Size());
}

int32_t kovaSim_GetCalibrationFileOp(uint32_t index, KovaSimFileOp* out) {
  Device& d = D();
  Lock lk(d.mu);
  return ReadBack(d.fileOps, index, out);
}

int32_t kovaSim_TestSupportFlag(const char* flag) {
  if (flag == nullptr) return 0;
  Device& d = D();
  Lock lk(d.mu);
  for (const std::string& f : d.supportFlags) {
    // The whole text must match, including upper and lower case.
    if (f == flag) return 1;
  }
  return 0;
}

uint32_t kovaSim_GetSupportFlags(char* buffer, uint32_t bufferLen) {
  Device& d = D();
  Lock lk(d.mu);
  std::string all;
  for (const std::string& f : d.supportFlags) {
    if (!all.empty()) all += ',';
    all += f;
  }
  CopyCut(buffer, bufferLen, all.c_str());
  // The length leaves out the terminating NUL and is not reduced when the text is cut. Flags "A"
  // and "BC" give "A,BC" and 4, so the buffer needs 5 bytes; a result of bufferLen or more means
  // the text was cut.
  return static_cast<uint32_t>(all.size());
}

void kovaSim_SetWristOffsets(const float* left3, const float* right3) {
  Device& d = D();
  Lock lk(d.mu);
  // A null pointer leaves that hand's offset as it is, so one hand can be set alone. Otherwise the
  // array must hold three floats.
  if (left3 != nullptr) std::memcpy(d.wristOffset[0], left3, sizeof d.wristOffset[0]);
  if (right3 != nullptr) std::memcpy(d.wristOffset[1], right3, sizeof d.wristOffset[1]);
}

}  // extern "C"
