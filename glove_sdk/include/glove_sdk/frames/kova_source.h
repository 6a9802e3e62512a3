// Per-hand bone positions and Euler rotations in scene axes, converted from glove frames.
#pragma once

#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "kova_glove.h"

namespace KOVA {

// Engine thread only. Filled by the session manager from the newest frame of each hand,
// read by the hand-pose components by bone index.
class KOVA_Source {
 public:
  static constexpr int kBoneCount = static_cast<int>(Bones::NumOfKOVABones);
  using BoneArray = std::array<glm::vec3, kBoneCount>;

  BoneArray L_BonePos{};   // left bone positions (m), indexed by Bones
  BoneArray R_BonePos{};   // right bone positions (m)
  BoneArray L_BoneRot{};   // left bone Euler angles (degrees), scene axes
  BoneArray R_BoneRot{};   // right bone Euler angles (degrees), scene axes
  std::string AvatarName;  // kept for scene data; never read
  bool withDisp = false;   // the last frame carried bone positions

  // Converts one frame into the arrays of its hand; a frame for neither hand does nothing.
  // Rotation triples (a, b, c) become (b, -a, -c); positions are taken unchanged and only
  // when the frame carries them.
  void UpdateTrackingData(const GloveBVHData& gloveData);

  // The stored rotation of a bone: left arrays for LEFT, right arrays for any other value.
  // A bone index outside 0..20 reads as zero.
  glm::vec3 GetReceivedRotation(int boneIndex, Hand handType) const;
  glm::vec3 GetReceivedPosition(int boneIndex, Hand handType) const;
};

}  // namespace KOVA
