// The scripted table run allocates nothing on the engine thread in its frames, once each freshly
// loaded table has had its first second: every interaction, the ray and the gestures included.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "allocation_counter.h"
#include "app/scenarios/table_scenario.h"
#include "calibration_test_support.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/message/kova_interaction_message.h"

namespace {

class TableAllocations : public ::testing::Test {
 protected:
  void SetUp() override {
    calibration_test::ResetSession();
    folder_ = calibration_test::UseFreshDataFolder("table_allocations_");
  }
  void TearDown() override {
    Kova_Interaction_Core::Kova_Interaction_Message::ResetForTests();
    Kova_Interaction_Core::Kova_Interaction_Object_Manager::ResetForTests();
    calibration_test::EndSession(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(TableAllocations, NoFrameAllocatesAfterTheFirstSecondOfEachTable) {
  kova_app::TableScenarioOptions options;
  options.traceFile = (folder_ / "trace.jsonl").string();
  double loadedAt = -1e9;
  long long atStart = 0;
  double frameTime = 0;
  engine::ObjectId table{};
  long long counted = 0, frames = 0;
  std::map<double, long long> allocating;  // frame time -> allocations, for the message
  options.onFrameStart = [&](const engine::World& w) {
    frameTime = w.time().sinceStart();
    atStart = kova_bench::t_allocations;
  };
  options.onFrame = [&](const engine::World&, const kova_app::TableScene& built) {
    const long long n = kova_bench::t_allocations - atStart;
    if (!(built.interaction.id() == table)) {  // a table was built at the end of this frame
      table = built.interaction.id();
      loadedAt = frameTime;
      return;
    }
    if (frameTime - loadedAt < 1.0) return;
    ++frames;
    counted += n;
    if (n > 0 && allocating.size() < 20) allocating[frameTime] = n;
  };
  std::ostringstream out, err;
  ASSERT_EQ(kova_app::RunTableScenario(options, out, err), 0) << out.str() << err.str();
  EXPECT_GT(frames, 1000);
  std::ostringstream where;
  for (const auto& [t, n] : allocating) where << " " << n << " at " << t << " s;";
  EXPECT_EQ(counted, 0) << "over " << frames << " frames:" << where.str();
}

}  // namespace
