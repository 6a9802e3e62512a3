// A session on the simulated library recorded through the interface's wrappers, then answered by
// the replay library from the file: the same bytes at the same frames, the callbacks one frame
// later, and the interface's failures for what the recording lacks.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kova_replay_control.h"
#include "recorder/entry_point_recording.h"
#include "recorder/session_recorder.h"
#include "scratch_folder.h"
#include "sim_support.h"

namespace {

// The entry points the test calls, bound from one library (or its recording wrappers).
struct Interface {
  PFN_isDongleAvailable isDongleAvailable = nullptr;
  PFN_readBVHData readBVHData = nullptr;
  PFN_readDeviceStatus readDeviceStatus = nullptr;
  PFN_readSensorModulesOfDeviceStatus readSensorModules = nullptr;
  PFN_getCalibratingPercent getCalibratingPercent = nullptr;
  PFN_startCalibration startCalibration = nullptr;
  PFN_saveCalibrationData saveCalibrationData = nullptr;
  PFN_setGloveStateChangedHandle setGloveStateChangedHandle = nullptr;
  PFN_getDongleSN getDongleSN = nullptr;
  PFN_getDongleFirmwareVersion getDongleFirmwareVersion = nullptr;
};

// Passes the function through the untyped wrapper lookup and casts the result back to the same
// signature, so callers use a wrapper just like the library's own function.
template <class F>
F Wrapped(const char* name, F library) {
  return reinterpret_cast<F>(kova_rec::RecordingEntryPoint(name, reinterpret_cast<void*>(library)));
}

// getDongleSN and getDongleFirmwareVersion stay null here, so they must not be called through this
// binding; the test asks them of the replay library alone.
Interface RecordingSimulator() {
  Interface i;
  i.isDongleAvailable = Wrapped("isDongleAvailable", &::isDongleAvailable);
  i.readBVHData = Wrapped("readBVHData", &::readBVHData);
  i.readDeviceStatus = Wrapped("readDeviceStatus", &::readDeviceStatus);
  i.readSensorModules =
      Wrapped("readSensorModulesOfDeviceStatus", &::readSensorModulesOfDeviceStatus);
  i.getCalibratingPercent = Wrapped("getCalibratingPercent", &::getCalibratingPercent);
  i.startCalibration = Wrapped("startCalibration", &::startCalibration);
  i.saveCalibrationData = Wrapped("saveCalibrationData", &::saveCalibrationData);
  i.setGloveStateChangedHandle =
      Wrapped("setGloveStateChangedHandle", &::setGloveStateChangedHandle);
  return i;
}

// The replay library exports the same names as the simulator linked into this test. RTLD_LOCAL
// keeps its symbols out of the global lookup, and Get asks this handle for each name, so the two
// stay apart in one process.
struct ReplayLibrary {
  void* handle = dlopen(KOVA_REPLAY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  template <class F>
  F Get(const char* name) const {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  Interface Bind() const {
    Interface i;
    i.isDongleAvailable = Get<PFN_isDongleAvailable>("isDongleAvailable");
    i.readBVHData = Get<PFN_readBVHData>("readBVHData");
    i.readDeviceStatus = Get<PFN_readDeviceStatus>("readDeviceStatus");
    i.readSensorModules =
        Get<PFN_readSensorModulesOfDeviceStatus>("readSensorModulesOfDeviceStatus");
    i.getCalibratingPercent = Get<PFN_getCalibratingPercent>("getCalibratingPercent");
    i.startCalibration = Get<PFN_startCalibration>("startCalibration");
    i.saveCalibrationData = Get<PFN_saveCalibrationData>("saveCalibrationData");
    i.setGloveStateChangedHandle =
        Get<PFN_setGloveStateChangedHandle>("setGloveStateChangedHandle");
    i.getDongleSN = Get<PFN_getDongleSN>("getDongleSN");
    i.getDongleFirmwareVersion = Get<PFN_getDongleFirmwareVersion>("getDongleFirmwareVersion");
    return i;
  }
};

// Copies the object's raw bytes, so a comparison covers whole records and not chosen fields.
template <class T>
void Append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// What the session would see in one engine frame: every call's answer, as bytes.
std::string OneFrame(const Interface& lib, int frame, const std::string& calibrationFile) {
  std::string seen;
  Append(seen, lib.isDongleAvailable());
  // Reads until an answer brings no new frame, and keeps that last answer as well, so the replay
  // must also stop at the same call. The limit of 64 ends the loop if updates never run out.
  for (int n = 0; n < 64; ++n) {
    GloveBVHData data{};
    lib.readBVHData(&data);
    Append(seen, data);
    if (data.bUpdate != 1) break;
  }
  KOVAGloveStatus status = KOVAGloveStatus::DV_Unknown;
  lib.readDeviceStatus(&status);
  Append(seen, status);
  SensorModulesOfDeviceStatus modules{};
  modules.cbSize = sizeof modules;
  Append(seen, lib.readSensorModules(&modules));
  Append(seen, modules);
  // With calibration set to 0.2 s and steps of 1/90 s, 100 percent takes 18 steps, so a start at
  // frame 20 is done at about frame 38, well before the save at frame 58.
  if (frame == 20) lib.startCalibration(CalibrationPose::GCP_VPose);
  Append(seen, lib.getCalibratingPercent(CalibrationPose::GCP_VPose));
  if (frame == 58) Append(seen, lib.saveCalibrationData(calibrationFile.c_str()));
  return seen;
}

struct Event {
  int64_t frame;
  GloveMod glove;
  GloveEvent event;
  bool operator==(const Event&) const = default;
};
// Shared between the test and OnGlove, which the simulator calls on its device thread. There is no
// lock; the test waits in kovaSim_FlushEvents before it goes on.
std::vector<Event> g_events;
int64_t g_frame = 0;
// Stamps the event with the frame the test is in, which makes the recorded and replayed delivery
// times comparable.
void OnGlove(void*, GloveMod glove, GloveEvent event) {
  g_events.push_back({g_frame, glove, event});
}

constexpr int kFrames = 60;

TEST(ReplayLibrary, AnswersEveryCallAsTheRecordedLibraryDidFrameByFrame) {
  kova_test::ScratchFolder folder("replay_library");
  const std::string file = folder.str() + "/session.db";
  kova_test::ResetSimulatorOnManualClock();
  // Automatic events are off, so the one raised at frame 10 is the one event expected.
  kovaSim_SetAutoEventRate(0);
  kovaSim_SetCalibrationSeconds(0.2);
  std::string error;
  auto recorder = kova_rec::SessionRecorder::Create(file, {}, error);
  ASSERT_NE(recorder, nullptr) << error;
  kova_rec::SessionRecorder::SetActive(recorder.get());
  const Interface sim = RecordingSimulator();
  sim.setGloveStateChangedHandle(nullptr, &OnGlove);
  kovaDongleStart(&folder);
  std::vector<std::string> recorded;
  g_events.clear();
  for (int f = 1; f <= kFrames; ++f) {
    kova_rec::EngineFrameRecord frame;
    // The record and g_frame take the same number, so an event's stamp can be compared with the
    // frames in the file.
    frame.frame = g_frame = f;
    recorder->RecordEngineFrame(frame);
    kovaSim_AdvanceTime(1.0 / 90.0);
    if (f == 10) {
      kovaSim_RaiseGloveEvent(GloveMod::GM_LeftGlove, GloveEvent::GE_LowPower);
      // Waiting for delivery here pins the event to frame 10; otherwise the device thread could
      // deliver it in a later frame.
      ASSERT_EQ(kovaSim_FlushEvents(5000), 1);
    }
    recorded.push_back(OneFrame(sim, f, folder.str() + "/recorded.cal"));
  }
  kova_rec::SessionRecorder::SetActive(nullptr);
  // Finish stores what is still in the ring and closes the file, which has to happen before the
  // replay opens it.
  ASSERT_TRUE(recorder->Finish(error)) << error;
  kovaDongleStop();
  const std::vector<Event> recordedEvents = g_events;
  ASSERT_EQ(recordedEvents.size(), 1u);

  ReplayLibrary replay;
  ASSERT_NE(replay.handle, nullptr) << dlerror();
  char why[256] = "";
  // decltype takes the function's type from the header without calling or linking it; the address
  // itself comes from dlsym.
  ASSERT_EQ(replay.Get<decltype(&kovaReplay_Open)>("kovaReplay_Open")(file.c_str(), why, 256), 1)
      << why;
  auto beginFrame = replay.Get<decltype(&kovaReplay_BeginFrame)>("kovaReplay_BeginFrame");
  const Interface lib = replay.Bind();
  lib.setGloveStateChangedHandle(nullptr, &OnGlove);
  g_events.clear();
  for (int f = 1; f <= kFrames; ++f) {
    // Must be set before beginFrame, which delivers the callbacks: the event recorded in frame 10
    // arrives during beginFrame(11) and has to be stamped 11.
    g_frame = f;
    beginFrame(f);
    // Frames count from 1 and the vector from 0, so frame 1 is compared with recorded[0].
    EXPECT_EQ(OneFrame(lib, f, folder.str() + "/replayed.cal"), recorded[size_t(f - 1)])
        << "frame " << f;
  }
  // The callback comes at the start of the frame after the one it was recorded in.
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0],
            (Event{recordedEvents[0].frame + 1, recordedEvents[0].glove, recordedEvents[0].event}));
  // The replayed save call must write the calibration file with the same bytes as the recorded one
  // did.
  EXPECT_EQ(kova_test::ReadBytes(folder.path() / "replayed.cal"),
            kova_test::ReadBytes(folder.path() / "recorded.cal"));
  // Two empty results would also compare equal, so the content is checked too.
  EXPECT_FALSE(kova_test::ReadBytes(folder.path() / "recorded.cal").empty());

  // Past the recording and for what it never had: the interface's failures.
  beginFrame(kFrames + 1);
  GloveBVHData after{};
  // Set to 1 beforehand, so that the 0 below shows the call wrote it.
  after.bUpdate = 1;
  lib.readBVHData(&after);
  EXPECT_EQ(after.bUpdate, 0);
  EXPECT_EQ(lib.getDongleSN(), nullptr);
  DongleFirmwareVersion version{};
  EXPECT_EQ(lib.getDongleFirmwareVersion(&version), 0);
  // At least the two dongle questions above went unanswered, as the recorded session never asked
  // them.
  EXPECT_GE(replay.Get<decltype(&kovaReplay_Unanswered)>("kovaReplay_Unanswered")(), 2u);
}

}  // namespace
