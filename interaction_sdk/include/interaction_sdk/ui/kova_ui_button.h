#pragma once
// Surfaces the finger ray reacts to. A KovaUIBase is any panel its marker may land on; a
// KovaUIButton also fills the marker's ring and completes when it is full.

#include "engine/color.h"
#include "engine/component.h"

namespace Kova_Interaction_Core {

struct RayPointParam;

class KovaUIBase : public engine::Component {};

class KovaUIButton : public KovaUIBase {
 public:
  engine::Color stayColor{0.f, 1.f, 0.f, 1.f};  // the image's colour while the ray is on it
  engine::Color original{1.f};                  // the image's colour when the button woke

  void OnWake() override;

  void PointIn(const RayPointParam& param);
  void PointOut(const RayPointParam& param);
  void PointStay(const RayPointParam& param) { (void)param; }
  void PointComplete(const RayPointParam& param);

 private:
  void SetImageColor(const engine::Color& color);
};

}  // namespace Kova_Interaction_Core
