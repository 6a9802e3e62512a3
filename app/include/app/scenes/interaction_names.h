// Readable names of the interaction layer's states and of the table's items, as the table
// scenario prints them and the viewer shows them.
#pragma once

#include <cstdint>

#include "interaction_sdk/message/kova_interaction_enums.h"

namespace kova_app {

const char* HandStateName(Kova_Interaction_Core::E_Hand_State s);
const char* ObjectStateName(Kova_Interaction_Core::E_Object_State s);
const char* GestureName(Kova_Interaction_Core::Kova_Glove_Gesture_Recognition_State g);
// The name of a TableItemId ("cube 4 cm", ...); "item" for the extra cubes.
const char* ItemName(int32_t id);

}  // namespace kova_app
