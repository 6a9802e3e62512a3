#pragma once
// The finger ray's drawn line: a unit cube on the same object, stretched along x from the
// ray's origin.

#include "engine/color.h"
#include "engine/component.h"

namespace Kova_Interaction_Core {

class RayLineInterFace {
 public:
  virtual ~RayLineInterFace() = default;
  virtual void SetDist(float dist) = 0;
};

class RayLine : public engine::Component, public RayLineInterFace {
 public:
  engine::Color color{1.f};
  float thickness = 0.0008f;  // m

  void OnWake() override;
  void SetDist(float dist) override;
};

}  // namespace Kova_Interaction_Core
