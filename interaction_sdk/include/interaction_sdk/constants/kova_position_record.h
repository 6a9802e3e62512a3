#pragma once
// Position histories: one record per sample, and the bounded recorder that keeps the last
// ObjectPinchRecordPositionCount of them for velocity estimates.

#include <deque>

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

using Kova_Position_Queue = std::deque<Kova_Position_Record>;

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
