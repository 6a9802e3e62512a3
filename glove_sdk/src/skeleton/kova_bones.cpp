/*
 * Translates between bone numbers and node names, and fills bone slots from a transform tree. The
 * lookups share one table in bone order, so the names returned for ids 0 to 20 are the ones
 * GetBoneIndex recognises for the same side. Bind strips the prefix from each node name and lets
 * GetBoneIndex choose the slot.
 */
#include "glove_sdk/skeleton/kova_bones.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"

namespace KOVA {
namespace {

// Bone names after the side, in Bones order, then the count's own name.
constexpr std::array<std::string_view, 21> kBoneNames = {
    "ForeArm",     "Hand",       "HandThumb1", "HandThumb2",   "HandThumb3",  "InHandIndex",
    "HandIndex1",  "HandIndex2", "HandIndex3", "InHandMiddle", "HandMiddle1", "HandMiddle2",
    "HandMiddle3", "InHandRing", "HandRing1",  "HandRing2",    "HandRing3",   "InHandPinky",
    "HandPinky1",  "HandPinky2", "HandPinky3"};

// Id 1 on the left gives "LeftHand"; 21, one past the table, gives the count name, and other ids
// outside the table give an empty string.
std::string SideName(std::string_view side, std::string_view countName, int id) {
  if (id >= 0 && id < static_cast<int>(kBoneNames.size())) {
    return std::string(side) + std::string(kBoneNames[static_cast<size_t>(id)]);
  }
  if (id == static_cast<int>(kBoneNames.size())) return std::string(countName);
  return {};
}

}  // namespace

std::string KOVA_Bones::GetLeftBoneName(int id) {
  return SideName("Left", "NumOfLeftBones", id);
}

std::string KOVA_Bones::GetRightBoneName(int id) {
  return SideName("Right", "NumOfRightBones", id);
}

int KOVA_Bones::GetBoneIndex(std::string_view name, Hand type) {
  std::string_view side;
  if (type == Hand::LEFT) {
    side = "Left";
  } else if (type == Hand::RIGHT) {
    side = "Right";
  } else {
    return -1;
  }
  if (!name.starts_with(side)) return -1;
  // What follows the side must equal a table entry in full: "LeftHandIndex2" gives 7, but
  // "LeftHandIndex4" gives -1.
  const std::string_view rest = name.substr(side.size());
  for (size_t i = 0; i < kBoneNames.size(); ++i) {
    if (kBoneNames[i] == rest) return static_cast<int>(i);
  }
  return -1;
}

// Visits children of unmatched nodes too, so bones may sit at any depth. If two nodes carry the
// same bone name, the one visited later takes the slot and both are counted; slots without a match
// keep their content.
int KOVA_Bones::Bind(engine::Transform* root, std::span<engine::Ref<engine::Transform>> bones,
                     std::string_view prefix, Hand handType) {
  if (root == nullptr) {
    engine::Log::Error("[KOVA_Helper] Root is null, bind failed.");
    return 0;
  }
  int count = 0;
  std::vector<engine::Transform*> stack{root};
  while (!stack.empty()) {
    engine::Transform* node = stack.back();
    stack.pop_back();
    const std::string& name = node->gameObject().name();
    if (name.starts_with(prefix)) {
      const std::string_view rest = std::string_view(name).substr(prefix.size());
      const int index = GetBoneIndex(rest, handType);
      if (index >= 0 && static_cast<size_t>(index) < bones.size()) {
        bones[static_cast<size_t>(index)] = node;
        ++count;
      }
    }
    for (int i = 0; i < node->childCount(); ++i) stack.push_back(node->GetChild(i));
  }
  return count;
}

}  // namespace KOVA
