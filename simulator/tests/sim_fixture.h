// Shared fixture of the simulator tests: a fresh simulator with a manual clock, and small
// helpers that read what the library hands out.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "kova_glove.h"
#include "kova_sim_control.h"
#include "sim_support.h"

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { kova_test::ResetSimulatorOnManualClock(); }
  void TearDown() override { kovaSim_Reset(); }

  // Reads frames until the library reports nothing new.
  static std::vector<GloveBVHData> DrainFrames() {
    std::vector<GloveBVHData> out;
    for (;;) {
      GloveBVHData f{};
      readBVHData(&f);
      if (f.bUpdate != 1) break;
      out.push_back(f);
    }
    return out;
  }
};

// Records every callback with the thread it came on.
struct CallbackRecorder {
  struct Entry {
    bool glove;
    int32_t hand;
    int32_t event;
    std::thread::id thread;
  };
  std::mutex mu;
  std::vector<Entry> entries;

  static void OnGlove(void* self, GloveMod mod, GloveEvent e) {
    auto* r = static_cast<CallbackRecorder*>(self);
    std::lock_guard<std::mutex> lk(r->mu);
    r->entries.push_back(
        {true, static_cast<int32_t>(mod), static_cast<int32_t>(e), std::this_thread::get_id()});
  }
  static void OnDongle(void* self, void*, DongleEvent e) {
    auto* r = static_cast<CallbackRecorder*>(self);
    std::lock_guard<std::mutex> lk(r->mu);
    r->entries.push_back({false, -1, static_cast<int32_t>(e), std::this_thread::get_id()});
  }
  void Register() {
    setGloveStateChangedHandle(this, &OnGlove);
    setDongleStateChangedHandle(this, &OnDongle);
  }
  std::vector<Entry> Take() {
    std::lock_guard<std::mutex> lk(mu);
    std::vector<Entry> out;
    out.swap(entries);
    return out;
  }
};
