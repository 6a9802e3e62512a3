/*
 * Runs the reconnect page: a countdown with one sprite per second, during which the capture is
 * restarted, then a loading bar that ends in a return to Main. The routine hands over to OnUpdate
 * by setting isStartLoading.
 */
#include "vr_menu/menus/reconnect_machine.h"

#include "engine/world.h"
#include "glove_sdk/device/kova_device.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace KOVA::VRCalibration {

void ReconnectMachine::OnEnable() {
  // Each opening runs the whole sequence again, also after the page was closed mid-way.
  isStartLoading = false;
  timer = 0;
  SetBar(0.0f);
  StartRoutine(CountDownRoutine());
}

void ReconnectMachine::Reconnect() {
  KOVA_Device::restartCapture();
}

void ReconnectMachine::ShowStep(int step) {
  currentCountDownIndex = step;
  if (auto* r = CountDownSpriteRender.get()) {
    // A step past the end of the list shows an empty sprite.
    r->sprite = step < static_cast<int>(CountDownSpites.size())
                    ? CountDownSpites[static_cast<size_t>(step)]
                    : engine::Sprite{};
  }
}

void ReconnectMachine::SetBar(float x) {
  if (auto* bar = LoadingBar.get()) bar->transform().SetLocalScale({x, 1.0f, 1.0f});
}

engine::Routine ReconnectMachine::CountDownRoutine() {
  for (int step = 0; step < kSteps - 1; ++step) {
    ShowStep(step);
    if (step == kRestartStep) Reconnect();
    co_await engine::WaitSeconds{1.0f};
  }
  // The last step has no wait of its own, so the bar starts to fill on the next update.
  ShowStep(kSteps - 1);
  isStartLoading = true;
}

void ReconnectMachine::OnUpdate() {
  if (!isStartLoading) return;
  timer += world().deltaTime();
  // The last frame can take the scale slightly above 1, as the limit is checked afterwards.
  SetBar(timer / loadingTime);
  if (timer >= loadingTime) {
    timer = 0;
    isStartLoading = false;
    if (auto* menu = m_MenuSM.get()) menu->SetState(MenuState::Main);
  }
}

}  // namespace KOVA::VRCalibration
