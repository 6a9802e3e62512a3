// libKovaGloveReplay: the glove interface answered from a recording (kova_replay_control.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "kova_glove.h"
#include "kova_replay_control.h"
#include "replay_answers.h"

namespace {

using kova_rec::EntryPoint;
using kova_rec::LibraryRecord;
using E = EntryPoint;

// Built on the first call, so the interface's functions can be called in whatever order the host
// binds and uses them.
kova_rec::ReplayAnswers& Answers() {
  static kova_rec::ReplayAnswers answers;
  return answers;
}

const LibraryRecord* Answer(E e, int32_t key = 0) {
  return Answers().Answer(e, key);
}

// Copies the recorded outputs, from `offset`, into `to` (at most `size` bytes).
void CopyOutputs(const LibraryRecord& r, size_t offset, void* to, size_t size) {
  // A recording may hold fewer bytes than the caller's type: with 20 bytes recorded, offset 12 and
  // size 12, only 8 are copied and the last 4 of the target keep their value. The first test also
  // keeps the subtraction below from wrapping round.
  if (to == nullptr || offset >= r.outputs.size()) return;
  std::memcpy(to, r.outputs.data() + offset, std::min(size, r.outputs.size() - offset));
}

// The registered callbacks and the thread that calls them, as a library's own thread would.
class Callbacks {
 public:
  // stop_ is set under the lock so that the thread cannot check it, miss the change and then sleep
  // through the notification. The join comes before the members go, since Loop uses them to its
  // end.
  ~Callbacks() {
    {
      std::lock_guard lock(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void SetGlove(void* user, GloveStateChangedCallback2 handle) {
    std::lock_guard lock(lock_);
    gloveUser_ = user;
    glove_ = handle;
  }
  void SetDongle(void* user, DongleStateChangedCallback2 handle) {
    std::lock_guard lock(lock_);
    dongleUser_ = user;
    dongle_ = handle;
  }
  void SetBPose(void* user, BPoseCalibrationResultCallback handle) {
    std::lock_guard lock(lock_);
    bposeUser_ = user;
    bpose_ = handle;
  }

  // Delivers `due` on the callback thread and waits until it has.
  void Deliver(std::vector<const LibraryRecord*> due) {
    if (due.empty()) return;
    // The thread starts with the first delivery, so a replay without callbacks never has one. It
    // is started with the lock held and gets past its own lock only when the wait below releases
    // it, by which time pending_ is filled.
    std::unique_lock lock(lock_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    // Replaces the list rather than adding to it, while Loop walks it with the lock released, so
    // there must be one delivery at a time. An empty pending_ is the sign of completion.
    pending_ = std::move(due);
    wake_.notify_all();
    done_.wait(lock, [this] { return pending_.empty(); });
  }

 private:
  void Loop() {
    std::unique_lock lock(lock_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
      if (stop_) return;
      for (const LibraryRecord* r : pending_) {
        // The record's fields are those the recording callbacks filled: key is the callback kind,
        // aux the glove and result the event or error. The handles are read afresh for each
        // record, so one that a callback has just replaced takes effect from the next record on.
        const auto kind = static_cast<kova_rec::CallbackKind>(r->key);
        // Called without the lock: a callback may register or replace a callback.
        auto glove = glove_;
        auto dongle = dongle_;
        auto bpose = bpose_;
        void* gu = gloveUser_;
        void* du = dongleUser_;
        void* bu = bposeUser_;
        lock.unlock();
        if (kind == kova_rec::CallbackKind::kGloveState && glove) {
          glove(gu, static_cast<GloveMod>(r->aux), static_cast<GloveEvent>(r->result));
        } else if (kind == kova_rec::CallbackKind::kDongleState && dongle) {
          // The recording holds no device pointer, so the session's handle gets null in its place.
          dongle(du, nullptr, static_cast<DongleEvent>(r->result));
        } else if (kind == kova_rec::CallbackKind::kBPoseResult && bpose) {
          bpose(bu, static_cast<BPoseCalibrationErrors>(r->result));
        }
        lock.lock();
      }
      // Cleared only after the last callback has returned, because Deliver takes the empty list to
      // mean that it may go on. Records with no handle registered count as delivered too.
      pending_.clear();
      done_.notify_all();
    }
  }

  std::mutex lock_;  // guards everything below
  std::condition_variable wake_, done_;
  std::vector<const LibraryRecord*> pending_;
  bool stop_ = false;
  void* gloveUser_ = nullptr;
  void* dongleUser_ = nullptr;
  void* bposeUser_ = nullptr;
  GloveStateChangedCallback2 glove_ = nullptr;
  DongleStateChangedCallback2 dongle_ = nullptr;
  BPoseCalibrationResultCallback bpose_ = nullptr;
  std::thread thread_;
};

Callbacks& TheCallbacks() {
  static Callbacks callbacks;
  return callbacks;
}

// The finger noise of kovaReplay_SetFingerNoise, applied to each frame as it is handed out.
class FingerNoise {
 public:
  // Draws a frequency and a phase for two waves per bone and glove. The braces evaluate left to
  // right, so the draws come in a fixed order and the same seed gives the same waves again.
  // Resetting frames_ restarts both gloves at time zero.
  void Set(float degrees, uint32_t seed) {
    std::lock_guard lock(lock_);
    degrees_ = degrees;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> hz(4.0f, 10.0f), phase(0.0f, 6.2831853f);
    for (auto& glove : waves_) {
      for (auto& bone : glove) {
        for (Wave& w : bone) w = {hz(random), phase(random)};
      }
    }
    frames_ = {};
  }
  void Apply(GloveBVHData& frame) {
    std::lock_guard lock(lock_);
    // Written as a negated comparison so that a NaN amplitude switches the noise off as well as
    // zero or a negative one. Frames without new data are left alone and do not advance the
    // glove's clock.
    if (!(degrees_ > 0.0f) || frame.bUpdate != 1) return;
    const int g = frame.glove == GloveMod::GM_LeftGlove ? 0 : 1;
    // Time is counted in frames handed out for this glove at 120 a second, not read from a clock,
    // so a replay that runs faster gets the same noise: the frame with index 60 is at 0.5 s.
    const double t = static_cast<double>(frames_[g]++) / 120.0;
    const int count = std::min(frame.dataCount, KOVA_GLOVE_DATA_FLOATS);
    // The finger bones, HandThumb1 on; the bend is the triple's second value.
    for (int bone = 2; bone < KOVA_GLOVE_BONE_COUNT; ++bone) {
      // With displacements a bone takes six floats and its triple starts at the fourth; without
      // them three leading floats come before one triple per bone. Bone 2 therefore bends at index
      // 16 or at index 10.
      const int at = frame.bWithDisp ? 6 * bone + 4 : 3 + 3 * bone + 1;
      if (at >= count) break;
      float off = 0.0f;
      for (const Wave& w : waves_[g][bone]) {
        // Each of the two waves swings by half the amplitude, so their sum stays within degrees_:
        // at 2 degrees each gives at most 1 either way, together at most 2.
        off += 0.5f * degrees_ * static_cast<float>(std::sin(6.2831853 * w.hz * t + w.phase));
      }
      frame.data[at] += off;
    }
  }

 private:
  struct Wave {
    float hz = 0, phase = 0;
  };
  std::mutex lock_;  // guards everything below
  float degrees_ = 0.0f;
  std::array<std::array<std::array<Wave, 2>, KOVA_GLOVE_BONE_COUNT>, 2> waves_{};
  std::array<uint64_t, 2> frames_{};
};

FingerNoise& TheFingerNoise() {
  static FingerNoise noise;
  return noise;
}

// For calls whose whole answer is the recorded result. `failure` is returned only when there is no
// record at or before the current frame; a failure that was recorded comes back as recorded.
int32_t Result(E e, int32_t failure, int32_t key = 0) {
  const LibraryRecord* r = Answer(e, key);
  return r ? r->result : failure;
}

}  // namespace

extern "C" {

// Returns 1 on success and 0 on failure. The recording is read in full before Load is called, so a
// failed open leaves the answers loaded earlier in place. A message longer than the buffer is cut
// and still terminated.
int32_t kovaReplay_Open(const char* path, char* error, uint32_t errorLen) {
  kova_rec::Recording recording;
  std::string why;
  if (path == nullptr || !kova_rec::ReadRecording(path, recording, why)) {
    if (error != nullptr && errorLen > 0) {
      std::snprintf(error, errorLen, "%s", path ? why.c_str() : "no recording named");
    }
    return 0;
  }
  Answers().Load(std::move(recording.library));
  return 1;
}

void kovaReplay_BeginFrame(int64_t frame) {
  // The frame is set first, so a callback that calls back into the interface gets the answers of
  // the new frame. Callbacks recorded during frame 5 are delivered by BeginFrame(6), which returns
  // once they have run.
  Answers().SetFrame(frame);
  TheCallbacks().Deliver(Answers().CallbacksBefore(frame));
}

void kovaReplay_SetFingerNoise(float degrees, uint32_t seed) {
  TheFingerNoise().Set(degrees, seed);
}

uint64_t kovaReplay_Unanswered(void) {
  return Answers().unanswered();
}

void setDongleStateChangedHandle(void* userData, DongleStateChangedCallback2 handle) {
  TheCallbacks().SetDongle(userData, handle);
}

void setGloveStateChangedHandle(void* userData, GloveStateChangedCallback2 handle) {
  TheCallbacks().SetGlove(userData, handle);
}

void setBPoseCalibrationResultHandle(void* userData, BPoseCalibrationResultCallback handle) {
  TheCallbacks().SetBPose(userData, handle);
}

// Commands and configuration change nothing a replay answers.
void restartCapture(void) {}
void kovaDongleStart(void*) {}
void kovaDongleStop(void) {}
void setReducedOutputDataFreq(uint32_t) {}
void enableFingerAdbFixed(kova_bool32) {}
void setHandThickness(float) {}
void setWristPositionInTrackerFrame(const float*, const float*) {}
void setBvhToOpt(const float*) {}
void setOptiSensorBindState(GloveMod, const char*, OpticalSensorType) {}
void enableLeftGloveVibrator(int32_t) {}
void enableRightGloveVibrator(int32_t) {}
void enableGlovesVibrator(int32_t, int32_t) {}
void pushOpticalSensorData(const char*, OpticalSensorType, const float*, const float*) {}
void pushOpticalSensorDataWithHandType(GloveMod, OpticalSensorType, const float*, const float*) {}
void calibrationPrepare(void) {}
void startCalibration(CalibrationPose) {}
void appendSupportFlags(const char*) {}
void removeSupportFlags(const char*) {}
void forceWorkingHand(WorkingHand) {}
void enableFreeVibratorSupport(void) {}
void disableFreeVibratorSupport(void) {}
void queuedFreeVibratorVibration(const VibrationParam*) {}

kova_bool32 isDongleAvailable(void) {
  return Result(E::isDongleAvailable, 0);
}

// Each call allocates a new string with calloc and keeps no pointer to it, so it is the caller's
// to free. The extra zeroed byte terminates the text whatever the recorded bytes end with.
char* getDongleSN(void) {
  const LibraryRecord* r = Answer(E::getDongleSN);
  if (r == nullptr || r->result == 0) return nullptr;
  char* sn = static_cast<char*>(std::calloc(r->outputs.size() + 1, 1));
  if (sn != nullptr) CopyOutputs(*r, 0, sn, r->outputs.size());
  return sn;
}

float getHandThickness(void) {
  float thickness = 0.0f;
  if (const LibraryRecord* r = Answer(E::getHandThickness)) {
    CopyOutputs(*r, 0, &thickness, sizeof thickness);
  }
  return thickness;
}

void getWristPositionInTrackerFrame(float* left, float* right) {
  if (const LibraryRecord* r = Answer(E::getWristPositionInTrackerFrame)) {
    // Left and right were recorded one after the other, three floats each, so the right hand
    // starts 12 bytes in.
    CopyOutputs(*r, 0, left, 3 * sizeof(float));
    CopyOutputs(*r, 3 * sizeof(float), right, 3 * sizeof(float));
  }
}

void getBvhToOpt(float* q) {
  if (const LibraryRecord* r = Answer(E::getBvhToOpt)) {
    CopyOutputs(*r, 0, q, KOVA_BVH_TO_OPT_FLOATS * sizeof(float));
  }
}

int32_t getOptiSensorBindState(GloveMod hand, char* buffer, uint32_t buffLen,
                               OpticalSensorType* sensorType) {
  const LibraryRecord* r = Answer(E::getOptiSensorBindState, static_cast<int32_t>(hand));
  if (r == nullptr || r->result == 0) return 0;
  CopyOutputs(*r, 0, sensorType, sizeof(OpticalSensorType));
  if (buffer != nullptr && buffLen > 0) {
    // The text follows the sensor type in the outputs and was recorded without its terminator. The
    // inner min keeps the size from wrapping below zero when the outputs are shorter than the
    // type, and buffLen - 1 leaves room for the zero written below.
    const size_t n = std::min<size_t>(
        r->outputs.size() - std::min(r->outputs.size(), sizeof(OpticalSensorType)), buffLen - 1);
    CopyOutputs(*r, sizeof(OpticalSensorType), buffer, n);
    buffer[n] = '\0';
  }
  return r->result;
}

kova_bool32 getDongleFirmwareVersion(DongleFirmwareVersion* data) {
  const LibraryRecord* r = Answer(E::getDongleFirmwareVersion);
  if (r == nullptr) return 0;
  // Copied even when the recorded result is 0, since the recorder stored what the struct held
  // after the call whatever the library returned.
  CopyOutputs(*r, 0, data, sizeof *data);
  return r->result;
}

kova_bool32 getGloveFirmwareVersion(GloveFirmwareVersion* left, GloveFirmwareVersion* right) {
  const LibraryRecord* r = Answer(E::getGloveFirmwareVersion);
  if (r == nullptr) return 0;
  CopyOutputs(*r, 0, left, sizeof *left);
  CopyOutputs(*r, sizeof *left, right, sizeof *right);
  return r->result;
}

kova_bool32 getGlovesPowerLevel(int32_t* left, int32_t* right) {
  const LibraryRecord* r = Answer(E::getGlovesPowerLevel);
  if (r == nullptr) return 0;
  CopyOutputs(*r, 0, left, sizeof *left);
  CopyOutputs(*r, sizeof *left, right, sizeof *right);
  return r->result;
}

int32_t getCurrentRadioFrequency(void) {
  return Result(E::getCurrentRadioFrequency, 0);
}

// Without a record the mode is unknown rather than zero, which could be read as a real mode.
DongleRunningMode getDongleRunningMode(void) {
  return static_cast<DongleRunningMode>(
      Result(E::getDongleRunningMode, static_cast<int32_t>(DongleRunningMode::Running_In_Unknown)));
}

int32_t getDongleRadioFrequencyTable(int32_t* table) {
  const LibraryRecord* r = Answer(E::getDongleRadioFrequencyTable);
  if (r == nullptr) return 0;
  CopyOutputs(*r, 0, table, KOVA_RADIO_FREQUENCY_TABLE * sizeof(int32_t));
  return r->result;
}

kova_bool32 setDongleRadioFrequency(int32_t, kova_bool32) {
  return Result(E::setDongleRadioFrequency, 0);
}

void readBVHData(GloveBVHData* buffer) {
  if (buffer == nullptr) return;
  // Each call hands out one frame, for either glove, so a caller that wants to catch up polls
  // until bUpdate is 0. Noise goes into the caller's copy; the recorded frame stays as it was.
  if (const LibraryRecord* r = Answers().NextGloveFrame()) {
    CopyOutputs(*r, 0, buffer, sizeof *buffer);
    TheFingerNoise().Apply(*buffer);
  } else {
    buffer->bUpdate = 0;  // nothing new
  }
}

void readDeviceStatus(KOVAGloveStatus* status) {
  const LibraryRecord* r = Answer(E::readDeviceStatus);
  // aux says whether the recorded call changed the caller's value. When it did not, the status is
  // left untouched here too, as it was in the session.
  if (status != nullptr && r != nullptr && r->aux != 0) {
    *status = static_cast<KOVAGloveStatus>(r->result);
  }
}

CalibrationPercent getCalibratingPercent(CalibrationPose pose) {
  // With no record the answer is the pose asked for at 0 percent. A record may name another pose
  // than the one asked for, so both fields are taken from it.
  CalibrationPercent p{pose, 0};
  if (const LibraryRecord* r = Answer(E::getCalibratingPercent, static_cast<int32_t>(pose))) {
    p.pos = static_cast<CalibrationPose>(r->aux);
    p.percent = r->result;
  }
  return p;
}

kova_bool32 loadCalibrationData(const char*) {
  return Result(E::loadCalibrationData, 0, 0);
}

kova_bool32 saveCalibrationData(const char* path) {
  // Key 1 stands for a save and key 0 for a load, as the recorder's FileRecord sets them.
  const LibraryRecord* r = Answer(E::saveCalibrationData, 1);
  if (r == nullptr || r->result == 0 || path == nullptr) return 0;
  // The bytes the recorded library saved, where this session asks for them.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(r->outputs.data()),
            static_cast<std::streamsize>(r->outputs.size()));
  // Closing flushes the buffered bytes, so a write that fails only then still shows in the
  // stream's state tested next.
  out.close();
  return out ? r->result : 0;
}

kova_bool32 testSupportFlags(const char* support) {
  // Looked up by StringKey of the text, the same key the recorder stores, so each flag string has
  // its own list of answers.
  return Result(E::testSupportFlags, 0, kova_rec::StringKey(support));
}

int32_t readSensorModulesOfDeviceStatus(SensorModulesOfDeviceStatus* status) {
  const LibraryRecord* r = Answer(E::readSensorModulesOfDeviceStatus);
  if (r == nullptr) return 0;
  CopyOutputs(*r, 0, status, sizeof *status);
  return r->result;
}

kova_bool32 isFreeVibratorSupportEnabled(void) {
  return Result(E::isFreeVibratorSupportEnabled, 0);
}

}  // extern "C"
