#pragma once
// A list of object ids that keeps its first ids inside itself. The grasp judgements build a few
// of these every frame for what the fingers touch, rarely more than a handful of ids: inside
// the list they cost no heap allocation. Longer lists move to the heap and keep every id.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Kova_Interaction_Core {

class Kova_Id_List {
 public:
  using value_type = int32_t;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = int32_t&;
  using const_reference = const int32_t&;
  using iterator = int32_t*;
  using const_iterator = const int32_t*;

  static constexpr size_t kInline = 16;  // ids kept without the heap

  Kova_Id_List() = default;
  Kova_Id_List(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) push_back(id);
  }
  Kova_Id_List(const Kova_Id_List& other) { *this = other; }
  Kova_Id_List& operator=(const Kova_Id_List& other) {
    if (this == &other) return *this;
    clear();
    for (int32_t id : other) push_back(id);
    return *this;
  }
  // A copy: the inline ids cannot be handed over, and copying them costs no allocation.
  Kova_Id_List(Kova_Id_List&& other) noexcept : Kova_Id_List() { Take(other); }
  Kova_Id_List& operator=(Kova_Id_List&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }

  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  int32_t* data() { return onHeap_ ? heap_.data() : inline_.data(); }
  const int32_t* data() const { return onHeap_ ? heap_.data() : inline_.data(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int32_t& operator[](size_t i) { return data()[i]; }
  const int32_t& operator[](size_t i) const { return data()[i]; }
  int32_t& front() { return data()[0]; }
  const int32_t& front() const { return data()[0]; }
  int32_t& back() { return data()[size_ - 1]; }
  const int32_t& back() const { return data()[size_ - 1]; }

  void push_back(int32_t id) {
    if (!onHeap_ && size_ == kInline) {
      heap_.assign(inline_.begin(), inline_.end());
      onHeap_ = true;
    }
    if (onHeap_) {
      heap_.push_back(id);
    } else {
      inline_[size_] = id;
    }
    ++size_;
  }
  void clear() {
    size_ = 0;
    heap_.clear();
    onHeap_ = false;
  }
  iterator erase(const_iterator at) {
    int32_t* d = data();
    const size_t i = static_cast<size_t>(at - d);
    std::copy(d + i + 1, d + size_, d + i);
    --size_;
    if (onHeap_) heap_.pop_back();
    return d + i;
  }

  friend bool operator==(const Kova_Id_List& a, const Kova_Id_List& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const Kova_Id_List& a, const std::vector<int32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Take(Kova_Id_List& other) {
    if (other.onHeap_) {
      heap_ = std::move(other.heap_);
      onHeap_ = true;
      size_ = other.size_;
    } else {
      clear();
      for (int32_t id : other) push_back(id);
    }
    other.clear();
  }

  std::array<int32_t, kInline> inline_{};
  std::vector<int32_t> heap_;
  size_t size_ = 0;
  bool onHeap_ = false;
};

// Counts by object id, in id order, in a list that keeps its memory: a contact collider counts
// the contacts of each object it touches without allocating once it has room for them.
class Kova_Id_Counts {
 public:
  using value_type = std::pair<int32_t, int32_t>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  explicit Kova_Id_Counts(size_t room = 8) { entries_.reserve(room); }

  int32_t& operator[](int32_t id) {
    auto it = LowerBound(id);
    if (it == entries_.end() || it->first != id) it = entries_.insert(it, {id, 0});
    return it->second;
  }
  iterator find(int32_t id) {
    auto it = LowerBound(id);
    return it != entries_.end() && it->first == id ? it : entries_.end();
  }
  const_iterator find(int32_t id) const { return const_cast<Kova_Id_Counts*>(this)->find(id); }
  // The count of a listed id; throws std::out_of_range for another, as a map does.
  int32_t at(int32_t id) const {
    auto it = find(id);
    if (it == entries_.end()) throw std::out_of_range("Kova_Id_Counts::at");
    return it->second;
  }
  size_t count(int32_t id) const { return find(id) != entries_.end() ? 1 : 0; }
  iterator erase(const_iterator it) { return entries_.erase(it); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  iterator LowerBound(int32_t id) {
    return std::lower_bound(entries_.begin(), entries_.end(), id,
                            [](const value_type& e, int32_t v) { return e.first < v; });
  }

  std::vector<value_type> entries_;
};

}  // namespace Kova_Interaction_Core
