// The scripted driver keeps the session worker in lock-step without ever waiting for the
// worker's own time-out: each engine frame asks for one cycle and gets it, however long the
// frame itself takes.
#include <gtest/gtest.h>

#include "glove_sdk/session/kova_manager_thread.h"
#include "table_test_support.h"

namespace table_test {
namespace {

TEST_F(TableSceneTest, ScriptedFramesRunOneWorkerCycleEachAndNeverWaitForItsTimeOut) {
  KOVA::KOVA_Manager_Thread& manager = *KOVA::KOVA_Manager_Thread::Existing();
  // A hand at work, so that the frames carry glove data and contacts.
  player().Play(Side::kLeft, puppeteer().TipPinch(Side::kLeft, stage->TargetOf(kova_app::kCube4)));
  const uint64_t timedOut = manager.WorkerTimedOutWaits();
  const uint64_t cycles = manager.WorkerCycles();
  for (int i = 0; i < 200; ++i) driver->Frame();
  EXPECT_EQ(manager.WorkerTimedOutWaits(), timedOut);
  EXPECT_EQ(manager.MissedWorkerWakes(), 0u);
  // One cycle per engine frame, no more: the worker polls nothing on its own.
  EXPECT_EQ(manager.WorkerCycles() - cycles, 200u);
}

}  // namespace
}  // namespace table_test
