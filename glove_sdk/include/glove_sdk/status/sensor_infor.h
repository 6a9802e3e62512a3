// Latest values of the 16 sensor modules: 0..5 right glove (hand, thumb, index, middle, ring,
// pinky), 6..11 left glove in the same order, 12..15 vibrators 1..4.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "kova_glove.h"

namespace KOVA {

struct SensorInfor {
  uint32_t _magneticValue = 0;
  uint32_t _energyValue = 0;  // battery charge, percent
  uint32_t _signalValue = 0;
  int32_t _online = 0;  // 1 when the module is present

  void SetInfor(uint32_t magneticValue, uint32_t energyValue, uint32_t signalValue, int32_t online);
};

// One lock for the whole table: Set (worker), CleanData (library callback thread, on dongle
// removal) and Get (engine thread) never interleave.
class SensorInforS {
 public:
  static constexpr int kModuleCount = KOVA_SENSOR_MODULE_COUNT;

  // Appends 16 zeroed entries.
  void init();
  // Zeroes all four values of every entry.
  void CleanData();
  // Copies module i of the record into entry i, for every module the record carries.
  void Set(const SensorModulesOfDeviceStatus& statu);
  // A snapshot of entry `index`; an index outside the table gives a zeroed entry.
  SensorInfor Get(int index);
  // A snapshot of the whole table, all from one worker read (entries Get would give).
  std::array<SensorInfor, kModuleCount> GetAll();
  // Entries in the table (16 after init()).
  int Count();

 private:
  std::mutex _lock;
  std::vector<SensorInfor> _Sensors;  // under _lock
};

}  // namespace KOVA
