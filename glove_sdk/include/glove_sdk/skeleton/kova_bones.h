#pragma once
// Bone naming of rigged hand models and binding of a model's bones by name.
//
// A bone node is named prefix + side + bone name, e.g. "Human_LeftHandIndex2" is slot 7 of the
// left hand with the prefix "Human_". Slots follow the Bones order of the glove frames.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/transform.h"
#include "kova_glove.h"

namespace KOVA {

// The 21 bone transforms of one hand, in Bones order; empty handles for missing bones.
using KOVA_HandBoneArray = std::array<engine::Ref<engine::Transform>, KOVA_GLOVE_BONE_COUNT>;

class KOVA_Bones {
 public:
  KOVA_Bones() = delete;

  enum class LeftBonesIndex : int32_t {
    LeftForeArm = 0,
    LeftHand,
    LeftHandThumb1,
    LeftHandThumb2,
    LeftHandThumb3,
    LeftInHandIndex,
    LeftHandIndex1,
    LeftHandIndex2,
    LeftHandIndex3,
    LeftInHandMiddle,
    LeftHandMiddle1,
    LeftHandMiddle2,
    LeftHandMiddle3,
    LeftInHandRing,
    LeftHandRing1,
    LeftHandRing2,
    LeftHandRing3,
    LeftInHandPinky,
    LeftHandPinky1,
    LeftHandPinky2,
    LeftHandPinky3,
    NumOfLeftBones
  };

  enum class RightBonesIndex : int32_t {
    RightForeArm = 0,
    RightHand,
    RightHandThumb1,
    RightHandThumb2,
    RightHandThumb3,
    RightInHandIndex,
    RightHandIndex1,
    RightHandIndex2,
    RightHandIndex3,
    RightInHandMiddle,
    RightHandMiddle1,
    RightHandMiddle2,
    RightHandMiddle3,
    RightInHandRing,
    RightHandRing1,
    RightHandRing2,
    RightHandRing3,
    RightInHandPinky,
    RightHandPinky1,
    RightHandPinky2,
    RightHandPinky3,
    NumOfRightBones
  };

  // Fills `bones` from the tree under `root` (every node visited, depth first, last child
  // first): a node whose name starts with `prefix` and whose rest names a bone of `handType`
  // goes into that bone's slot; a later match for the same slot wins. Slots without a match keep
  // their content. Returns the number of matches; 0 with an error log line when root is missing.
  // Matches for slots beyond the end of `bones` are skipped.
  static int Bind(engine::Transform* root, std::span<engine::Ref<engine::Transform>> bones,
                  std::string_view prefix, Hand handType);

  // The enumeration member name for 0..21; an empty string for any other id.
  static std::string GetLeftBoneName(int id);
  static std::string GetRightBoneName(int id);
  // The bone value 0..20 whose name for that side equals `name` exactly; -1 when none matches
  // or the side is neither LEFT nor RIGHT.
  static int GetBoneIndex(std::string_view name, Hand type);
};

}  // namespace KOVA
