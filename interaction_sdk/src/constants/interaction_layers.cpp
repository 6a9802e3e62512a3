/*
 * Gives the interaction layers their names in the physics engine, leaving alone a name that
 * already exists, whatever its number. Kova_Interaction_Const looks layers up by these same
 * strings, so a changed name must be changed in both places.
 */
#include "interaction_sdk/constants/interaction_layers.h"

#include <string>

#include "engine/physics/physics.h"

namespace Kova_Interaction_Core {

void NameInteractionLayers() {
  struct Layer {
    int number;
    const char* name;
  };
  constexpr Layer kLayers[] = {{kPlaneLayerNumber, "KovaPlane"},
                               {kObjectGraspLayerNumber, "KovaObjectGrasp"},
                               {kFingerTailLayerNumber, "KovaOtherFingerTail"},
                               {kFingerOtherLayerNumber, "KovaOtherFingerOther"},
                               {kObjectTriggerLayerNumber, "KovaObjectTrigger"}};
  for (const Layer& l : kLayers) {
    if (engine::Physics::NameToLayer(l.name) < 0) engine::Physics::SetLayerName(l.number, l.name);
  }
}

}  // namespace Kova_Interaction_Core
