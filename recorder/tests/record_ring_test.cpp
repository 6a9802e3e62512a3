/*
 * Checks a small ring from both ends: what a push does when the ring is full, with and without
 * waiting, and how the writer's Peek and Release make room while keeping the order.
 */
#include "record_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using kova_rec::RecordRing;
using kova_rec::RecordSlot;

RecordSlot Slot(int32_t key) {
  RecordSlot s;
  s.key = key;
  return s;
}

TEST(RecordRing, AFullRingDropsAndCountsUntilTheWriterMakesRoom) {
  RecordRing ring(4);
  for (int i = 0; i < 4; ++i) {
    RecordSlot s = Slot(i);
    EXPECT_NE(ring.Push(s, false), RecordRing::Pushed::kDropped);
  }
  RecordSlot extra = Slot(99);
  // The slot owns this string, and a dropped push must free it and clear the pointer.
  extra.big = new std::string("freed when dropped");
  EXPECT_EQ(ring.Push(extra, false), RecordRing::Pushed::kDropped);
  EXPECT_EQ(extra.big, nullptr);
  EXPECT_EQ(ring.dropped(), 1u);

  std::vector<const RecordSlot*> batch;
  ASSERT_EQ(ring.Peek(batch, 2), 2u);
  EXPECT_EQ(batch[0]->key, 0);
  EXPECT_EQ(batch[1]->key, 1);
  EXPECT_LT(batch[0]->seq, batch[1]->seq);
  ring.Release(2);
  RecordSlot later = Slot(4);
  EXPECT_NE(ring.Push(later, false), RecordRing::Pushed::kDropped);
  // Keys 2 and 3 were left after the release, so with key 4 there are three.
  ASSERT_EQ(ring.Peek(batch, 10), 3u);
  EXPECT_EQ(batch[2]->key, 4);
}

TEST(RecordRing, AWaitingPushIsStoredOnceTheWriterReleases) {
  RecordRing ring(2);
  for (int i = 0; i < 2; ++i) {
    RecordSlot s = Slot(i);
    ring.Push(s, true);
  }
  std::atomic<bool> stored{false};
  std::thread producer([&] {
    RecordSlot s = Slot(2);
    ring.Push(s, true);
    stored = true;
  });
  std::vector<const RecordSlot*> batch;
  ring.Peek(batch, 1);
  // Holds whether or not the producer has started yet: both slots stay taken until Release, since
  // Peek frees nothing.
  EXPECT_FALSE(stored.load());
  ring.Release(1);
  producer.join();
  EXPECT_TRUE(stored.load());
  EXPECT_EQ(ring.dropped(), 0u);
  ASSERT_EQ(ring.Peek(batch, 10), 2u);
  EXPECT_EQ(batch[1]->key, 2);
}

}  // namespace
