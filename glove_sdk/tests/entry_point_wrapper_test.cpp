// A layer between the facade and the library (a recording): told every entry point as it is
// bound, its function is the one the facade calls, and clearing it calls the library again.
#include <gmock/gmock.h>

#include <atomic>
#include <set>
#include <string>

#include "session_fixture.h"

namespace session_test {
namespace {

using KOVA::KOVA_Device;

std::set<std::string> g_wrapped;
std::atomic<int> g_statusReads{0};
PFN_readDeviceStatus g_libraryRead = nullptr;

void CountedRead(KOVAGloveStatus* status) {
  ++g_statusReads;
  g_libraryRead(status);
}

void* Wrap(const char* name, void* libraryFunction) {
  g_wrapped.insert(name);
  if (std::string(name) != "readDeviceStatus") return libraryFunction;
  g_libraryRead = reinterpret_cast<PFN_readDeviceStatus>(libraryFunction);
  return reinterpret_cast<void*>(&CountedRead);
}

class EntryPointWrapperTest : public SessionTest {
 protected:
  void TearDown() override {
    KOVA_Device::SetEntryPointWrapper(nullptr);
    SessionTest::TearDown();
  }
};

TEST_F(EntryPointWrapperTest, TheWrappersFunctionIsCalledUntilItIsCleared) {
  KOVA_Device::StartKOVADongle();
  KOVA_Device::ReadDeviceStatus();  // bound before the wrapper: bound again once it is set
  g_wrapped.clear();
  g_statusReads = 0;
  KOVA_Device::SetEntryPointWrapper(&Wrap);
  kovaSim_SetDeviceStatus(3);
  EXPECT_EQ(KOVA_Device::ReadDeviceStatus(), KOVAGloveStatus::DV_RightGloveAvailable);
  EXPECT_TRUE(KOVA_Device::IsDongleAvailable());
  EXPECT_EQ(g_statusReads.load(), 1);
  EXPECT_THAT(g_wrapped, ::testing::UnorderedElementsAre("readDeviceStatus", "isDongleAvailable"));

  KOVA_Device::SetEntryPointWrapper(nullptr);
  EXPECT_EQ(KOVA_Device::ReadDeviceStatus(), KOVAGloveStatus::DV_RightGloveAvailable);
  EXPECT_EQ(g_statusReads.load(), 1);
}

}  // namespace
}  // namespace session_test
