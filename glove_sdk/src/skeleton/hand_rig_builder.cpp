#include "glove_sdk/skeleton/hand_rig_builder.h"

#include <glm/vec3.hpp>

#include "glove_sdk/skeleton/kova_bones.h"

namespace KOVA {
namespace {

// One bone of a left hand: parent slot, offset from the parent in the parent's frame (metres)
// and rest yaw (degrees). The right hand mirrors X and the yaw.
struct BoneShape {
  int parent;
  glm::vec3 offset;
  float restYaw;
};

// Adult hand: palm about 9 cm from the wrist to the middle finger's knuckle, fingers 6 to 9 cm,
// the thumb's root low on the palm side towards the wrist.
constexpr BoneShape kShape[KOVA_GLOVE_BONE_COUNT] = {
    {-1, {0, 0, 0}, 0},                    // ForeArm: the elbow, at the root
    {0, {0, 0, 0}, 0},                     // Hand: the wrist (z set from forearmLength)
    {1, {0.022f, -0.012f, 0.025f}, 35},    // HandThumb1: thumb root (carpometacarpal)
    {2, {0, 0, 0.040f}, 0},                // HandThumb2: thumb knuckle
    {3, {0, 0, 0.032f}, 0},                // HandThumb3: thumb's last joint
    {1, {0.020f, 0, 0.020f}, 6},           // InHandIndex: metacarpal
    {5, {0, 0, 0.068f}, 0},                // HandIndex1: knuckle
    {6, {0, 0, 0.040f}, 0},                // HandIndex2
    {7, {0, 0, 0.025f}, 0},                // HandIndex3
    {1, {0, 0, 0.022f}, 0},                // InHandMiddle
    {9, {0, 0, 0.066f}, 0},                // HandMiddle1
    {10, {0, 0, 0.045f}, 0},               // HandMiddle2
    {11, {0, 0, 0.028f}, 0},               // HandMiddle3
    {1, {-0.018f, 0, 0.020f}, -5},         // InHandRing
    {13, {0, 0, 0.062f}, 0},               // HandRing1
    {14, {0, 0, 0.042f}, 0},               // HandRing2
    {15, {0, 0, 0.026f}, 0},               // HandRing3
    {1, {-0.034f, -0.003f, 0.018f}, -10},  // InHandPinky
    {17, {0, 0, 0.056f}, 0},               // HandPinky1
    {18, {0, 0, 0.032f}, 0},               // HandPinky2
    {19, {0, 0, 0.019f}, 0},               // HandPinky3
};

// Tip ends: parent slot and distal segment length (metres), thumb to little finger.
struct TipShape {
  int parent;
  const char* name;
  float length;
};
constexpr TipShape kTips[5] = {{4, "HandThumb4", 0.027f},
                               {8, "HandIndex4", 0.021f},
                               {12, "HandMiddle4", 0.022f},
                               {16, "HandRing4", 0.021f},
                               {20, "HandPinky4", 0.019f}};

const char* SideName(Hand side) {
  return side == Hand::RIGHT ? "Right" : "Left";
}

}  // namespace

std::string HandRigBoneName(Hand side, Bones bone, std::string_view prefix) {
  const int i = static_cast<int>(bone);
  if (i < 0 || i >= KOVA_GLOVE_BONE_COUNT) return "";
  // The names binding looks for, so a built rig always binds.
  return std::string(prefix) +
         (side == Hand::RIGHT ? KOVA_Bones::GetRightBoneName(i) : KOVA_Bones::GetLeftBoneName(i));
}

std::array<engine::Ref<engine::Transform>, 25> HandRig::FitJoints() const {
  using B = Bones;
  auto b = [this](B id) { return bones[static_cast<size_t>(id)]; };
  return {b(B::Hand),         b(B::HandThumb1),  b(B::HandThumb2),  b(B::HandThumb3),  tips[0],
          b(B::InHandIndex),  b(B::HandIndex1),  b(B::HandIndex2),  b(B::HandIndex3),  tips[1],
          b(B::InHandMiddle), b(B::HandMiddle1), b(B::HandMiddle2), b(B::HandMiddle3), tips[2],
          b(B::InHandRing),   b(B::HandRing1),   b(B::HandRing2),   b(B::HandRing3),   tips[3],
          b(B::InHandPinky),  b(B::HandPinky1),  b(B::HandPinky2),  b(B::HandPinky3),  tips[4]};
}

HandRig BuildHandRig(engine::World& world, Hand side, const HandRigOptions& options) {
  const float mirror = side == Hand::RIGHT ? -1.0f : 1.0f;
  const float s = options.scale;
  HandRig rig;
  engine::GameObject& root = world.CreateObject(
      options.rootName.empty() ? std::string(SideName(side)) + "HandRig" : options.rootName,
      options.parent);
  rig.root = root;

  for (int i = 0; i < KOVA_GLOVE_BONE_COUNT; ++i) {
    const BoneShape& shape = kShape[i];
    engine::Transform* parent =
        shape.parent < 0 ? &root.transform() : rig.bones[static_cast<size_t>(shape.parent)].get();
    engine::GameObject& node =
        world.CreateObject(HandRigBoneName(side, static_cast<Bones>(i), options.prefix), parent);
    glm::vec3 offset = shape.offset * s;
    offset.x *= mirror;
    if (i == static_cast<int>(Bones::Hand)) offset = {0, 0, options.forearmLength};
    node.transform().SetLocalPosition(offset);
    node.transform().SetLocalEulerAngles({0, mirror * shape.restYaw, 0});
    rig.bones[static_cast<size_t>(i)] = node.transform();
  }
  for (size_t f = 0; f < 5; ++f) {
    engine::GameObject& tip =
        world.CreateObject(options.prefix + SideName(side) + kTips[f].name,
                           rig.bones[static_cast<size_t>(kTips[f].parent)].get());
    tip.transform().SetLocalPosition({0, 0, kTips[f].length * s});
    rig.tips[f] = tip.transform();
  }
  if (options.addController) {
    engine::GameObject& controller = world.CreateObject(
        options.controllerName.empty() ? std::string(SideName(side)) + "Controller"
                                       : options.controllerName,
        &root.transform());
    const engine::Transform& hand = *rig.bone(Bones::Hand);
    controller.transform().SetPositionAndRotation(hand.position(), hand.rotation());
    rig.controller = controller;
  }
  return rig;
}

}  // namespace KOVA
