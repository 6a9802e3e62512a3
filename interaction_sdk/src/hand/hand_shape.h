// The finger sizes of the adult hand the model builder makes (scale 1), shared by the
// interaction hand's sensing colliders and the visible hand's solid ones.
#pragma once

#include "glove_sdk/skeleton/kova_bones.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core::hand_shape {

struct FingerShape {
  Kova_Glove_Interaction_Finger_Type type;
  KOVA::Bones joint1;  // the first of three consecutive bones; joint 4 is the tip end
  float lengths[3];    // joint 1->2, 2->3, 3->4 (m)
  float width;         // box x (m)
};

inline constexpr FingerShape kFingers[5] = {
    {Kova_Glove_Interaction_Finger_Type::EThumb,
     KOVA::Bones::HandThumb1,
     {0.040f, 0.032f, 0.027f},
     0.016f},
    {Kova_Glove_Interaction_Finger_Type::EIndex,
     KOVA::Bones::HandIndex1,
     {0.040f, 0.025f, 0.021f},
     0.014f},
    {Kova_Glove_Interaction_Finger_Type::EMiddle,
     KOVA::Bones::HandMiddle1,
     {0.045f, 0.028f, 0.022f},
     0.014f},
    {Kova_Glove_Interaction_Finger_Type::ERing,
     KOVA::Bones::HandRing1,
     {0.042f, 0.026f, 0.021f},
     0.013f},
    {Kova_Glove_Interaction_Finger_Type::EPinky,
     KOVA::Bones::HandPinky1,
     {0.032f, 0.019f, 0.019f},
     0.012f},
};

inline constexpr float kThickness = 0.010f;  // finger box y (m)
inline constexpr float kTipLength = 0.018f;  // fingertip box z (m)
inline constexpr float kTipReach = 0.002f;   // how far the fingertip box reaches past the tip node

// The palm pad on the palm side of the hand bone: its centre and size.
inline constexpr float kPalmCentre[3] = {0.f, -0.015f, 0.055f};
inline constexpr float kPalmSize[3] = {0.075f, 0.012f, 0.075f};

}  // namespace Kova_Interaction_Core::hand_shape
