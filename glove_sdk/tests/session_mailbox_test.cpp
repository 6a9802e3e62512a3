// The frame mailbox, the tracking data source and the ring buffer, without threads.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "glove_sdk/frames/kova_bvh_data_quene.h"
#include "glove_sdk/frames/kova_source.h"
#include "glove_sdk/frames/ring_buff.h"
#include "kova_sim_control.h"

namespace {

using KOVA::Hand;

// The mailbox keeps one record per hand, and a read fills the output whatever it returns. The
// return value only says whether a frame for that hand was written since its last read.
TEST(Mailbox, SecondWriteReplacesTheUntakenFrame) {
  KOVA::Kova_BVHDataQuene mailbox;
  // The output starts as a right-hand frame with index 77, so the checks below prove that a failed
  // read overwrites it.
  GloveBVHData out = kova_sim::MakeFrame(GloveMod::GM_RightGlove, 0, 77, 5.0f);
  EXPECT_FALSE(mailbox.GetBvhtemLeft(out));  // before any write: the initial record
  EXPECT_EQ(out.glove, GloveMod::GM_Unknown);
  EXPECT_EQ(out.frameIndex, 1);
  EXPECT_EQ(out.bUpdate, 1);
  EXPECT_EQ(out.data[0], 0.0f);
  EXPECT_EQ(out.data[159], 0.0f);

  mailbox.WriteBvhData(kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 1, 1.0f));
  mailbox.WriteBvhData(kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 2, 2.0f));
  EXPECT_TRUE(mailbox.GetBvhtemLeft(out));
  EXPECT_EQ(out.frameIndex, 2);
  EXPECT_EQ(out.data[159], 2.0f);
  out.data[159] = -1.0f;  // the caller's copy is its own
  EXPECT_FALSE(mailbox.GetBvhtemLeft(out));
  EXPECT_EQ(out.frameIndex, 2);
  EXPECT_EQ(out.data[159], 2.0f);
  EXPECT_FALSE(mailbox.GetBvhtemRight(out));
  EXPECT_EQ(out.glove, GloveMod::GM_Unknown);
}

TEST(Mailbox, AFrameForNeitherHandChangesNothing) {
  KOVA::Kova_BVHDataQuene mailbox;
  mailbox.WriteBvhData(kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 4, 4.0f));
  // None of these values names a single hand. If one reached a slot, the left read below would
  // give index 9 instead of 4, or the right read would return true.
  for (GloveMod g : {GloveMod::GM_BothGloves, GloveMod::GM_Unknown, GloveMod::GM_MaxNumb})
    mailbox.WriteBvhData(kova_sim::MakeFrame(g, 1, 9, 9.0f));
  GloveBVHData out{};
  EXPECT_TRUE(mailbox.GetBvhtemLeft(out));
  EXPECT_EQ(out.frameIndex, 4);
  EXPECT_FALSE(mailbox.GetBvhtemRight(out));
}

TEST(Source, ReadsBothFrameLayouts) {
  GloveBVHData frame = kova_sim::MakeFrame(GloveMod::GM_LeftGlove, 1, 1);
  // Each float holds its own index, so an expected value shows which element was read. With
  // displacement a bone takes six floats: bone 20 starts at 120, and its rotation, stored as 123,
  // 124, 125, comes back as (124, -123, -125).
  for (int i = 0; i < KOVA_GLOVE_DATA_FLOATS; ++i) frame.data[i] = static_cast<float>(i);
  KOVA::KOVA_Source source;
  source.UpdateTrackingData(frame);
  EXPECT_TRUE(source.withDisp);
  EXPECT_EQ(source.GetReceivedPosition(20, Hand::LEFT), glm::vec3(120, 121, 122));
  EXPECT_EQ(source.GetReceivedRotation(20, Hand::LEFT), glm::vec3(124, -123, -125));
  EXPECT_EQ(source.GetReceivedPosition(0, Hand::LEFT), glm::vec3(0, 1, 2));
  EXPECT_EQ(source.GetReceivedRotation(0, Hand::LEFT), glm::vec3(4, -3, -5));
  EXPECT_EQ(source.GetReceivedRotation(0, Hand::RIGHT), glm::vec3(0));

  // Without displacement the rotations follow the first three floats, three per bone. Bone 20 then
  // starts at 3 + 20 * 3 = 63, which holds 1063 once 1000 is added.
  frame.bWithDisp = 0;
  for (float& v : frame.data) v += 1000.0f;
  source.UpdateTrackingData(frame);
  EXPECT_FALSE(source.withDisp);
  EXPECT_EQ(source.GetReceivedRotation(0, Hand::LEFT), glm::vec3(1004, -1003, -1005));
  EXPECT_EQ(source.GetReceivedRotation(20, Hand::LEFT), glm::vec3(1064, -1063, -1065));
  EXPECT_EQ(source.GetReceivedPosition(20, Hand::LEFT), glm::vec3(120, 121, 122));  // kept

  frame.glove = GloveMod::GM_BothGloves;
  source.UpdateTrackingData(frame);  // neither hand
  EXPECT_EQ(source.GetReceivedRotation(0, Hand::RIGHT), glm::vec3(0));
  EXPECT_FALSE(source.withDisp);
  // Any value but LEFT reads the right hand; a bone outside 0..20 reads zero.
  EXPECT_EQ(source.GetReceivedRotation(0, static_cast<Hand>(5)), glm::vec3(0));
  EXPECT_EQ(source.GetReceivedRotation(21, Hand::LEFT), glm::vec3(0));
  EXPECT_EQ(source.GetReceivedPosition(-1, Hand::LEFT), glm::vec3(0));
}

TEST(RingBuff, GrowsAndHandsOutOnlyWithTwoStored) {
  KOVA::RingBuff<int> ring;
  ring.Init(4);
  int out = -1;
  EXPECT_TRUE(ring.WriteData(10));
  EXPECT_EQ(ring.Capacity, 4);
  EXPECT_FALSE(ring.ReadData(out));  // one element: nothing
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(ring.WriteData(11));
  EXPECT_EQ(ring.Capacity, 4);
  EXPECT_TRUE(ring.WriteData(12));  // two free slots: triples first
  EXPECT_EQ(ring.Capacity, 12);
  EXPECT_EQ(ring.DataEnd, 11);
  EXPECT_EQ(ring.SurplusCapacity(), 9);
  // Three elements are stored, so the read hands out the oldest and leaves two. The last one
  // always stays behind until another write joins it.
  EXPECT_TRUE(ring.ReadData(out));
  EXPECT_EQ(out, 10);
  EXPECT_EQ(ring.DataCount(), 2);
}

TEST(RingBuff, KeepsOrderAgainstAQueueModelAndRefusesWritesOnlyWhenFull) {
  KOVA::RingBuff<int> ring;
  ring.Init(4);
  std::deque<int> model;
  // The fixed seed makes each run take the same steps, so a failing step number can be reproduced.
  std::mt19937 random(7);
  int next = 0;
  int refused = 0;
  for (int step = 0; step < 20000; ++step) {
    // Mostly writes at first, so that the buffer wraps, grows while wrapped and fills up.
    const bool write = (random() % 100) < (step < 10000 ? 60u : 45u);
    if (write) {
      if (ring.WriteData(next)) {
        model.push_back(next);
      } else {
        ++refused;
        ASSERT_EQ(static_cast<int>(model.size()), ring.Capacity) << "refused while not full";
      }
      // The value advances after a refused write too, so a refused value that was stored anyway
      // would later break the order check.
      ++next;
    } else {
      int out = -1;
      const bool got = ring.ReadData(out);
      ASSERT_EQ(got, model.size() > 1) << "step " << step;
      if (got) {
        ASSERT_EQ(out, model.front()) << "step " << step;
        model.pop_front();
      }
    }
    ASSERT_EQ(ring.DataCount(), static_cast<int>(model.size()));
    ASSERT_EQ(ring.SurplusCapacity(), ring.Capacity - static_cast<int>(model.size()));
  }
  EXPECT_GE(ring.Capacity, KOVA::RingBuff<int>::MaxCapacity);
  EXPECT_GT(refused, 0);  // the run did reach a full buffer
  // A full buffer can still be read, and then written again.
  while (ring.WriteData(next)) model.push_back(next++);
  // The loop above stops at the first refused value and does not add it to the model. Reading one
  // element frees a slot, so that same value is accepted below.
  int out = -1;
  ASSERT_TRUE(ring.ReadData(out));
  EXPECT_EQ(out, model.front());
  model.pop_front();
  EXPECT_TRUE(ring.WriteData(next));
}

TEST(RingBuff, CleanEmptyCompactsARangeInOrder) {
  KOVA::RingBuff<int> ring;
  ring.Init(8);
  using S = KOVA::RingBuff<int>::ERingOffPositionStatue;
  ring.m_array = {1, 0, 2, 0, 0, 3, 4, 0};
  ring.m_IsEmpty = {S::EUse, S::EEmpty, S::EUse, S::EEmpty, S::EEmpty, S::EUse, S::EUse, S::EEmpty};
  // Both ends of the range take part: 2, 3 and 4 move from slots 2, 5 and 6 to slots 1, 2 and 3.
  // Slots 4 to 6 become zero and empty, while slots 0 and 7 keep their contents.
  ring.CleanEmpty(1, 6);
  EXPECT_EQ(ring.m_array, (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(ring.m_IsEmpty, (std::vector<S>{S::EUse, S::EUse, S::EUse, S::EUse, S::EEmpty,
                                            S::EEmpty, S::EEmpty, S::EEmpty}));
}

}  // namespace
