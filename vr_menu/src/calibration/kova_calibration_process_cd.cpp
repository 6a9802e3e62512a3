/*
 * Shows at most one digit object. All are hidden first, so a repeated call never leaves two
 * visible.
 */
#include "vr_menu/calibration/kova_calibration_process_cd.h"

#include "engine/game_object.h"

namespace KOVA::VRCalibration {

void KOVA_Calibration_Process_Cd::SetCd(int Index, bool Isvisible) {
  for (const auto& digit : cd) {
    if (engine::GameObject* d = digit.get()) d->SetActive(false);
  }
  if (!Isvisible) return;
  // Slots run opposite to Index, as 4 - Index: Index 3 shows cd[1]. Values outside 2 to 4 show
  // nothing.
  int slot = -1;
  if (Index == 2) slot = 2;
  if (Index == 3) slot = 1;
  if (Index == 4) slot = 0;
  if (slot < 0) return;
  if (engine::GameObject* d = cd[slot].get()) d->SetActive(true);
}

}  // namespace KOVA::VRCalibration
