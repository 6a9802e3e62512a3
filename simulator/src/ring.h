// A fixed-capacity ring that keeps the newest entries. Storage is allocated once, on the
// first push, so steady-state pushes never touch the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kova_sim {

template <typename T>
class Ring {
 public:
  explicit Ring(size_t capacity) : capacity_(capacity) {}

  // Appends `value`; when full the oldest entry is dropped. Returns false when one was dropped.
  bool Push(const T& value) {
    if (slots_.empty()) slots_.resize(capacity_);
    bool dropped = false;
    if (size_ == capacity_) {
      head_ = (head_ + 1) % capacity_;
      --size_;
      dropped = true;
    }
    slots_[(head_ + size_) % capacity_] = value;
    ++size_;
    ++total_;
    return !dropped;
  }

  // Allocates the storage now, so that the first push does not.
  void MakeRoom() {
    if (slots_.empty()) slots_.resize(capacity_);
  }

  // Removes the oldest entry into `out`; false when empty.
  bool Pop(T& out) {
    if (size_ == 0) return false;
    out = slots_[head_];
    head_ = (head_ + 1) % capacity_;
    --size_;
    return true;
  }

  const T& At(size_t i) const { return slots_[(head_ + i) % capacity_]; }  // 0 = oldest
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }
  bool Full() const { return size_ == capacity_; }
  uint64_t Total() const { return total_; }  // pushes since the last Clear
  void Clear() {
    head_ = 0;
    size_ = 0;
    total_ = 0;
  }

 private:
  size_t capacity_;
  std::vector<T> slots_;
  size_t head_ = 0;
  size_t size_ = 0;
  uint64_t total_ = 0;
};

}  // namespace kova_sim
