// The id list of the grasp judgements: ids kept inside the list, more moved to the heap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "interaction_sdk/message/kova_id_list.h"

namespace {

using Kova_Interaction_Core::Kova_Id_List;
using ::testing::ElementsAre;

TEST(IdList, KeepsEveryIdInOrderPastItsInlineRoom) {
  Kova_Id_List ids;
  std::vector<int32_t> expected;
  // Running five past kInline takes the list from its inline room onto the heap, and comparing
  // after each push shows the exact length at which an id is lost.
  for (int32_t i = 0; i < int32_t(Kova_Id_List::kInline) + 5; ++i) {
    ids.push_back(i * 3);
    expected.push_back(i * 3);
    ASSERT_TRUE(ids == expected) << "after " << i + 1 << " ids";
  }
  Kova_Id_List copy = ids;
  Kova_Id_List moved = std::move(copy);
  EXPECT_TRUE(moved == expected);
  // The list itself promises to be empty after a move; the standard asks no such thing of types in
  // general.
  EXPECT_TRUE(copy.empty());
  // Drops the third id, 6, so 0, 3, 6, 9 becomes 0, 3, 9 and the later ids must close the gap.
  moved.erase(moved.begin() + 2);
  expected.erase(expected.begin() + 2);
  EXPECT_TRUE(moved == expected);
  EXPECT_EQ(moved.size(), expected.size());
  EXPECT_EQ(moved.back(), expected.back());

  moved.clear();
  moved.push_back(7);
  Kova_Id_List small{1, 2};
  Kova_Id_List fromSmall = std::move(small);
  EXPECT_THAT(fromSmall, ElementsAre(1, 2));
  EXPECT_THAT(moved, ElementsAre(7));
  // Assignment must replace both old ids, leaving no stale 2 behind the 7.
  fromSmall = moved;
  EXPECT_THAT(fromSmall, ElementsAre(7));
}

TEST(IdCounts, CountsByIdInIdOrderLikeAMap) {
  Kova_Interaction_Core::Kova_Id_Counts counts;
  // Counting this way relies on a new id starting at zero.
  for (int32_t id : {7, 3, 7, 12, 3, 7}) ++counts[id];
  std::vector<std::pair<int32_t, int32_t>> seen(counts.begin(), counts.end());
  EXPECT_THAT(seen, ElementsAre(std::pair(3, 2), std::pair(7, 3), std::pair(12, 1)));
  EXPECT_EQ(counts.at(7), 3);
  EXPECT_EQ(counts.count(5), 0u);
  EXPECT_THROW(counts.at(5), std::out_of_range);
  counts.erase(counts.find(7));
  EXPECT_EQ(counts.find(7), counts.end());
  // Three ids less the erased 7 leaves two, so looking up the absent 5 must not have inserted it.
  EXPECT_EQ(counts.size(), 2u);
  counts.clear();
  EXPECT_TRUE(counts.empty());
}

}  // namespace
