#pragma once
// The reset buttons' re-arm countdown: 0.8 s after the first reset, 0.5 s after later ones.

namespace Kova_Interaction_Interface {

inline void CountRearm(bool& isTrigger, float& cd, float deltaTime) {
  if (!isTrigger) return;
  cd -= deltaTime;
  if (cd <= 0.f) {
    cd = 0.5f;
    isTrigger = false;
  }
}

}  // namespace Kova_Interaction_Interface
