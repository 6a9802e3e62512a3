// What the replay library answers, looked up in a recording by entry point, argument key and
// engine frame. Thread-safe: the engine thread, the session worker and the callback thread ask.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "recorder/recording.h"

namespace kova_rec {

class ReplayAnswers {
 public:
  void Load(std::vector<LibraryRecord> records);
  void SetFrame(int64_t frame) { frame_.store(frame, std::memory_order_release); }
  int64_t frame() const { return frame_.load(std::memory_order_acquire); }

  // The recorded answer of this call in the current frame (or the latest before it); null when
  // the recording has none (the caller answers the interface's failure).
  const LibraryRecord* Answer(EntryPoint entry, int32_t key = 0);
  // The next recorded frame, once the current engine frame has reached it; null: none due.
  const LibraryRecord* NextGloveFrame();
  // The callbacks recorded before `frame` and not handed out yet, in order.
  std::vector<const LibraryRecord*> CallbacksBefore(int64_t frame);

  uint64_t unanswered() const { return unanswered_.load(std::memory_order_relaxed); }

 private:
  struct List {
    std::vector<const LibraryRecord*> items;
    size_t next = 0;
    const LibraryRecord* last = nullptr;
  };
  std::vector<LibraryRecord> records_;
  std::mutex lock_;  // guards the lists and cursors below
  std::map<std::pair<int32_t, int32_t>, List> lists_;
  std::vector<const LibraryRecord*> frames_;
  size_t nextFrame_ = 0;
  std::vector<const LibraryRecord*> callbacks_;
  size_t nextCallback_ = 0;
  std::atomic<int64_t> frame_{0};
  std::atomic<uint64_t> unanswered_{0};
};

}  // namespace kova_rec
