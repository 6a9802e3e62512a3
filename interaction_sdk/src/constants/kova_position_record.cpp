/*
 * Appends positions to bounded histories: a queue of steps, each built from a point, the point
 * before it and the time between, and a ring of timed samples.
 */
#include "interaction_sdk/constants/kova_position_record.h"

#include <algorithm>

#include "engine/transform.h"
#include "interaction_sdk/constants/kova_interaction_const.h"

namespace Kova_Interaction_Core {

void AppendPositionRecord(Kova_Position_Queue& queue, glm::vec3& prePosition,
                          const glm::vec3& point, float deltaTime) {
  const auto capacity = static_cast<size_t>(Kova_Interaction_Const::ObjectPinchRecordPositionCount);
  // The emptiness test keeps a capacity of 0 from popping an empty queue.
  if (queue.size() + 1 > capacity && !queue.empty()) queue.pop_front();
  queue.emplace_back(point, prePosition, deltaTime);
  prePosition = point;
}

void Kova_Held_Path::Add(double time, const glm::vec3& position) {
  // A time no later than the newest sample's replaces that sample. Adding kCapacity - 1 steps back
  // one slot even when next_ is 0.
  if (count_ > 0 && !(time > Newest(0).time)) {
    samples_[(next_ + kCapacity - 1) % kCapacity] = {time, position};
    return;
  }
  samples_[next_] = {time, position};
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

void Kova_Record::RecordPosition(float deltaTime, const engine::Transform& transform) {
  AppendPositionRecord(mQueuePositionRecord, prePositionRecord, transform.position(), deltaTime);
}

}  // namespace Kova_Interaction_Core
