// A recording of a run of kova_app: the glove interface wrapped so that every call is kept, and
// the World of each scripted run told to keep its frames, poses, input and scene loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/world.h"
#include "recorder/session_recorder.h"

namespace kova_app {

// The marks of the event trace's listening: a replay lists the events of the frames between.
inline constexpr const char* kTraceOn = "trace on";
inline constexpr const char* kTraceOff = "trace off";

class SessionRecording {
 public:
  // Starts recording into `path` (a new file) before the glove session starts; null with
  // `error` when the file cannot be made.
  static std::unique_ptr<SessionRecording> Start(const std::string& path,
                                                 const std::string& command, std::string& error);
  ~SessionRecording();

  // Keeps `world`'s frames from its next one on; a later world is not recorded.
  void Attach(engine::World& world);
  // A moment of the run worth keeping (kTraceOn, kTraceOff).
  void Mark(std::string_view name) { recorder_->RecordMark(name); }
  // Stops recording and closes the file; false with `error` when it could not be written.
  bool Finish(std::string& error);
  kova_rec::SessionRecorder& recorder() { return *recorder_; }

 private:
  explicit SessionRecording(kova_rec::SessionRecorder* recorder) : recorder_(recorder) {}
  // Never freed: the session's threads may still be inside a wrapper of the interface when the
  // recording ends, and find it there.
  kova_rec::SessionRecorder* recorder_;
  bool attached_ = false;
};

// The subcommand "record --out FILE SUBCOMMAND [OPTIONS...]": the subcommand runs as it would
// alone and its session goes into FILE.
class CommandLine;
void AddRecordCommand(CommandLine& line);

}  // namespace kova_app
