/*
 * Passes glove status and availability between threads, each behind its own lock: a writer stores
 * a status and raises the change flag, and the reader polls isChange() and then takes the value.
 */
#include "glove_sdk/status/kova_status.h"

#include "glove_sdk/status/kova_data_tread.h"

namespace KOVA {

void Kova_status::WriteStatueData(GloveStatus statue) {
  std::lock_guard lock(_lock);
  status = statue;
  ischange = true;
}

bool Kova_status::isChange() {
  std::lock_guard lock(_lock);
  return ischange;
}

GloveStatus Kova_status::GetstatusData() {
  std::lock_guard lock(_lock);
  // Reading consumes the change; two writes before a read leave only the later status.
  ischange = false;
  return status;
}

bool Kova_Data_Tread::LeftGloveAvailable() {
  std::lock_guard lock(_lockerGloveAvailable);
  return isLeftGloveAvailable;
}

bool Kova_Data_Tread::RightGloveAvailable() {
  std::lock_guard lock(_lockerGloveAvailable);
  return isRightGloveAvailable;
}

void Kova_Data_Tread::SetGloveAvailable(bool leftGloveAvailable, bool rightGloveAvailable) {
  std::lock_guard lock(_lockerGloveAvailable);
  isLeftGloveAvailable = leftGloveAvailable;
  isRightGloveAvailable = rightGloveAvailable;
}

}  // namespace KOVA
