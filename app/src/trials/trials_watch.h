// What a trial watches besides contacts and the throw (trials_probe.h): the intended item's
// pose over the run, the deepest the rendered hands' finger bones go into an item or the
// table, and whether each grasp or release event of a hand agrees with where the item is (a
// grasped item rides in that hand, a released one does not).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "app/scenarios/table_events.h"
#include "app/scenes/table_scene.h"
#include "app/trials/trials_figures.h"

namespace kova_app {

struct ItemSample {
  double time = 0.0;  // scene time (s)
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool resting = false;  // the item's state is static
};

class TrialWatch {
 public:
  explicit TrialWatch(int32_t item) : item_(item) {}

  // After every frame: `events` are the run's application events so far (those not seen yet
  // arrived in this frame).
  void AfterFrame(double time, const TableScene& scene, const std::vector<TableEvent>& events);

  // The item's last pose at or before `time`; nullopt before the first.
  std::optional<ItemSample> At(double time) const;
  std::optional<ItemSample> last() const;
  double penetrationMm() const { return 1000.0 * deepest_; }
  const std::vector<std::string>& disagreements() const { return disagreements_; }

 private:
  void Follow(double time, const TableScene& scene);
  void MeasureFingers(const TableScene& scene);
  void CheckEvents(const TableScene& scene, const std::vector<TableEvent>& events);

  int32_t item_;
  std::vector<ItemSample> samples_;
  double deepest_ = 0.0;  // m
  size_t seen_ = 0;       // events already checked
  const void* scene_ = nullptr;
  std::vector<std::string> disagreements_;
};

}  // namespace kova_app
