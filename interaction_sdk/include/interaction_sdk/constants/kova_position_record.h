#pragma once
// Position histories: one record per sample, and the bounded recorder that keeps the last
// ObjectPinchRecordPositionCount of them for velocity estimates.

#include <array>
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace Kova_Interaction_Core {

// One sample of a position history.
struct Kova_Position_Record {
  Kova_Position_Record() = default;
  Kova_Position_Record(const glm::vec3& point, const glm::vec3& prePoint, float cd)
      : mMoveVector(point - prePoint), mIntervalTime(cd), position(point) {}

  glm::vec3 mMoveVector{0.0f};  // m moved since the previous sample
  float mIntervalTime = 0.0f;   // s since the previous sample
  glm::vec3 position{0.0f};     // world position (m)
};

// First-in first-out queue of samples. Histories are short (ten samples) and sampled every
// physics step of every item, so the queue keeps its storage: after the first samples it never
// allocates, where a deque would take and free a block every few steps. Taking the oldest
// sample only moves the start on; the samples move down when the storage is full.
class Kova_Position_Queue {
 public:
  using value_type = Kova_Position_Record;
  using const_iterator = std::vector<Kova_Position_Record>::const_iterator;

  Kova_Position_Queue() { items_.reserve(kReserved); }

  size_t size() const { return items_.size() - head_; }
  bool empty() const { return size() == 0; }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  void pop_front() {
    if (++head_ == items_.size()) clear();
  }
  template <class... Args>
  Kova_Position_Record& emplace_back(Args&&... args) {
    MakeRoom();
    return items_.emplace_back(static_cast<Args&&>(args)...);
  }
  void push_back(const Kova_Position_Record& record) {
    MakeRoom();
    items_.push_back(record);
  }
  const Kova_Position_Record& front() const { return items_[head_]; }
  const Kova_Position_Record& back() const { return items_.back(); }
  const Kova_Position_Record& operator[](size_t i) const { return items_[head_ + i]; }
  const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  const_iterator end() const { return items_.end(); }

 private:
  void MakeRoom() {
    if (head_ == 0 || items_.size() < items_.capacity()) return;
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }

  static constexpr size_t kReserved = 16;  // above the usual ten samples and a spare
  std::vector<Kova_Position_Record> items_;
  size_t head_ = 0;  // the oldest sample's index in items_
};

// A held item's path, one sample a frame with the world's time it was taken at: what the steady
// grasp's release velocity is fitted to. The physics-step records above are timed by the step,
// while the hand moves the item once a frame, at the frame's own time: a frame rate that does
// not divide the steps puts their samples 14 to 28 ms apart, all counted as 20.
struct Kova_Timed_Position {
  double time = 0.0;  // s, the world's clock
  glm::vec3 position{0.0f};
};
class Kova_Held_Path {
 public:
  static constexpr size_t kCapacity = 16;  // over 100 ms at 144 frames a second

  // Adds a sample; one no newer than the last replaces it.
  void Add(double time, const glm::vec3& position);
  void clear() { count_ = 0; }
  size_t size() const { return count_; }
  // The i-th newest sample (0: the newest); i < size().
  const Kova_Timed_Position& Newest(size_t i) const {
    return samples_[(next_ + kCapacity - 1 - i) % kCapacity];
  }

 private:
  std::array<Kova_Timed_Position, kCapacity> samples_{};
  size_t next_ = 0;
  size_t count_ = 0;
};

// Anything that keeps a position history.
class Kova_Record_Interface {
 public:
  virtual ~Kova_Record_Interface() = default;
  virtual Kova_Position_Queue& GetRecord() = 0;
};

// Appends `point` to `queue` (dropping the oldest when it already holds the maximum) and moves
// `prePosition` on; the rule every position history of the layer follows.
void AppendPositionRecord(Kova_Position_Queue& queue, glm::vec3& prePosition,
                          const glm::vec3& point, float deltaTime);

class Kova_Record : public Kova_Record_Interface {
 public:
  glm::vec3 prePositionRecord{0.0f};
  Kova_Position_Queue mQueuePositionRecord;

  void RecordPosition(float deltaTime, const engine::Transform& transform);
  // Empties the queue; prePositionRecord stays, so the next sample measures from it.
  void RecordClean() { mQueuePositionRecord.clear(); }
  Kova_Position_Queue& GetRecord() override { return mQueuePositionRecord; }
};

}  // namespace Kova_Interaction_Core
