// A locked pair of glove availability flags.
#pragma once

#include <mutex>

namespace KOVA {

class Kova_Data_Tread {
 public:
  bool LeftGloveAvailable();
  bool RightGloveAvailable();
  // Sets both flags at once, so a reader never sees one old and one new value.
  void SetGloveAvailable(bool leftGloveAvailable, bool rightGloveAvailable);

 private:
  std::mutex _lockerGloveAvailable;  // guards both flags
  bool isLeftGloveAvailable = false;
  bool isRightGloveAvailable = false;
};

}  // namespace KOVA
