// Records a glove session into a recording file (recording_schema.h): the engine thread and the
// threads that call the glove library push records into a preallocated ring; a writer thread
// of the recorder's own stores them in batched transactions (WAL mode) about ten times a
// second, so a kill mid-record loses at most the last fraction of a second and leaves a file
// that opens.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "recorder/recording_schema.h"

namespace kova_rec {

class RecordRing;
class RecordingFile;
struct RecordSlot;

// What the meta table says of the recording beside the schema version.
struct RecordingInfo {
  std::string command;         // the command line recorded ("table --frame-time 0.011")
  std::string programVersion;  // "kova_app 0.1"
  std::string gloveLibrary;    // the library file behind the interface
};

class SessionRecorder {
 public:
  // A new recording at `path`. Refused, with `error` saying why: a folder that does not exist,
  // a path that is there already (a recording is never written over), a symbolic link.
  static std::unique_ptr<SessionRecorder> Create(const std::string& path, const RecordingInfo& info,
                                                 std::string& error);
  ~SessionRecorder();  // Finish() when not done yet
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Stores everything still queued, marks the recording complete and closes the file. False
  // with `error` when the file could not be written.
  bool Finish(std::string& error);

  // The recorder the glove interface's wrappers (entry_point_recording.h) write to; null: they
  // only forward. Set it before the session starts and clear it before Finish.
  static void SetActive(SessionRecorder* recorder);
  static SessionRecorder* Active();

  // Engine thread: each frame's clock, poses and input; a scene built at the end of a frame.
  void RecordEngineFrame(const EngineFrameRecord& frame);
  void RecordSceneLoad(std::string_view name);
  void RecordMark(std::string_view name);

  // Any thread: a record of the library; its frame and clock are filled in here.
  void Push(RecordSlot& slot);

  // What a full ring does to a new record: dropped and counted (a session in real time, whose
  // threads never wait for the disk), or held until the writer has made room (a scripted run,
  // which goes faster than real time and can afford to wait). Dropping by default.
  void SetWaitWhenFull(bool wait) { waitWhenFull_.store(wait, std::memory_order_relaxed); }

  const std::string& path() const { return path_; }
  uint64_t dropped() const;  // records lost to a full ring
  uint64_t frames() const { return frame_.load(std::memory_order_relaxed); }

 private:
  SessionRecorder(std::string path, std::unique_ptr<RecordingFile> file);
  void WriterLoop();
  bool WriteWaiting();  // writer thread

  std::string path_;
  std::unique_ptr<RecordRing> ring_;
  std::unique_ptr<RecordingFile> file_;  // the writer thread's, then Finish's
  std::chrono::steady_clock::time_point start_;
  std::atomic<int64_t> frame_{0};  // engine frame under way; written by the engine thread
  std::mutex wakeLock_;            // guards stop_ for the writer's wait
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> writeFailed_{false};
  std::atomic<bool> waitWhenFull_{false};
  std::atomic<bool> writerAwake_{false};  // the writer is storing; no need to wake it
  std::string writeError_;                // the writer's, read after it is joined
  std::thread writer_;
  bool finished_ = false;
};

}  // namespace kova_rec
