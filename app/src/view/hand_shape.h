// A hand as a person recognises it, from its rig's bones: a rounded rod per finger bone, a
// joint at each knuckle, and the palm as a slab between the wrist and the knuckles.
#pragma once

#include "engine/color.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "viewer/draw_list.h"

namespace kova_app {

// Nothing when the rig's hand bone is missing or inactive.
void AddSolidHand(const KOVA::HandRig& rig, const engine::Color& color, viewer::DrawList& list);

// A point inside the drawn hand, between the palm's centre and the middle finger's knuckle:
// where a picture shows the hand's colour.
bool HandCentre(const KOVA::HandRig& rig, glm::vec3& at);

}  // namespace kova_app
