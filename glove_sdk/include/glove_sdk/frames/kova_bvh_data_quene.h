// Frame mailbox between the session worker and the engine thread, and the copy helpers of
// the frame record.
#pragma once

#include <deque>
#include <mutex>

#include "kova_glove.h"

namespace KOVA {

// A fresh frame record: glove GM_Unknown, time stamps 0, bUpdate 1, bWithDisp 1,
// frameIndex 1, dataCount 0, 160 zero floats.
GloveBVHData CreateBVHData();
// A copy of `paramData`; the float array is held inline, so the copy shares nothing.
GloveBVHData CreateBVHData(const GloveBVHData& paramData);
// Overwrites every field of `target` with those of `paramData` (deep copy, no allocation).
void SetValue(GloveBVHData& target, const GloveBVHData& paramData);

// Keeps, per hand, only the newest frame and whether it has been taken. The worker writes,
// the engine thread takes; each hand's slot and flag are touched only under that hand's
// lock, and every frame crosses the lock as a copy into fixed storage, so the frame path
// never allocates.
class Kova_BVHDataQuene {
 public:
  // Worker thread: stores a copy of `data` as the newest frame of its hand. A frame whose
  // `glove` is neither GM_LeftGlove nor GM_RightGlove is dropped.
  void WriteBvhData(const GloveBVHData& data);

  // Engine thread: copies the newest left frame into `bvhdata` (whether or not it is new)
  // and returns whether it had not been taken before.
  bool GetBvhtemLeft(GloveBVHData& bvhdata);
  // The same for the right hand.
  bool GetBvhtemRight(GloveBVHData& bvhdata);

 private:
  std::mutex _lockRight;                    // guards _BvhRight and IsRightUpdata
  std::mutex _lockLeft;                     // guards _BvhLeft and IsLeftUpdata
  std::deque<GloveBVHData> _queueBvh;       // declared with the class; never used
  std::deque<GloveBVHData> _countQueueBvh;  // declared with the class; never used
  GloveBVHData _BvhRight = CreateBVHData();
  GloveBVHData _BvhLeft = CreateBVHData();
  bool IsLeftUpdata = false;   // _BvhLeft holds a frame not yet taken (under _lockLeft)
  bool IsRightUpdata = false;  // _BvhRight holds a frame not yet taken (under _lockRight)
};

}  // namespace KOVA
