/*
 * Records the palm's movement each frame, together with the frame's time step.
 */
#include "interaction_sdk/hand/kova_hand_palm_move.h"

#include "engine/world.h"

namespace Kova_Interaction_Core {

void Kova_Hand_Palm_Move::OnUpdate() {
  mRecord.RecordPosition(world().deltaTime(), transform());
}

}  // namespace Kova_Interaction_Core
