#pragma once
// Values of one sensor module as the menu shows them.

#include <cstdint>

namespace KOVA {

struct KOVASensorInfor {
  int32_t _magneticValue = 0;
  int32_t _energyValue = 0;  // battery charge, percent
  int32_t _signalValue = 0;

  int32_t MagneticValue() const { return _magneticValue; }
  void SetMagneticValue(int32_t v) { _magneticValue = v; }
  int32_t EnergyValue() const { return _energyValue; }
  void SetEnergyValue(int32_t v) { _energyValue = v; }
  int32_t SignalValue() const { return _signalValue; }
  void SetSignalValue(int32_t v) { _signalValue = v; }
};

}  // namespace KOVA
