// The number-key scene switch both scenes carry: 1 loads "TableScene_1", 2 loads
// "Calibration". It survives the loads itself; the copy each scene brings gives way to it.
#pragma once

#include "engine/ref.h"
#include "engine/world.h"

namespace Kova_Interaction_Core {
class KovaInteractionSceneManager;
}

namespace kova_app {

engine::Ref<Kova_Interaction_Core::KovaInteractionSceneManager> AddSceneSwitch(
    engine::World& world);

}  // namespace kova_app
