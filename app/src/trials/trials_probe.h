// What a trial watches inside the scene while its run plays: the first contacts of each hand's
// finger and palm colliders with each item (from the engine's contact reports, at the physics
// step they happen), and a thrown item's start and first landing: on a table, or where it comes
// down past the table's edge to the height of the table's top (there is no floor to meet).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "app/scenes/table_scene.h"
#include "app/trials/trials_figures.h"
#include "engine/world.h"
#include "puppeteer/hand_path.h"

namespace kova_app {

struct TrialContact {
  double time = 0.0;  // scene time of the physics step (s)
  int32_t objectId = -1;
  Kova_Interaction_Core::EHandType hand = Kova_Interaction_Core::EHandType::ENone;
};

class TrialProbe {
 public:
  // Called after every frame with the scene the run has loaded: listens to the items of a
  // freshly loaded table and catches the first frame a throw drives its item.
  void AfterFrame(engine::World& world, const TableScene& scene);

  // The first contact of `hand` with the item, if any came before `until`.
  std::optional<double> FirstContact(int32_t objectId, Kova_Interaction_Core::EHandType hand,
                                     double until) const;
  const std::optional<ThrowStart>& throwStart() const { return throwStart_; }
  const std::optional<glm::vec3>& landed() const { return landed_; }

  // Told by the items' listeners (engine thread, during the physics events); `solid` for a
  // collision, false for a trigger contact.
  void Touched(engine::World& world, int32_t objectId, engine::GameObject& item,
               engine::GameObject& other, bool solid);

 private:
  void FollowFlight(const TableScene& scene);

  const TableScene* scene_ = nullptr;
  std::vector<TrialContact> contacts_;
  std::optional<ThrowStart> throwStart_;
  int32_t thrownId_ = -1;
  std::optional<glm::vec3> landed_;
  // Past the table's edge: the height at which the thrown item's solid would meet the table's
  // top, and where the item was the frame before.
  float landingHeight_ = 0.0f;
  std::optional<glm::vec3> flying_;
};

// Scene time at which a hand path playing since `start` begins to open the hand: the first
// change of the fingers after its grasp mark ("closed" or "taken"), or the step that ends at its
// "released" mark (a lift lets go by tipping), whichever is sooner; kNever without either.
double PathOpening(const kova_puppet::HandPath& path, double start);
// Seconds from the path's start to its grasp mark ("closed", "taken", "lifted", "slapped" or
// "press1", the first there is); NaN without one.
double PathClosingSeconds(const kova_puppet::HandPath& path);

}  // namespace kova_app
