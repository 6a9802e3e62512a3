/*
 * Takes records from the calling threads, stamps each with the current engine frame and the
 * seconds since the start, and passes them through a ring to one writer thread that stores them in
 * batched transactions. Create checks the path, writes the first meta rows and starts the writer;
 * Finish stops it, lets it drain the ring and then marks the file complete. Between the
 * constructor and the join in Finish the writer alone uses file_, so the file needs no lock. After
 * a failed write nothing more is stored, because writeFailed_ is not cleared again.
 */
#include "recorder/session_recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "record_ring.h"
#include "recording_file.h"

namespace kova_rec {

namespace {

// About thirty seconds of a busy session (two gloves at 120 frames per second, the worker's
// polls and the engine's frames) before anything is dropped.
constexpr size_t kRingSlots = 16384;
// The writer stores a batch this often: the most a kill can lose.
constexpr auto kBatchPeriod = std::chrono::milliseconds(100);
// One transaction holds at most this many records, so a full ring of 16384 goes out in four.
constexpr size_t kBatchMax = 4096;

std::atomic<SessionRecorder*> g_active{nullptr};

// Why `path` cannot take a new recording, or "".
std::string TargetProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  // Looks at the link itself rather than its target, so a dangling link is refused too.
  const fs::file_status link = fs::symlink_status(target, ec);
  if (fs::is_symlink(link)) return "it is a symbolic link; name the file itself";
  if (fs::exists(link)) {
    return fs::is_regular_file(link) ? "the file exists; a recording is never written over"
                                     : "it is not a regular file";
  }
  // A bare name such as "session.db" has no parent path and is checked against the current folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
  if (access(folder.c_str(), W_OK) != 0) return std::string(std::strerror(errno));
  return "";
}

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::Create(const std::string& path,
                                                         const RecordingInfo& info,
                                                         std::string& error) {
  if (path.empty()) {
    error = "no file named";
    return nullptr;
  }
  if (error = TargetProblem(path); !error.empty()) return nullptr;
  // A log or index left by an older file of this name would be taken for the new file's.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ec;
    std::filesystem::remove(path + suffix, ec);
  }
  std::unique_ptr<RecordingFile> file = RecordingFile::Create(path, error);
  if (!file) return nullptr;
  // One transaction holds these rows. "complete" stays "0" until Finish succeeds, which tells a
  // recording cut short from a whole one.
  if (!file->Begin() || !file->SetMeta("program", "kova_app") ||
      !file->SetMeta("program_version", info.programVersion) ||
      !file->SetMeta("command", info.command) ||
      !file->SetMeta("glove_library", info.gloveLibrary) || !file->SetMeta("complete", "0") ||
      !file->Commit()) {
    error = file->LastError();
    return nullptr;
  }
  return std::unique_ptr<SessionRecorder>(new SessionRecorder(path, std::move(file)));
}

SessionRecorder::SessionRecorder(std::string path, std::unique_ptr<RecordingFile> file)
    : path_(std::move(path)),
      ring_(std::make_unique<RecordRing>(kRingSlots)),
      file_(std::move(file)),
      start_(std::chrono::steady_clock::now()) {
  // Started in the body, when the ring and the file that WriterLoop uses already exist.
  writer_ = std::thread([this] { WriterLoop(); });
}

// The writer must be joined before its std::thread is destroyed, or the program terminates; after
// an explicit Finish this call does nothing.
SessionRecorder::~SessionRecorder() {
  std::string ignored;
  Finish(ignored);
}

void SessionRecorder::SetActive(SessionRecorder* recorder) {
  g_active.store(recorder, std::memory_order_release);
}

SessionRecorder* SessionRecorder::Active() {
  return g_active.load(std::memory_order_acquire);
}

uint64_t SessionRecorder::dropped() const {
  return ring_->dropped();
}

// Wakes the writer early when the ring reports that it is busy and the writer is waiting. A missed
// notification costs at most one batch period, since the wait also ends by timeout.
void SessionRecorder::Push(RecordSlot& slot) {
  slot.frame = frame_.load(std::memory_order_relaxed);
  slot.clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (ring_->Push(slot, waitWhenFull_.load(std::memory_order_relaxed)) ==
          RecordRing::Pushed::kStoredBusy &&
      !writerAwake_.load(std::memory_order_relaxed)) {
    wake_.notify_one();
  }
}

void SessionRecorder::RecordEngineFrame(const EngineFrameRecord& frame) {
  // Set before the push, so the frame's own record already carries the new number, as do those
  // that follow it.
  frame_.store(frame.frame, std::memory_order_relaxed);
  RecordSlot slot;
  slot.kind = RecordKind::kEngineFrame;
  slot.Put(&frame, sizeof frame);
  Push(slot);
}

void SessionRecorder::RecordSceneLoad(std::string_view name) {
  RecordSlot slot;
  slot.kind = RecordKind::kSceneLoad;
  slot.Put(name.data(), name.size());
  Push(slot);
}

void SessionRecorder::RecordMark(std::string_view name) {
  RecordSlot slot;
  slot.kind = RecordKind::kMark;
  slot.Put(name.data(), name.size());
  Push(slot);
}

void SessionRecorder::WriterLoop() {
  for (;;) {
    bool stopping;
    {
      std::unique_lock lock(wakeLock_);
      writerAwake_.store(false, std::memory_order_relaxed);
      // Waits without a condition: a spurious wake merely runs a pass over whatever is in the
      // ring.
      wake_.wait_for(lock, kBatchPeriod);
      writerAwake_.store(true, std::memory_order_relaxed);
      // Read before the drain below, so records pushed before the stop are still handled by a last
      // pass.
      stopping = stop_;
    }
    if (!writeFailed_.load() && !WriteWaiting()) {
      writeFailed_.store(true);
      // Nothing is stored any more: records are dropped and counted rather than waited on.
      waitWhenFull_.store(false);
      ring_->Release(ring_->waiting());
    }
    if (stopping) return;
  }
}

bool SessionRecorder::WriteWaiting() {
  std::vector<const RecordSlot*> batch;
  batch.reserve(kBatchMax);
  while (ring_->Peek(batch, kBatchMax) > 0) {
    if (!file_->Begin()) {
      writeError_ = file_->LastError();
      return false;
    }
    for (const RecordSlot* slot : batch) {
      if (!file_->Insert(*slot)) {
        // The error is read before the commit, which could replace it; the commit keeps the rows
        // stored ahead of the failing one.
        writeError_ = file_->LastError();
        file_->Commit();
        return false;
      }
    }
    if (!file_->Commit()) {
      writeError_ = file_->LastError();
      return false;
    }
    // Slots go back to the producers after the commit, as the batch points into the ring until
    // then.
    ring_->Release(batch.size());
  }
  return true;
}

bool SessionRecorder::Finish(std::string& error) {
  if (finished_) return !writeFailed_.load();
  finished_ = true;
  if (Active() == this) SetActive(nullptr);
  {
    std::lock_guard lock(wakeLock_);
    stop_ = true;
  }
  wake_.notify_all();
  writer_.join();
  bool ok = !writeFailed_.load();
  // Plain reading of writeError_ is enough here because the join has ended the thread that writes
  // it.
  if (!ok) error = writeError_;
  ok = ok && file_->Begin() && file_->SetMeta("dropped", std::to_string(ring_->dropped())) &&
       file_->SetMeta("complete", "1") && file_->Commit();
  if (!ok && error.empty()) error = file_->LastError();
  if (!file_->Close() && ok) {
    error = "the file could not be closed";
    ok = false;
  }
  return ok;
}

}  // namespace kova_rec
