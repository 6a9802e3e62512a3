#pragma once
// A map from finger type to a value, with a slot inside itself for each of ENone and the five
// fingers, each key at most once. The pinch states fill one as every grasp starts: a
// node-based map would take a heap block for each finger of each grasp.

#include <array>
#include <cstddef>

#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

template <class V>
class Kova_Finger_Slots {
 public:
  using key_type = Kova_Glove_Interaction_Finger_Type;
  struct Entry {
    key_type first = key_type::ENone;
    V second{};
  };
  using iterator = Entry*;
  using const_iterator = const Entry*;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    for (size_t i = 0; i < kSlots; ++i) {
      used_[i] = false;
      slots_[i].second = V{};
    }
    size_ = 0;
  }
  bool contains(key_type key) const { return Find(key) != nullptr; }
  // nullptr (end()) when absent.
  iterator find(key_type key) { return const_cast<iterator>(Find(key)); }
  const_iterator find(key_type key) const { return Find(key); }
  iterator end() { return nullptr; }
  const_iterator end() const { return nullptr; }
  // Adds `value` under `key` unless the key is present; whether it was added.
  bool try_emplace(key_type key, const V& value) {
    const int i = Index(key);
    if (i < 0 || used_[static_cast<size_t>(i)]) return false;
    used_[static_cast<size_t>(i)] = true;
    slots_[static_cast<size_t>(i)] = {key, value};
    ++size_;
    return true;
  }
  // The value under `key`, added default-made when absent (a key out of range reaches a slot
  // of its own that no lookup finds).
  V& operator[](key_type key) {
    const int i = Index(key);
    if (i < 0) return outOfRange_;
    try_emplace(key, V{});
    return slots_[static_cast<size_t>(i)].second;
  }

 private:
  static constexpr size_t kSlots = 6;  // ENone (-1) to EPinky (4)
  static int Index(key_type key) {
    const int i = static_cast<int>(key) + 1;
    return i >= 0 && i < static_cast<int>(kSlots) ? i : -1;
  }
  const Entry* Find(key_type key) const {
    const int i = Index(key);
    return i >= 0 && used_[static_cast<size_t>(i)] ? &slots_[static_cast<size_t>(i)] : nullptr;
  }

  std::array<Entry, kSlots> slots_{};
  std::array<bool, kSlots> used_{};
  size_t size_ = 0;
  V outOfRange_{};
};

}  // namespace Kova_Interaction_Core
