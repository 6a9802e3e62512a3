// The glove library's entry points, as the simulated dongle answers them.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "calibration_file.h"
#include "device.h"
#include "kova_glove.h"

using kova_sim::CopyCut;
using kova_sim::Device;
using kova_sim::Ep;
using kova_sim::HandIndex;
using kova_sim::LogLine;
using Lock = kova_sim::CallerLock;

namespace {

// Returns the single device that the entry points below work on. A reference alone gives no right
// to its fields: each function locks `mu` before it reads or changes them.
Device& D() {
  return Device::Get();
}

// Stands in for a null string wherever text is formatted or copied, since neither %s nor CopyCut's
// strncpy may be given a null pointer. The placeholder goes only into logs and records; decisions
// about null are made on the original pointer.
const char* Str(const char* s) {
  return s != nullptr ? s : "(null)";
}

// These overloads turn the API's enums into the int32_t that the %d formats of Enter and LogLine
// expect, and that the pose range check compares. The value passes through unchanged, so an
// out-of-range one shows up in the log as the caller sent it.
int32_t I(GloveMod v) {
  return static_cast<int32_t>(v);
}
int32_t I(OpticalSensorType v) {
  return static_cast<int32_t>(v);
}
int32_t I(CalibrationPose v) {
  return static_cast<int32_t>(v);
}
int32_t I(WorkingHand v) {
  return static_cast<int32_t>(v);
}
int32_t I(VibratorTag v) {
  return static_cast<int32_t>(v);
}
int32_t I(VibratingLevel v) {
  return static_cast<int32_t>(v);
}

// True when the first n floats are neither NaN nor infinite. The caller must have ruled out a null
// pointer and must supply n readable values.
bool Finite(const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

// Adds one vibration request to the read-back ring; call it with `mu` held. A null `p` leaves the
// parameter block zeroed, as the plain left, right and both requests do, and a side that is not
// addressed gets a time span of 0.
void RecordVibration(Device& d, int32_t kind, const VibrationParam* p, int32_t left,
                     int32_t right) {
  KovaSimVibration v{};
  v.kind = kind;
  if (p != nullptr) v.param = *p;
  v.leftTimeSpan = left;
  v.rightTimeSpan = right;
  // The setting is copied at the time of the request, so switching it later does not alter entries
  // already recorded.
  v.freeSupportEnabled = d.freeVibratorSupport ? 1 : 0;
  d.vibrations.Push(v);
}

// Adds one load or save attempt to the read-back ring, failed ones included; call it with `mu`
// held. A null path is recorded as the placeholder text and a long one is cut to the field.
void RecordFileOp(Device& d, bool save, bool ok, const char* path) {
  KovaSimFileOp op{};
  op.save = save ? 1 : 0;
  op.ok = ok ? 1 : 0;
  CopyCut(op.path, sizeof op.path, Str(path));
  d.fileOps.Push(op);
}

}  // namespace

extern "C" {

void setDongleStateChangedHandle(void* userData, DongleStateChangedCallback2 handle) {
  Device& d = D();
  Lock lk(d.mu);
  // Enter comes before any other exit, so a call is counted even when it is then refused. When it
  // reports that the entry point is set to fail, the function leaves without changing its setting;
  // here the earlier registration stays in force.
  if (d.Enter(Ep::setDongleStateChangedHandle, "%s", handle != nullptr ? "set" : "null")) return;
  // Handle and user pointer are replaced under one lock, so the device thread cannot pair a new
  // callback with the old user data. A null handle removes the registration.
  d.dongleCb = handle;
  d.dongleUser = userData;
}

void setGloveStateChangedHandle(void* userData, GloveStateChangedCallback2 handle) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::setGloveStateChangedHandle, "%s", handle != nullptr ? "set" : "null")) return;
  d.gloveCb = handle;
  d.gloveUser = userData;
}

void setBPoseCalibrationResultHandle(void* userData, BPoseCalibrationResultCallback handle) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::setBPoseCalibrationResultHandle, "%s", handle != nullptr ? "set" : "null")) {
    return;
  }
  d.bposeCb = handle;
  d.bposeUser = userData;
}

void restartCapture(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::restartCapture, nullptr)) return;
  // The radio link restarts: pending frames are lost and counting starts again.
  d.backlog.Clear();
  // Both hands restart at index 0 together. Only the backlog of generated frames was cleared;
  // `queuedFrames` is not touched and readBVHData still serves it first.
  d.frameIndex[0] = d.frameIndex[1] = 0;
  // Moving the schedule to the present keeps frames that fell due before the restart from being
  // generated afterwards.
  d.nextFrameTime = d.Now();
  d.ConnectModules();
}

void kovaDongleStart(void* context) {
  Device& d = D();
  {
    // The lock lives only in this inner block because Start takes `mu` itself; calling it with the
    // lock still held would block on a std::mutex the thread already owns.
    Lock lk(d.mu);
    if (d.Enter(Ep::kovaDongleStart, "%s", context != nullptr ? "context" : "null")) return;
    if (d.running) return;  // already started: nothing more
  }
  d.Start();
}

kova_bool32 isDongleAvailable(void) {
  Device& d = D();
  Lock lk(d.mu);
  // A call that is set to fail gives the same answer as an absent dongle. Otherwise the device
  // must be both running and attached, as Available tests.
  if (d.Enter(Ep::isDongleAvailable, nullptr)) return 0;
  return d.Available() ? 1 : 0;
}

char* getDongleSN(void) {
  Device& d = D();
  Lock lk(d.mu);
  // Enter stands first in the condition so that short-circuiting cannot skip the count and log
  // entry when the dongle is unavailable. The other getters that test several things at once keep
  // this order too.
  if (d.Enter(Ep::getDongleSN, nullptr) || !d.Available()) return nullptr;
  static const char kSerial[] = "KOVASIM-D0001";
  // Each call returns a fresh malloc block that the library keeps no pointer to, so the caller
  // owns it and releases it with free. The size includes the terminating NUL. The result is null
  // if the allocation fails.
  char* s = static_cast<char*>(std::malloc(sizeof kSerial));
  if (s != nullptr) std::memcpy(s, kSerial, sizeof kSerial);
  return s;
}

void kovaDongleStop(void) {
  Device& d = D();
  {
    // As with starting, the lock must be gone before Stop, which takes `mu` itself. There is no
    // check of `running` here, so Stop is also reached when the device is not running.
    Lock lk(d.mu);
    if (d.Enter(Ep::kovaDongleStop, nullptr)) return;
  }
  d.Stop();
}

void setReducedOutputDataFreq(uint32_t reduceCount) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::setReducedOutputDataFreq, "%u", reduceCount)) return;
  // Enter has already logged the caller's own 0; only the stored value is raised to 1, so this
  // setter never stores 0.
  if (reduceCount == 0) {
    LogLine("setReducedOutputDataFreq(0): treated as 1 (every frame)");
    reduceCount = 1;
  }
  d.reducedOutputDataFreq = reduceCount;
}

void enableFingerAdbFixed(kova_bool32 enable) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::enableFingerAdbFixed, "%d", enable != 0 ? 1 : 0)) return;
  d.fingerAdbFixed = enable != 0;
}

void setHandThickness(float handThickness) {
  Device& d = D();
  Lock lk(d.mu);
  // The value is logged before it is checked, so a rejected NaN or infinity still appears in the
  // call log while the former thickness stays.
  if (d.Enter(Ep::setHandThickness, "%g", static_cast<double>(handThickness))) return;
  if (!std::isfinite(handThickness)) {
    LogLine("setHandThickness: ignored a value that is not a finite number");
    return;
  }
  d.handThickness = handThickness;
}

float getHandThickness(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getHandThickness, nullptr)) return 0.0f;
  return d.handThickness;
}

void setWristPositionInTrackerFrame(const float* leftTrackerOffset,
                                    const float* rightTrackerOffset) {
  Device& d = D();
  Lock lk(d.mu);
  const float* l = leftTrackerOffset;
  const float* r = rightTrackerOffset;
  // The pointers are tested before the normal Enter call because its format arguments read all six
  // floats. This path makes its own Enter call to keep the count right, and can drop the result
  // since it returns either way.
  if (l == nullptr || r == nullptr) {
    d.Enter(Ep::setWristPositionInTrackerFrame, "null");
    LogLine("setWristPositionInTrackerFrame: null offset ignored");
    return;
  }
  if (d.Enter(Ep::setWristPositionInTrackerFrame, "%g,%g,%g;%g,%g,%g", l[0], l[1], l[2], r[0], r[1],
              r[2])) {
    return;
  }
  // One bad number in either offset rejects both, so the two hands' offsets change together or not
  // at all.
  if (!Finite(l, 3) || !Finite(r, 3)) {
    LogLine("setWristPositionInTrackerFrame: ignored offsets that are not finite numbers");
    return;
  }
  std::memcpy(d.wristOffset[0], l, sizeof d.wristOffset[0]);
  std::memcpy(d.wristOffset[1], r, sizeof d.wristOffset[1]);
}

void getWristPositionInTrackerFrame(float* leftTrackerOffset, float* rightTrackerOffset) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getWristPositionInTrackerFrame, nullptr)) return;
  // Either output may be null on its own, which lets a caller ask for one hand. When the call is
  // set to fail, neither buffer is written.
  if (leftTrackerOffset != nullptr)
    std::memcpy(leftTrackerOffset, d.wristOffset[0], 3 * sizeof(float));
  if (rightTrackerOffset != nullptr) {
    std::memcpy(rightTrackerOffset, d.wristOffset[1], 3 * sizeof(float));
  }
}

void setBvhToOpt(const float* in_q_bvh_to_opt) {
  Device& d = D();
  Lock lk(d.mu);
  const float* q = in_q_bvh_to_opt;
  // Null is handled ahead of the formatted Enter call, which reads q[0] to q[3]. The current
  // rotation stays as it was.
  if (q == nullptr) {
    d.Enter(Ep::setBvhToOpt, "null");
    return;
  }
  if (d.Enter(Ep::setBvhToOpt, "%g,%g,%g,%g", q[0], q[1], q[2], q[3])) return;
  // The size comes from the destination, so the caller's array must hold KOVA_BVH_TO_OPT_FLOATS
  // values. They are stored in the order given, and getBvhToOpt returns them in that same order.
  std::memcpy(d.bvhToOpt, q, sizeof d.bvhToOpt);
}

void getBvhToOpt(float* out_q_bvh_to_opt) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getBvhToOpt, nullptr) || out_q_bvh_to_opt == nullptr) return;
  std::memcpy(out_q_bvh_to_opt, d.bvhToOpt, sizeof d.bvhToOpt);
}

void setOptiSensorBindState(GloveMod hand, const char* trackerIdentity,
                            OpticalSensorType sensorType) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::setOptiSensorBindState, "%d,%s,%d", I(hand), Str(trackerIdentity),
              I(sensorType))) {
    return;
  }
  // The request is recorded before it is judged, so the read-back also shows bindings that are
  // then refused, with the hand as given and a null identity as placeholder text.
  KovaSimBinding b{};
  b.hand = hand;
  b.sensorType = sensorType;
  CopyCut(b.trackerIdentity, sizeof b.trackerIdentity, Str(trackerIdentity));
  d.bindings.Push(b);
  const int h = HandIndex(hand);
  // A negative index must not reach `binding`, and a std::string cannot be assigned from null. A
  // refused request leaves that hand's earlier binding in place.
  if (h < 0 || trackerIdentity == nullptr) {
    LogLine("setOptiSensorBindState: hand %d or identity not usable, binding not kept", I(hand));
    return;
  }
  // A new binding replaces the hand's former one. The full identity is kept here, uncut, because
  // pushOpticalSensorData compares incoming names with it.
  d.binding[h].has = true;
  d.binding[h].identity = trackerIdentity;
  d.binding[h].type = sensorType;
}

int32_t getOptiSensorBindState(GloveMod hand, char* buffer, uint32_t buffLen,
                               OpticalSensorType* sensorType) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getOptiSensorBindState, "%d,%u", I(hand), buffLen)) return 0;
  const int h = HandIndex(hand);
  // On any 0 result both outputs are left untouched, so the caller must look at the return value
  // before reading them.
  if (h < 0 || !d.binding[h].has || buffer == nullptr || buffLen == 0) return 0;
  // The identity is cut to buffLen - 1 characters plus the NUL: with a buffLen of 4, "tracker"
  // comes back as "tra". The return value is 1 even when it was cut.
  CopyCut(buffer, buffLen, d.binding[h].identity.c_str());
  if (sensorType != nullptr) *sensorType = d.binding[h].type;
  return 1;
}

kova_bool32 getDongleFirmwareVersion(DongleFirmwareVersion* dataBuffer) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getDongleFirmwareVersion, nullptr) || !d.Available() || dataBuffer == nullptr) {
    return 0;
  }
  *dataBuffer = DongleFirmwareVersion{{1, 0, 0, 3}, {2, 4, 1, 27}};
  return 1;
}

kova_bool32 getGloveFirmwareVersion(GloveFirmwareVersion* left, GloveFirmwareVersion* right) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getGloveFirmwareVersion, nullptr) || !d.Available()) return 0;
  // Only a connected glove's struct is filled. The function still returns 1 for a disconnected one
  // and leaves its struct as the caller had it, so a caller that needs to tell them apart should
  // clear the structs first.
  if (left != nullptr && d.gloveConnected[0]) {
    *left = GloveFirmwareVersion{GloveMod::GM_LeftGlove, {1, 0, 0, 2}, {3, 1, 0, 8}, {3, 1, 0, 9}};
  }
  if (right != nullptr && d.gloveConnected[1]) {
    *right =
        GloveFirmwareVersion{GloveMod::GM_RightGlove, {1, 0, 0, 2}, {3, 1, 0, 8}, {3, 1, 0, 9}};
  }
  return 1;
}

kova_bool32 getGlovesPowerLevel(int32_t* leftGlove, int32_t* rightGlove) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getGlovesPowerLevel, nullptr) || !d.Available()) return 0;
  // PowerLevel codes: Full 0, Good 1, Normal 2, Low 3, None 4 (no glove).
  auto level = [&](int h) -> int32_t {
    if (!d.gloveConnected[h]) return 4;
    const double b = d.battery[h];
    // The thresholds are inclusive and tested from the top: 80 gives 0, 79.9 gives 1, 50 gives 1,
    // 49.9 gives 2, and 19.9 gives 3.
    return b >= 80 ? 0 : b >= 50 ? 1 : b >= 20 ? 2 : 3;
  };
  // Each output is optional; a null one is skipped and the other is still written.
  if (leftGlove != nullptr) *leftGlove = level(0);
  if (rightGlove != nullptr) *rightGlove = level(1);
  return 1;
}

int32_t getCurrentRadioFrequency(void) {
  Device& d = D();
  Lock lk(d.mu);
  // Unlike the firmware and battery getters, this does not need an available dongle: it returns
  // the stored setting even before the start.
  if (d.Enter(Ep::getCurrentRadioFrequency, nullptr)) return 0;
  return d.radioFrequency;
}

DongleRunningMode getDongleRunningMode(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getDongleRunningMode, nullptr) || !d.Available()) {
    return DongleRunningMode::Running_In_Unknown;
  }
  return DongleRunningMode::Running_In_App;
}

void enableLeftGloveVibrator(int32_t timeSpan) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::enableLeftGloveVibrator, "%d", timeSpan)) return;
  // The side that is not addressed gets 0, and `kind` tells this apart from a request for both
  // gloves with a right span of 0.
  RecordVibration(d, KOVA_SIM_VIB_LEFT, nullptr, timeSpan, 0);
}

void enableRightGloveVibrator(int32_t timeSpan) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::enableRightGloveVibrator, "%d", timeSpan)) return;
  RecordVibration(d, KOVA_SIM_VIB_RIGHT, nullptr, 0, timeSpan);
}

void enableGlovesVibrator(int32_t leftTimeSpan, int32_t rightTimeSpan) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::enableGlovesVibrator, "%d,%d", leftTimeSpan, rightTimeSpan)) return;
  RecordVibration(d, KOVA_SIM_VIB_BOTH, nullptr, leftTimeSpan, rightTimeSpan);
}

int32_t getDongleRadioFrequencyTable(int32_t* freqTab) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::getDongleRadioFrequencyTable, nullptr) || freqTab == nullptr) return 0;
  // The caller's array must have room for KOVA_RADIO_FREQUENCY_TABLE entries, as no size is
  // passed. Entries run 2402, 2406, 2410 and so on; setDongleRadioFrequency accepts exactly these
  // values, so the two formulas must change together.
  for (int i = 0; i < KOVA_RADIO_FREQUENCY_TABLE; ++i) freqTab[i] = 2402 + 4 * i;
  return KOVA_RADIO_FREQUENCY_TABLE;
}

kova_bool32 setDongleRadioFrequency(int32_t freq, kova_bool32 save) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::setDongleRadioFrequency, "%d,%d", freq, save != 0 ? 1 : 0)) return 0;
  // Accepts only members of the table without building it: 2406 passes since 4 % 4 is 0, while
  // 2404 leaves a remainder of 2 and is refused. A refused value keeps the old frequency and
  // queues no event.
  if (freq < 2402 || freq > 2402 + 4 * (KOVA_RADIO_FREQUENCY_TABLE - 1) || (freq - 2402) % 4 != 0) {
    LogLine("setDongleRadioFrequency: %d is not in the frequency table", freq);
    return 0;
  }
  // Setting the current frequency again succeeds but announces nothing, and neither does a change
  // made while the device is stopped.
  if (freq != d.radioFrequency && d.running) {
    for (GloveMod m : {GloveMod::GM_LeftGlove, GloveMod::GM_RightGlove}) {
      if (d.gloveConnected[HandIndex(m)]) {
        // The event is only queued here, with `mu` held. The registered callback is called by the
        // device thread with the lock released, so it does not run inside this call.
        d.QueueEvent({kova_sim::Event::kGlove, m, GloveEvent::GE_RadioFrequencyChanged,
                      DongleEvent::DE_Insert});
      }
    }
  }
  d.radioFrequency = freq;
  return 1;
}

void pushOpticalSensorData(const char* sensorIdentity, OpticalSensorType type, const float* pos,
                           const float* quat) {
  Device& d = D();
  Lock lk(d.mu);
  // Checked before the formatted Enter call, which reads all seven floats. A null identity is no
  // reason to refuse: it is logged as placeholder text and simply matches no binding.
  if (pos == nullptr || quat == nullptr) {
    d.Enter(Ep::pushOpticalSensorData, "%s,%d,null", Str(sensorIdentity), I(type));
    LogLine("pushOpticalSensorData: null position or rotation ignored");
    return;
  }
  if (d.Enter(Ep::pushOpticalSensorData, "%s,%d,%g,%g,%g,%g,%g,%g,%g", Str(sensorIdentity), I(type),
              pos[0], pos[1], pos[2], quat[0], quat[1], quat[2], quat[3])) {
    return;
  }
  // The sample drives the glove whose binding names this identity.
  int h = -1;
  // The null test in the loop condition keeps a std::string from being compared with a null
  // pointer. The loop does not stop at the first match, so if both hands are bound to one
  // identity, the right hand (index 1) gets the sample.
  for (int i = 0; i < 2 && sensorIdentity != nullptr; ++i) {
    if (d.binding[i].has && d.binding[i].identity == sensorIdentity) h = i;
  }
  // The sample is recorded with the hand it resolved to, or GM_Unknown when no binding matched, so
  // unmatched samples can still be read back.
  KovaSimOpticalSample s{};
  s.withHandType = 0;
  s.hand = h == 0   ? GloveMod::GM_LeftGlove
           : h == 1 ? GloveMod::GM_RightGlove
                    : GloveMod::GM_Unknown;
  s.type = type;
  CopyCut(s.sensorIdentity, sizeof s.sensorIdentity, Str(sensorIdentity));
  std::memcpy(s.pos, pos, sizeof s.pos);
  std::memcpy(s.quat, quat, sizeof s.quat);
  d.samples.Push(s);
  // This check follows the Push on purpose of order: samples with NaN or infinity reach the
  // read-back but never the pose, which keeps its last finite position and rotation.
  if (h < 0 || !Finite(pos, 3) || !Finite(quat, 4)) return;
  d.optical[h].has = true;
  std::memcpy(d.optical[h].pos, pos, sizeof d.optical[h].pos);
  std::memcpy(d.optical[h].quat, quat, sizeof d.optical[h].quat);
}

void pushOpticalSensorDataWithHandType(GloveMod handType, OpticalSensorType type, const float* pos,
                                       const float* quat) {
  Device& d = D();
  Lock lk(d.mu);
  if (pos == nullptr || quat == nullptr) {
    d.Enter(Ep::pushOpticalSensorDataWithHandType, "%d,%d,null", I(handType), I(type));
    LogLine("pushOpticalSensorDataWithHandType: null position or rotation ignored");
    return;
  }
  if (d.Enter(Ep::pushOpticalSensorDataWithHandType, "%d,%d,%g,%g,%g,%g,%g,%g,%g", I(handType),
              I(type), pos[0], pos[1], pos[2], quat[0], quat[1], quat[2], quat[3])) {
    return;
  }
  // Here the caller names the hand, so no binding is consulted. The identity field stays zeroed,
  // and withHandType set to 1 tells the reader which of the two entry points was used.
  KovaSimOpticalSample s{};
  s.withHandType = 1;
  s.hand = handType;
  s.type = type;
  std::memcpy(s.pos, pos, sizeof s.pos);
  std::memcpy(s.quat, quat, sizeof s.quat);
  d.samples.Push(s);
  // An unusable hand is recorded as given above, but has no slot in `optical`, so the sample goes
  // no further.
  const int h = HandIndex(handType);
  if (h < 0 || !Finite(pos, 3) || !Finite(quat, 4)) return;
  d.optical[h].has = true;
  std::memcpy(d.optical[h].pos, pos, sizeof d.optical[h].pos);
  std::memcpy(d.optical[h].quat, quat, sizeof d.optical[h].quat);
}

void readBVHData(GloveBVHData* gloveBVHDataBuffer) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::readBVHData, nullptr) || gloveBVHDataBuffer == nullptr) return;
  // Frames in `queuedFrames` go out first, and even when the dongle is not available; generated
  // frames need an available dongle. Each call removes at most one frame, so a caller drains the
  // rings by reading until bUpdate is 0.
  if (d.queuedFrames.Pop(*gloveBVHDataBuffer)) return;
  if (d.Available() && d.backlog.Pop(*gloveBVHDataBuffer)) return;
  std::memset(gloveBVHDataBuffer, 0, sizeof *gloveBVHDataBuffer);  // bUpdate 0: nothing new
}

void readDeviceStatus(KOVAGloveStatus* deviceStatusBuffer) {
  Device& d = D();
  Lock lk(d.mu);
  // When the call is set to fail the buffer is not written, so the caller keeps whatever status it
  // had there.
  if (d.Enter(Ep::readDeviceStatus, nullptr) || deviceStatusBuffer == nullptr) return;
  // Written through memcpy so that an out-of-range test code travels exactly as given.
  const int32_t code = d.DerivedStatus();
  std::memcpy(deviceStatusBuffer, &code, sizeof code);
}

void calibrationPrepare(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::calibrationPrepare, nullptr)) return;
  d.prepared = true;
  // Clearing the running pose abandons one in progress. Poses already marked in `calibratedPoses`
  // keep their bits until startCalibration is called for them.
  d.runningPose = CalibrationPose::GCP_Unknown;
}

void startCalibration(CalibrationPose posture) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::startCalibration, "%d", I(posture))) return;
  const int p = I(posture);
  // The range must be checked before `p` is used as a shift count below, as a negative or too
  // large shift is undefined.
  if (p < 0 || p >= I(CalibrationPose::GCP_MaxNumb)) {
    LogLine("startCalibration: unknown pose %d ignored", p);
    return;
  }
  d.runningPose = posture;
  // Progress is measured from this moment on the simulator clock, so with a manual clock it moves
  // only as that clock does.
  d.poseStart = d.Now();
  // Restarting a pose withdraws its earlier result and leaves the others: for p = 2 the mask is
  // ~4, so 0b111 becomes 0b011.
  d.calibratedPoses &= ~(1u << p);
}

CalibrationPercent getCalibratingPercent(CalibrationPose pose) {
  Device& d = D();
  Lock lk(d.mu);
  // The answer names the requested pose in every case, with 0 percent when the call is set to
  // fail.
  CalibrationPercent r{pose, 0};
  if (d.Enter(Ep::getCalibratingPercent, nullptr)) return r;
  // This is more than a read: CalibrationPercentNow also records the completion of a pose, so
  // polling can change `calibratedPoses`, the set that saveCalibrationData writes.
  r.percent = d.CalibrationPercentNow(pose);
  return r;
}

kova_bool32 loadCalibrationData(const char* file_name) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::loadCalibrationData, "%s", Str(file_name))) {
    // A call that is set to fail is still recorded as an unsuccessful file operation, without the
    // file being touched.
    RecordFileOp(d, false, false, file_name);
    return 0;
  }
  kova_sim::CalibrationData data;
  std::string error;
  // The null test comes first, so the loader never sees a null name; `error` then stays empty and
  // the log line below supplies its own reason.
  const bool ok = file_name != nullptr && kova_sim::LoadCalibrationFile(file_name, data, error);
  if (ok) {
    // The file's set replaces the current one rather than being merged with it: a pose calibrated
    // since the save but absent from the file loses its bit. A failed load changes nothing.
    d.calibratedPoses = data.calibratedPoses;
  } else {
    LogLine("loadCalibrationData(%s) failed: %s", Str(file_name),
            file_name != nullptr ? error.c_str() : "no file name");
  }
  RecordFileOp(d, false, ok, file_name);
  return ok ? 1 : 0;
}

kova_bool32 saveCalibrationData(const char* file_name) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::saveCalibrationData, "%s", Str(file_name))) {
    RecordFileOp(d, true, false, file_name);
    return 0;
  }
  kova_sim::CalibrationData data;
  // Only the set of completed poses is taken from the device. A pose that is still running had its
  // bit cleared at the start, so it is not saved as done.
  data.calibratedPoses = d.calibratedPoses;
  std::string error;
  const bool ok = file_name != nullptr && kova_sim::SaveCalibrationFile(file_name, data, error);
  if (!ok) {
    LogLine("saveCalibrationData(%s) failed: %s", Str(file_name),
            file_name != nullptr ? error.c_str() : "no file name");
  }
  RecordFileOp(d, true, ok, file_name);
  return ok ? 1 : 0;
}

void appendSupportFlags(const char* support) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::appendSupportFlags, "%s", Str(support)) || support == nullptr) return;
  // A flag already present is not added again. This keeps one copy of each, which is why
  // removeSupportFlags can stop at its first match.
  for (const std::string& f : d.supportFlags) {
    if (f == support) return;
  }
  d.supportFlags.emplace_back(support);
}

void removeSupportFlags(const char* support) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::removeSupportFlags, "%s", Str(support)) || support == nullptr) return;
  for (auto it = d.supportFlags.begin(); it != d.supportFlags.end(); ++it) {
    if (*it == support) {
      d.supportFlags.erase(it);
      // Returning at once is needed as well as enough: erase invalidates `it`, so the loop must
      // not step it further.
      return;
    }
  }
}

kova_bool32 testSupportFlags(const char* support) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::testSupportFlags, "%s", Str(support)) || support == nullptr) return 0;
  for (const std::string& f : d.supportFlags) {
    if (f == support) return 1;
  }
  return 0;
}

int32_t readSensorModulesOfDeviceStatus(SensorModulesOfDeviceStatus* deviceSensorModuleStatus) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::readSensorModulesOfDeviceStatus, nullptr) ||
      deviceSensorModuleStatus == nullptr) {
    return 0;
  }
  // The module table is written even when the dongle is unavailable; the return value says whether
  // it comes from a live one. Only a null buffer or a call set to fail leaves the struct
  // untouched.
  deviceSensorModuleStatus->cbSize = sizeof(SensorModulesOfDeviceStatus);
  std::memcpy(deviceSensorModuleStatus->sensorModuleStatus, d.modules, sizeof d.modules);
  return d.Available() ? 1 : 0;
}

void forceWorkingHand(WorkingHand workingHand) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::forceWorkingHand, "%d", I(workingHand))) return;
  d.workingHand = workingHand;
}

void enableFreeVibratorSupport(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::enableFreeVibratorSupport, nullptr)) return;
  // The switch does not gate requests: queuedFreeVibratorVibration records them either way, and
  // each record carries the state of the switch at that time.
  d.freeVibratorSupport = true;
}

void disableFreeVibratorSupport(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::disableFreeVibratorSupport, nullptr)) return;
  d.freeVibratorSupport = false;
}

kova_bool32 isFreeVibratorSupportEnabled(void) {
  Device& d = D();
  Lock lk(d.mu);
  if (d.Enter(Ep::isFreeVibratorSupportEnabled, nullptr)) return 0;
  return d.freeVibratorSupport ? 1 : 0;
}

void queuedFreeVibratorVibration(const VibrationParam* vibrationParam) {
  Device& d = D();
  Lock lk(d.mu);
  const VibrationParam* p = vibrationParam;
  // The null case is settled before the formatted Enter call, which reads through the pointer. It
  // is counted and logged, but no vibration is recorded.
  if (p == nullptr) {
    d.Enter(Ep::queuedFreeVibratorVibration, "null");
    LogLine("queuedFreeVibratorVibration: null parameter ignored");
    return;
  }
  if (d.Enter(Ep::queuedFreeVibratorVibration, "%d,%d,%u,%u", I(p->vibratorTag),
              I(p->vibrationEffect.vibratingLevel), p->vibrationEffect.duration,
              p->vibrationEffect.times)) {
    return;
  }
  // The whole parameter block is copied into the record, so the caller may reuse its struct after
  // the call. The time spans are 0 because the duration sits inside the parameter.
  RecordVibration(d, KOVA_SIM_VIB_FREE, p, 0, 0);
}

}  // extern "C"
