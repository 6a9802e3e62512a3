#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"

namespace KOVA::VRCalibration {

class MenuStateMachine;

// The reconnect page: a countdown of six one-second steps, capture restarted at the fourth
// (3 s after opening), then a loading bar over loadingTime seconds, after which the menu
// returns to its main page (13 s after opening with the defaults).
class ReconnectMachine : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> CountDownSpriteRender;
  std::vector<engine::Sprite> CountDownSpites;  // one per step 0..5
  int currentCountDownIndex = 0;                // step shown
  bool isStartLoading = false;                  // loading bar running
  engine::Ref<engine::GameObject> LoadingBar;   // local x scale shows the loading fraction
  float timer = 0;                              // seconds of loading elapsed
  float loadingTime = 8.0f;                     // seconds
  engine::Ref<MenuStateMachine> m_MenuSM;

  static constexpr int kSteps = 6;
  static constexpr int kRestartStep = 3;

  void OnEnable() override;
  void OnUpdate() override;

  // Restarts data capture in the glove library.
  void Reconnect();

 private:
  void ShowStep(int step);
  void SetBar(float x);
  engine::Routine CountDownRoutine();
};

}  // namespace KOVA::VRCalibration
