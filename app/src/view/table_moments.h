// The moments of an interaction worth a picture, found as the run plays: the hand reaching the
// item, the grasp or contact, carrying or flight, the release or landing, and its end (the
// gestures at each new gesture, the ray at pointing, half fill and completion). Each moment
// comes with a camera framing the hand and the item and a caption; the thrown item's path and
// the ray are drawn over the scene.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/scenarios/table_events.h"
#include "app/scenes/table_scene.h"
#include "engine/world.h"
#include "viewer/draw_list.h"
#include "viewer/orbit_camera.h"

namespace kova_app {

class TableMoments {
 public:
  void Start(const std::string& interaction);  // a step's table is ready
  // The frame's moment, if it is one; call once a frame with the step's events so far.
  std::optional<std::string> Frame(const engine::World& world, const TableScene& scene,
                                   const std::vector<TableEvent>& events);

  // A camera on the acting hand and the item as they are now.
  viewer::OrbitCamera Framing(const TableScene& scene) const;
  // "throw: release", then the hand's state and gesture, the item's state, the last event.
  std::vector<std::string> Caption(const TableScene& scene, const std::vector<TableEvent>& events,
                                   const std::string& moment) const;
  // The thrown item's path with its release and landing points, the ray and its ring's fill.
  void Annotate(const TableScene& scene, viewer::DrawList& list) const;

  const std::string& interaction() const { return interaction_; }

 private:
  bool Once(const std::string& moment);
  KOVA::Hand ActingHand() const;

  std::string interaction_;
  int32_t item_ = -1;
  std::vector<std::string> taken_;
  double startedAt_ = 0, graspAt_ = -1, releaseAt_ = -1;
  size_t seenEvents_ = 0;
  bool graspedByHand_ = false;  // a hand event began it (a poke begins with the item's)
  bool holding_ = false;        // a pinch or a lift: the hand carries the item
  Kova_Interaction_Core::EHandType grasping_ = Kova_Interaction_Core::EHandType::ENone;
  int gesture_ = 0;
  std::vector<glm::vec3> path_;  // the item from the grasp on
  std::optional<glm::vec3> release_, landing_;
  float lastHeight_ = 0;
  bool falling_ = false;
};

}  // namespace kova_app
