// The finger map of the pinch states: one value per finger type, kept inside itself, as a map
// keeps them.
#include <gtest/gtest.h>

#include "interaction_sdk/states/hand/kova_finger_slots.h"

namespace {

using Kova_Interaction_Core::Kova_Finger_Slots;
using F = Kova_Interaction_Core::Kova_Glove_Interaction_Finger_Type;

// A single container runs through the whole test, so each expected size and value depends on the
// writes before it.
TEST(FingerSlots, HoldsEachFingerOnceLikeAMap) {
  Kova_Finger_Slots<int> slots;
  EXPECT_TRUE(slots.try_emplace(F::EThumb, 1));
  EXPECT_FALSE(slots.try_emplace(F::EThumb, 2)) << "a present key keeps its value";
  EXPECT_TRUE(slots.try_emplace(F::EPinky, 5));
  // ENone is stored as a key like the others, so thumb, pinky and ENone together give the size of
  // 3.
  EXPECT_TRUE(slots.try_emplace(F::ENone, 9));
  EXPECT_EQ(slots.size(), 3u);
  ASSERT_NE(slots.find(F::EThumb), slots.end());
  EXPECT_EQ(slots.find(F::EThumb)->second, 1);
  EXPECT_EQ(slots.find(F::EPinky)->first, F::EPinky);
  EXPECT_EQ(slots.find(F::EIndex), slots.end());
  EXPECT_FALSE(slots.contains(F::EMiddle));
  // The middle finger is still absent here, so this write also inserts it and the size goes from 3
  // to 4.
  slots[F::EMiddle] = 3;
  EXPECT_TRUE(slots.contains(F::EMiddle));
  EXPECT_EQ(slots.size(), 4u);
  slots[F::EMiddle] += 1;
  EXPECT_EQ(slots.find(F::EMiddle)->second, 4);
  EXPECT_EQ(slots.size(), 4u) << "a second write to a key adds nothing";
  slots.clear();
  EXPECT_TRUE(slots.empty());
  EXPECT_FALSE(slots.contains(F::EThumb));
  // The thumb held 1 before the clear; success here shows its occupancy was reset too.
  EXPECT_TRUE(slots.try_emplace(F::EThumb, 7));
  EXPECT_EQ(slots.find(F::EThumb)->second, 7) << "a cleared slot takes a new value";
}

}  // namespace
