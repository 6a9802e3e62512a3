/*
 * Feeds the glove status panel from the manager's sensor table. Each frame OnUpdate passes every
 * shown module's values to its indicators and reduces the glove modules to the lowest battery and
 * magnetic value per side for the summary icons. The panel hides itself when the menu state
 * machine on its parent reaches Exit. The remaining queries read the table on demand.
 */
#include "vr_menu/indicators/kova_glove_state.h"

#include <algorithm>
#include <cstdint>

#include "glove_sdk/session/kova_manager_thread.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

namespace {

// An index past the end gives null, so a short list just leaves indicators out. The index must not
// be negative.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
  return i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

// Clamped before the cast, so a huge reading stays large: 4294967295 becomes 2147483647, not -1,
// which the indicators would take for a negative value.
int AsPercent(uint32_t v) {
  return static_cast<int>(std::min<uint32_t>(v, INT32_MAX));
}

bool ModuleOnline(int index) {
  SensorInforS& sensors = KOVA_Manager_Thread::Instance().sensorInfor();
  // A module beyond the table counts as offline.
  if (index >= sensors.Count()) return false;
  return sensors.Get(index)._online == 1;
}

}  // namespace

// Without a parent or a state machine on it, the Exit check in OnUpdate never applies.
void KOVAGloveState::OnStart() {
  if (auto* parent = transform().parent()) {
    m_MenuSM = parent->gameObject().GetComponent<MenuStateMachine>();
  }
}

void KOVAGloveState::OnUpdate() {
  if (auto* menu = m_MenuSM.get(); menu && menu->State() == MenuState::Exit) {
    gameObject().SetActive(false);
    if (auto* bg = mBg.get()) bg->SetActive(false);
  }

  // One snapshot of the table, so a worker read landing mid-frame cannot mix two reads.
  SensorInforS& sensors = KOVA_Manager_Thread::Instance().sensorInfor();
  const auto table = sensors.GetAll();
  // The count is read apart from the snapshot and may differ from it, so the table's own size
  // limits the loop too.
  const int count = std::min({kShownModules, sensors.Count(), static_cast<int>(table.size())});
  // Starting at 100 caps the summaries there; a side without modules also reads 100.
  uint32_t rightEnergy = 100, rightMagnetic = 100, leftEnergy = 100, leftMagnetic = 100;
  for (int i = 0; i < count; ++i) {
    const SensorInfor& info = table[static_cast<size_t>(i)];
    if (i < kGloveModules) {
      if (auto* m = At(magnetics, i)) m->fresh(AsPercent(info._magneticValue));
      // Modules 0 to 5 count for the right side, the remaining glove modules for the left.
      // Readings of 80, 60 and 90 leave 60.
      uint32_t& energy = i < 6 ? rightEnergy : leftEnergy;
      uint32_t& magnetic = i < 6 ? rightMagnetic : leftMagnetic;
      energy = std::min(energy, info._energyValue);
      magnetic = std::min(magnetic, info._magneticValue);
    }
    // These three also run for modules past the glove ones, which do not affect the summaries.
    if (auto* s = At(signal, i)) s->fresh(AsPercent(info._signalValue));
    if (auto* b = At(batterys, i)) b->fresh(AsPercent(info._energyValue));
    if (auto* p = At(points, i)) p->SetPointVisible(AsPercent(info._signalValue));
  }
  if (auto* icon = _RightBatteryInfo.get()) icon->Fresh(AsPercent(rightEnergy));
  if (auto* icon = _RightMagneticInfo.get()) icon->Fresh(AsPercent(rightMagnetic));
  if (auto* icon = _LeftBatteryInfo.get()) icon->Fresh(AsPercent(leftEnergy));
  if (auto* icon = _LeftMagneticInfo.get()) icon->Fresh(AsPercent(leftMagnetic));
}

void KOVAGloveState::SetGloveStateVisible(bool v) {
  gameObject().SetActive(v);
  if (auto* bg = mBg.get()) bg->SetActive(v);
}

bool KOVAGloveState::IsOpenWarning() {
  SensorInforS& sensors = KOVA_Manager_Thread::Instance().sensorInfor();
  const auto table = sensors.GetAll();
  const int count = std::min({kGloveModules, sensors.Count(), static_cast<int>(table.size())});
  uint32_t minMagnetic = 100, minEnergy = 100;
  for (int i = 0; i < count; ++i) {
    const SensorInfor& info = table[static_cast<size_t>(i)];
    minMagnetic = std::min(minMagnetic, info._magneticValue);
    minEnergy = std::min(minEnergy, info._energyValue);
  }
  // One module at 29 or below in either value is enough; 30 in both is not. With no modules the
  // minima stay 100 and there is no warning.
  return minMagnetic <= 29 || minEnergy <= 29;
}

bool KOVAGloveState::IsRembler1Can() {
  return ModuleOnline(12);
}
bool KOVAGloveState::IsRembler2Can() {
  return ModuleOnline(13);
}

}  // namespace KOVA::VRCalibration
