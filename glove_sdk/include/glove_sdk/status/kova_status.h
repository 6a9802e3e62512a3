// Change-flagged cell carrying the last device status from the worker to the engine thread.
#pragma once

#include <mutex>

#include "kova_glove.h"

namespace KOVA {

// Both fields are read and written only under _lock: the worker writes, the engine thread
// reads and clears the flag.
class Kova_status {
 public:
  // Stores the status and raises the change flag.
  void WriteStatueData(GloveStatus statue);
  // Reads the change flag.
  bool isChange();
  // Returns the status and clears the change flag.
  GloveStatus GetstatusData();

 private:
  std::mutex _lock;
  GloveStatus status = GloveStatus::NoDongle;  // code 0 until the first write
  bool ischange = false;
};

}  // namespace KOVA
