// The command queue's optical batches, without threads: batches leave whole and in order, and
// the storage recycled between producer and worker never carries a stale sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glove_sdk/session/kova_operate_command.h"

namespace {

using KOVA::KOVA_Operate_Command;
using KOVA::KOVA_Optic_DataS;

struct Sample {
  std::string identity;
  float x;
};

std::vector<Sample> Drain(KOVA_Optic_DataS& batch) {
  std::vector<Sample> out;
  while (batch.IsHas()) {
    const KOVA::KOVA_Optic_Data& d = batch.Get();
    out.push_back({d._sensorIdentity, d._fpos.at(0)});
    EXPECT_EQ(d._fpos.size(), 3u);
    EXPECT_EQ(d._frot.size(), 4u);
  }
  return out;
}

bool operator==(const Sample& a, const Sample& b) {
  return a.identity == b.identity && a.x == b.x;
}

TEST(CommandQueue, RecycledOpticalBatchesCarryOnlyTheirOwnSamplesInOrder) {
  const std::string longLeft = "Pico Neo3 Controller left, a name past any inline buffer";
  // Each round is one worker cycle: what the producer added since the last take. Rounds shrink
  // and grow so that reused slots hold longer identities and more samples than the new ones.
  const std::vector<std::vector<Sample>> rounds = {
      {{longLeft, 1}, {"right", 2}, {"third", 3}}, {{"r", 4}}, {}, {{"right", 5}, {longLeft, 6}},
      {{"a", 7}, {"b", 8}, {"c", 9}, {"d", 10}},
  };
  KOVA_Operate_Command queue;
  KOVA_Optic_DataS worker;
  for (const auto& round : rounds) {
    for (const Sample& s : round) {
      const float pos[3] = {s.x, 0, 0};
      const float rot[4] = {0, 0, 0, 1};
      queue.AddOpticData(s.identity, OpticalSensorType::OST_HTC_VIVE_Tracker, pos, rot);
    }
    EXPECT_EQ(queue.GetSendOpticData(worker), !round.empty());
    EXPECT_EQ(Drain(worker), round);
    EXPECT_FALSE(queue.GetSendOpticData(worker));  // the batch left whole
    EXPECT_FALSE(worker.IsHas());
  }
  queue.clean();  // a queued batch is dropped, and the queue still works after it
  const float pos[3] = {42, 0, 0};
  const float rot[4] = {0, 0, 0, 1};
  queue.AddOpticData("x", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, rot);
  queue.clean();
  EXPECT_FALSE(queue.GetSendOpticData(worker));
  queue.AddOpticData("y", OpticalSensorType::OST_HTC_VIVE_Tracker, pos, rot);
  ASSERT_TRUE(queue.GetSendOpticData(worker));
  EXPECT_EQ(Drain(worker), (std::vector<Sample>{{"y", 42}}));
}

TEST(CommandQueue, AnEmptyOpticalBatchGivesAnEmptySample) {
  KOVA_Optic_DataS batch;
  EXPECT_FALSE(batch.IsHas());
  const KOVA::KOVA_Optic_Data& d = batch.Get();
  EXPECT_TRUE(d._sensorIdentity.empty());
  EXPECT_EQ(d._type, OpticalSensorType::OST_Unknown);
  EXPECT_TRUE(d._fpos.empty());
}

}  // namespace
