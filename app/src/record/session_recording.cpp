/*
 * Records a session: one record per engine frame, one per scene load, and whatever the wrapper
 * around the glove library's entry points adds. Start creates the recorder and installs it
 * process-wide, Attach hooks it to a world, and Finish closes it, at the latest from the
 * destructor. The recorder itself belongs to a process-long list, so the callbacks left in the
 * world and the library can outlive the SessionRecording.
 */
#include "app/record/session_recording.h"

#include <string_view>
#include <vector>

#include "glove_sdk/device/kova_device.h"
#include "recorder/entry_point_recording.h"

namespace kova_app {

namespace {

kova_rec::PoseRecord PoseOf(const engine::Pose& pose) {
  kova_rec::PoseRecord p;
  p.tracked = pose.tracked ? 1 : 0;
  for (int i = 0; i < 3; ++i) p.position[i] = pose.position[i];
  // Stored in the order w, x, y, z: the scalar part comes first.
  p.rotation[0] = pose.rotation.w;
  p.rotation[1] = pose.rotation.x;
  p.rotation[2] = pose.rotation.y;
  p.rotation[3] = pose.rotation.z;
  return p;
}

// The recorders of the process, kept to its end (see recorder_).
std::vector<kova_rec::SessionRecorder*>& KeptRecorders() {
  // Allocated and not deleted, so no static destructor takes the list away while late callbacks
  // may still run at exit.
  static auto* kept = new std::vector<kova_rec::SessionRecorder*>();
  return *kept;
}

}  // namespace

std::unique_ptr<SessionRecording> SessionRecording::Start(const std::string& path,
                                                          const std::string& command,
                                                          std::string& error) {
  kova_rec::RecordingInfo info;
  info.command = command;
  info.programVersion = "kova_app " KOVA_VERSION;
  info.gloveLibrary = KOVA::KOVA_Device::LibraryFileName();
  std::unique_ptr<kova_rec::SessionRecorder> recorder =
      kova_rec::SessionRecorder::Create(path, info, error);
  // Returning here leaves the active recorder and the entry point wrapper as they were.
  if (!recorder) return nullptr;
  // Made active before the wrapper goes in, so that wrapped calls find a recorder.
  kova_rec::SessionRecorder::SetActive(recorder.get());
  KOVA::KOVA_Device::SetEntryPointWrapper(&kova_rec::RecordingEntryPoint);
  KeptRecorders().push_back(recorder.release());
  return std::unique_ptr<SessionRecording>(new SessionRecording(KeptRecorders().back()));
}

SessionRecording::~SessionRecording() {
  std::string ignored;
  Finish(ignored);
}

void SessionRecording::Attach(engine::World& world) {
  // One world per recording: its frame numbers are the recording's.
  if (attached_) return;
  attached_ = true;
  // The callbacks capture this copy instead of the object, whose recorder_ would dangle once it is
  // destroyed.
  kova_rec::SessionRecorder* recorder = recorder_;
  world.SetFrameObserver([recorder](const engine::Time& time, const engine::InputState& input,
                                    const engine::PoseProvider& poses) {
    kova_rec::EngineFrameRecord f;
    f.frame = time.frameCount();
    f.time = time.sinceStart();
    f.dt = time.frameDeltaTime();
    f.poses[0] = PoseOf(poses.pose(engine::TrackedDevice::kHead));
    f.poses[1] = PoseOf(poses.pose(engine::TrackedDevice::kLeftController));
    f.poses[2] = PoseOf(poses.pose(engine::TrackedDevice::kRightController));
    f.keys = input.keys.to_ullong();
    f.pointerHeld = input.pointerHeld ? 1 : 0;
    f.pointer[0] = input.pointerPosition.x;
    f.pointer[1] = input.pointerPosition.y;
    recorder->RecordEngineFrame(f);
  });
  world.sceneLoaded.Add(this, "recording",
                        [recorder](const std::string& name) { recorder->RecordSceneLoad(name); });
}

bool SessionRecording::Finish(std::string& error) {
  return recorder_->Finish(error);
}

}  // namespace kova_app
