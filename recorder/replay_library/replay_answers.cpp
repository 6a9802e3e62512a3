/*
 * Hands out library records by engine frame. Load sorts them into answer lists, new glove frames
 * and callbacks, and the lookups walk these with cursors that move only forward until the next
 * Load, so setting a lower frame does not rewind. The pointers returned lead into records_ and end
 * with the next Load.
 */
#include "replay_answers.h"

namespace kova_rec {

void ReplayAnswers::Load(std::vector<LibraryRecord> records) {
  std::lock_guard lock(lock_);
  records_ = std::move(records);
  lists_.clear();
  frames_.clear();
  callbacks_.clear();
  nextFrame_ = nextCallback_ = 0;
  for (const LibraryRecord& r : records_) {
    if (r.kind == LibraryRecordKind::kCallback) {
      callbacks_.push_back(&r);
    } else if (r.kind == LibraryRecordKind::kGloveFrame) {
      // Only new frames are handed out; "nothing new" is what the library says between them.
      if (r.result == 1) frames_.push_back(&r);
    } else {
      lists_[{static_cast<int32_t>(r.entry), r.key}].items.push_back(&r);
    }
  }
}

// With records at frames 3, 5, 5 and 8, two calls in frame 5 get the two frame-5 records in turn,
// and later calls repeat the second, still so in frame 7. A first call in frame 2 gets null and is
// counted.
const LibraryRecord* ReplayAnswers::Answer(EntryPoint entry, int32_t key) {
  const int64_t now = frame();
  std::lock_guard lock(lock_);
  auto it = lists_.find({static_cast<int32_t>(entry), key});
  if (it == lists_.end()) {
    unanswered_.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  List& l = it->second;
  while (l.next < l.items.size() && l.items[l.next]->frame < now) l.last = l.items[l.next++];
  if (l.next < l.items.size() && l.items[l.next]->frame == now) l.last = l.items[l.next++];
  if (l.last == nullptr) unanswered_.fetch_add(1, std::memory_order_relaxed);
  return l.last;
}

const LibraryRecord* ReplayAnswers::NextGloveFrame() {
  const int64_t now = frame();
  std::lock_guard lock(lock_);
  if (nextFrame_ < frames_.size() && frames_[nextFrame_]->frame <= now) {
    return frames_[nextFrame_++];
  }
  return nullptr;
}

std::vector<const LibraryRecord*> ReplayAnswers::CallbacksBefore(int64_t frame) {
  std::vector<const LibraryRecord*> due;
  std::lock_guard lock(lock_);
  while (nextCallback_ < callbacks_.size() && callbacks_[nextCallback_]->frame < frame) {
    due.push_back(callbacks_[nextCallback_++]);
  }
  return due;
}

}  // namespace kova_rec
