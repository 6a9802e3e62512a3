#include "interaction_sdk/ui/kova_interaction_scene_manager.h"

#include "engine/application.h"
#include "engine/input.h"

namespace Kova_Interaction_Core {

void KovaInteractionSceneManager::OnWake() {
  transform().SetPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  // While an instance is set, a manager that wakes later does not replace it.
  if (!instance) instance = this;
  DontDestroy();
  engine::Application::SetRunInBackground(true);
}

void KovaInteractionSceneManager::OnUpdate() {
  const engine::Input& input = world().input();
  // One load a frame: when 1 and 2 go down in the same frame, 1 wins and the table loads. The
  // second load would replace the first before either took effect, so only one can happen.
  if (input.GetKeyDown(engine::Key::kAlpha1) || input.GetKeyDown(engine::Key::kKeypad1)) {
    world().LoadScene(kTableSceneName);
  } else if (input.GetKeyDown(engine::Key::kAlpha2) || input.GetKeyDown(engine::Key::kKeypad2)) {
    world().LoadScene(kCalibrationSceneName);
  }
}

}  // namespace Kova_Interaction_Core
