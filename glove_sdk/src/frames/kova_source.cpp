/*
 * Unpacks a glove frame into bone arrays for the hand it names, which the getters then read by
 * index.
 */
#include "glove_sdk/frames/kova_source.h"

namespace KOVA {

void KOVA_Source::UpdateTrackingData(const GloveBVHData& gloveData) {
  BoneArray* pos = nullptr;
  BoneArray* rot = nullptr;
  if (gloveData.glove == GloveMod::GM_RightGlove) {
    pos = &R_BonePos;
    rot = &R_BoneRot;
  } else if (gloveData.glove == GloveMod::GM_LeftGlove) {
    pos = &L_BonePos;
    rot = &L_BoneRot;
  } else {
    return;
  }
  withDisp = gloveData.bWithDisp == 1;
  const float* d = gloveData.data;
  for (int i = 0; i < kBoneCount; ++i) {
    // With displacement a bone takes six floats, position then rotation: bone 2 has its rotation
    // at 15 to 17. Without it, rotations are packed by three after the first three floats, so bone
    // 2 starts at 9. Raw (10, 20, 30) becomes (20, -10, -30).
    const int k = withDisp ? 3 + 6 * i : 3 + 3 * i;
    (*rot)[i] = glm::vec3(d[k + 1], -d[k], -d[k + 2]);
    if (withDisp) (*pos)[i] = glm::vec3(d[6 * i], d[6 * i + 1], d[6 * i + 2]);
  }
}

glm::vec3 KOVA_Source::GetReceivedRotation(int boneIndex, Hand handType) const {
  if (boneIndex < 0 || boneIndex >= kBoneCount) return glm::vec3(0.0f);
  return handType == Hand::LEFT ? L_BoneRot[boneIndex] : R_BoneRot[boneIndex];
}

glm::vec3 KOVA_Source::GetReceivedPosition(int boneIndex, Hand handType) const {
  if (boneIndex < 0 || boneIndex >= kBoneCount) return glm::vec3(0.0f);
  return handType == Hand::LEFT ? L_BonePos[boneIndex] : R_BonePos[boneIndex];
}

}  // namespace KOVA
