/*
 * Keeps the latest magnetic, energy, signal and online values for each sensor module in a list
 * guarded by one lock. init() adds the entries, Set() overwrites them from a device status, and
 * readers get copies, so they can use the values after the lock is released.
 */
#include "glove_sdk/status/sensor_infor.h"

#include <algorithm>

namespace KOVA {

void SensorInfor::SetInfor(uint32_t magneticValue, uint32_t energyValue, uint32_t signalValue,
                           int32_t online) {
  _magneticValue = magneticValue;
  _energyValue = energyValue;
  _signalValue = signalValue;
  _online = online;
}

void SensorInforS::init() {
  std::lock_guard lock(_lock);
  _Sensors.insert(_Sensors.end(), kModuleCount, SensorInfor{});
}

void SensorInforS::CleanData() {
  std::lock_guard lock(_lock);
  for (SensorInfor& s : _Sensors) s.SetInfor(0, 0, 0, 0);
}

void SensorInforS::Set(const SensorModulesOfDeviceStatus& statu) {
  std::lock_guard lock(_lock);
  // Bounded by both sides, so a list that is still empty makes Set() do nothing.
  const size_t n = std::min<size_t>(_Sensors.size(), KOVA_SENSOR_MODULE_COUNT);
  for (size_t i = 0; i < n; ++i) {
    const SensorModuleStatus& m = statu.sensorModuleStatus[i];
    _Sensors[i].SetInfor(m.magneticValue, m.energyValue, m.signalValue, m.online);
  }
}

SensorInfor SensorInforS::Get(int index) {
  std::lock_guard lock(_lock);
  // A bad index gets a default record, not an error.
  if (index < 0 || static_cast<size_t>(index) >= _Sensors.size()) return SensorInfor{};
  return _Sensors[static_cast<size_t>(index)];
}

std::array<SensorInfor, SensorInforS::kModuleCount> SensorInforS::GetAll() {
  std::array<SensorInfor, kModuleCount> all{};
  std::lock_guard lock(_lock);
  // Slots without a stored sensor keep their default value.
  std::copy_n(_Sensors.begin(), std::min<size_t>(_Sensors.size(), all.size()), all.begin());
  return all;
}

int SensorInforS::Count() {
  std::lock_guard lock(_lock);
  return static_cast<int>(_Sensors.size());
}

}  // namespace KOVA
