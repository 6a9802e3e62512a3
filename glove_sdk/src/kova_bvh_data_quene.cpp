/*
 * Passes glove frames from a writer to readers through one slot per hand. Locks are separate, so
 * work on the left slot does not block the right, and an unread frame is overwritten by the next.
 */
#include "glove_sdk/kova_bvh_data_quene.h"

#include <cstring>

namespace KOVA {

GloveBVHData CreateBVHData() {
  GloveBVHData d;
  // Clearing the whole struct first leaves the fields not assigned below at zero.
  std::memset(&d, 0, sizeof(d));
  d.glove = GloveMod::GM_Unknown;
  d.bUpdate = 1;
  d.bWithDisp = 1;
  d.frameIndex = 1;
  d.dataCount = 0;
  return d;
}

GloveBVHData CreateBVHData(const GloveBVHData& paramData) {
  GloveBVHData d;
  std::memcpy(&d, &paramData, sizeof(d));
  return d;
}

void SetValue(GloveBVHData& target, const GloveBVHData& paramData) {
  if (&target != &paramData) std::memcpy(&target, &paramData, sizeof(target));
}

void Kova_BVHDataQuene::WriteBvhData(const GloveBVHData& data) {
  if (data.glove == GloveMod::GM_LeftGlove) {
    std::lock_guard lock(_lockLeft);
    SetValue(_BvhLeft, data);
    IsLeftUpdata = true;
  } else if (data.glove == GloveMod::GM_RightGlove) {
    std::lock_guard lock(_lockRight);
    SetValue(_BvhRight, data);
    IsRightUpdata = true;
  }
}

bool Kova_BVHDataQuene::GetBvhtemLeft(GloveBVHData& bvhdata) {
  std::lock_guard lock(_lockLeft);
  // The caller's frame is overwritten even when the result is false; false means this slot was not
  // written since the last take.
  SetValue(bvhdata, _BvhLeft);
  const bool wasNew = IsLeftUpdata;
  IsLeftUpdata = false;
  return wasNew;
}

bool Kova_BVHDataQuene::GetBvhtemRight(GloveBVHData& bvhdata) {
  std::lock_guard lock(_lockRight);
  SetValue(bvhdata, _BvhRight);
  const bool wasNew = IsRightUpdata;
  IsRightUpdata = false;
  return wasNew;
}

}  // namespace KOVA
