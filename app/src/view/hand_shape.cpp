/*
 * Turns the bone transforms of a hand rig into capsules, balls and a slab in the caller's draw
 * list. Bones go through one filter that makes a missing or inactive transform null, so an
 * incomplete rig loses single pieces rather than the whole hand. The wrist is the exception:
 * without it nothing is drawn, since the palm slab takes its direction from it.
 */
#include "hand_shape.h"

#include <array>
#include <vector>

#include "engine/game_object.h"

namespace kova_app {

namespace {

using KOVA::Bones;

// Radii in metres at the first, second and third bone of a finger; a palm this thick.
constexpr float kFingerRadius[3] = {0.0095f, 0.0085f, 0.0075f};
constexpr float kThumbRadius[3] = {0.0125f, 0.0105f, 0.0090f};
constexpr float kPalmThickness = 0.024f;

const engine::Transform* Live(const engine::Transform* t) {
  return t != nullptr && t->gameObject().activeInHierarchy() ? t : nullptr;
}

engine::Color Darker(const engine::Color& c) {
  return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
}

}  // namespace

void AddSolidHand(const KOVA::HandRig& rig, const engine::Color& color, viewer::DrawList& list) {
  const engine::Transform* wrist = Live(rig.bone(Bones::Hand));
  if (wrist == nullptr) return;
  // Finger joints 1, 2, 3 and the tip, thumb to little finger.
  const std::array<std::array<Bones, 3>, 5> fingers = {{
      {Bones::HandThumb1, Bones::HandThumb2, Bones::HandThumb3},
      {Bones::HandIndex1, Bones::HandIndex2, Bones::HandIndex3},
      {Bones::HandMiddle1, Bones::HandMiddle2, Bones::HandMiddle3},
      {Bones::HandRing1, Bones::HandRing2, Bones::HandRing3},
      {Bones::HandPinky1, Bones::HandPinky2, Bones::HandPinky3},
  }};
  for (size_t f = 0; f < fingers.size(); ++f) {
    const float* radius = f == 0 ? kThumbRadius : kFingerRadius;
    const engine::Transform* joints[4] = {Live(rig.bone(fingers[f][0])),
                                          Live(rig.bone(fingers[f][1])),
                                          Live(rig.bone(fingers[f][2])), Live(rig.tips[f].get())};
    for (int b = 0; b < 3; ++b) {
      // A rod needs both its ends, so one missing joint costs the rods on either side of it: with
      // joints[1] null, b = 0 and b = 1 are skipped and the last rod is still drawn.
      if (joints[b] == nullptr || joints[b + 1] == nullptr) continue;
      list.AddCapsule(joints[b]->position(), joints[b + 1]->position(), radius[b], color);
      // Wider than the rod so that the knuckle stands out: 0.0095 m becomes about 0.0106 m. The
      // tip, joints[3], gets no ball.
      list.AddBall(joints[b]->position(), radius[b] * 1.12f, Darker(color));
    }
  }
  // The palm: from the thumb's root round the knuckles to the little finger's side of the
  // wrist and back along the wrist.
  std::vector<glm::vec3> outline;
  for (Bones b : {Bones::HandThumb1, Bones::HandIndex1, Bones::HandMiddle1, Bones::HandRing1,
                  Bones::HandPinky1, Bones::InHandPinky, Bones::Hand}) {
    if (const engine::Transform* t = Live(rig.bone(b))) outline.push_back(t->position());
  }
  // Fewer than three points span no face. The wrist cannot be null here because of the early
  // return above.
  if (outline.size() >= 3) list.AddSlab(outline, wrist->up(), kPalmThickness, color);
}

// Leaves `at` untouched when it returns false.
bool HandCentre(const KOVA::HandRig& rig, glm::vec3& at) {
  const engine::Transform* wrist = Live(rig.bone(Bones::Hand));
  const engine::Transform* middle = Live(rig.bone(Bones::HandMiddle1));
  const engine::Transform* inMiddle = Live(rig.bone(Bones::InHandMiddle));
  if (wrist == nullptr || middle == nullptr || inMiddle == nullptr) return false;
  at = 0.5f * (middle->position() + inMiddle->position());
  return true;
}

}  // namespace kova_app
