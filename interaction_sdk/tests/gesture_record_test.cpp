/*
 * Checks the gesture history by itself and inside the recogniser: a record keeps five states in
 * order of arrival, and emptying it leaves its latest state readable. A recogniser built without a
 * state machine still records ENone on update.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "interaction_sdk/gestures/kova_glove_gesture_recognition.h"

namespace {

using namespace Kova_Interaction_Core;
using G = Kova_Glove_Gesture_Recognition_State;
using ::testing::ElementsAre;

TEST(GestureRecord, KeepsTheLastFiveAndCleanLeavesTheLatestState) {
  Kova_Glove_Gesture_Recognition_Record record;
  // Six go in, so EOk drops out, while EFist is kept twice: repeats are not merged.
  for (G g : {G::EOk, G::EFist, G::EIndexPoint, G::EHandPlane, G::ENone, G::EFist}) {
    record.RecordGesture(g);
  }
  EXPECT_THAT(record.GetRecord(),
              ElementsAre(G::EFist, G::EIndexPoint, G::EHandPlane, G::ENone, G::EFist));
  EXPECT_FALSE(record.IsHaveGesture(G::EOk)) << "the oldest went";
  record.RecordClean();
  EXPECT_TRUE(record.GetRecord().empty());
  EXPECT_EQ(record.mState, G::EFist);
}

TEST(GestureRecognition, WithoutAStateMachineEverythingIsNone) {
  Kova_Glove_Gesture_Recognition recognition(nullptr);
  recognition.Update(0.02f);
  EXPECT_EQ(recognition.GetRecognitionState(), G::ENone);
  EXPECT_FALSE(recognition.IsHandFist());
  EXPECT_THAT(recognition.mRecord.GetRecord(), ElementsAre(G::ENone));
}

}  // namespace
