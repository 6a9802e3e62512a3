/*
 * Holds the latest frame of each hand in a slot with its own lock and new-data flag. A write
 * replaces the slot, and a take copies it out and clears the flag, so a slow reader gets the
 * newest frame and no backlog.
 */
#include "glove_sdk/frames/kova_bvh_data_quene.h"

#include <cstring>

namespace KOVA {

GloveBVHData CreateBVHData() {
  GloveBVHData d;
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
  // memcpy must not be given overlapping ranges, hence the self-copy test.
  if (&target != &paramData) std::memcpy(&target, &paramData, sizeof(target));
}

namespace {
// The take of one hand's slot: a copy out whether or not it is new, then the flag cleared.
bool TakeSlot(std::mutex& lock, const GloveBVHData& slot, bool& isNew, GloveBVHData& out) {
  std::lock_guard guard(lock);
  SetValue(out, slot);
  // Reading and clearing the flag under the writer's lock keeps a frame written in between from
  // losing its mark.
  const bool wasNew = isNew;
  isNew = false;
  return wasNew;
}
}  // namespace

void Kova_BVHDataQuene::WriteBvhData(const GloveBVHData& data) {
  // A frame whose glove is neither left nor right is dropped, leaving both slots unchanged.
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
  return TakeSlot(_lockLeft, _BvhLeft, IsLeftUpdata, bvhdata);
}

bool Kova_BVHDataQuene::GetBvhtemRight(GloveBVHData& bvhdata) {
  return TakeSlot(_lockRight, _BvhRight, IsRightUpdata, bvhdata);
}

}  // namespace KOVA
