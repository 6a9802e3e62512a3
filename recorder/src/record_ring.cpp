/*
 * Hands records from several threads to one writer through a fixed set of slots. head_ and tail_
 * only grow and are taken modulo the slot count on use, so head_ - tail_ is the number waiting.
 * The writer can read what Peek gave it without the lock, because Push does not touch a slot until
 * Release has passed it.
 */
#include "record_ring.h"

namespace kova_rec {

RecordRing::RecordRing(size_t capacity) : slots_(capacity) {}

RecordRing::~RecordRing() {
  for (uint64_t i = tail_; i < head_; ++i) delete slots_[i % slots_.size()].big;
}

RecordRing::Pushed RecordRing::Push(RecordSlot& slot, bool waitWhenFull) {
  {
    std::unique_lock lock(lock_);
    if (waitWhenFull) room_.wait(lock, [this] { return head_ - tail_ < slots_.size(); });
    if (head_ - tail_ < slots_.size()) {
      RecordSlot& into = slots_[head_ % slots_.size()];
      slot.seq = ++seq_;
      // Only the bytes in use: a status poll copies a few dozen bytes, not the whole slot.
      into.kind = slot.kind;
      into.entry = slot.entry;
      into.seq = slot.seq;
      into.frame = slot.frame;
      into.clock = slot.clock;
      into.key = slot.key;
      into.result = slot.result;
      into.aux = slot.aux;
      into.size = slot.size;
      std::memcpy(into.data.data(), slot.data.data(), slot.size);
      // The ring owns the string from here and frees it in Release or the destructor.
      into.big = slot.big;
      ++head_;
      // With 8 slots, the second waiting record already reports busy.
      return head_ - tail_ >= slots_.size() / 4 ? Pushed::kStoredBusy : Pushed::kStored;
    }
  }
  dropped_.fetch_add(1, std::memory_order_relaxed);
  delete slot.big;
  slot.big = nullptr;
  return Pushed::kDropped;
}

size_t RecordRing::Peek(std::vector<const RecordSlot*>& out, size_t max) {
  out.clear();
  std::lock_guard lock(lock_);
  for (uint64_t i = tail_; i < head_ && out.size() < max; ++i) {
    // These pointers hold because slots_ is never resized.
    out.push_back(&slots_[i % slots_.size()]);
  }
  return out.size();
}

void RecordRing::Release(size_t count) {
  {
    std::lock_guard lock(lock_);
    for (size_t i = 0; i < count && tail_ < head_; ++i, ++tail_) {
      RecordSlot& s = slots_[tail_ % slots_.size()];
      delete s.big;
      s.big = nullptr;
    }
  }
  room_.notify_all();
}

size_t RecordRing::waiting() const {
  std::lock_guard lock(lock_);
  return static_cast<size_t>(head_ - tail_);
}

}  // namespace kova_rec
