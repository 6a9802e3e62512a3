// Writing or using a component: the Component base class with the scene object that owns it and
// its transform (the component's lookups are defined with GameObject).
#pragma once

#include "engine/component_base.h"
#include "engine/game_object.h"
#include "engine/transform.h"
