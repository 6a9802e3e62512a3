// What the viewer shows of the table scene beyond its engine state: the rendered hands solid in
// their gesture's colour, the items outlined in the colour of their state, when asked the
// interaction hands' contact colliders coloured by whether they touch something, and panels for the
// hands (state, gesture, finger bends), the items and the application events.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/scenarios/table_events.h"
#include "app/scenes/table_scene.h"
#include "viewer/annotators.h"

namespace kova_app {

inline constexpr engine::Color kTouchingColor{1.0f, 0.3f, 0.2f, 1.0f};
inline constexpr engine::Color kFreeColliderColor{0.3f, 0.85f, 0.4f, 1.0f};

// The colour an item is framed in, one per object state.
engine::Color ObjectStateColor(Kova_Interaction_Core::E_Object_State state);

// The bends of one finger in degrees (180 straight): at joint 2, at joint 3, and the angle
// J1-J3-J4 the pinch tests read.
struct FingerBends {
  float joint2 = 0, joint3 = 0, pinch = 0;
};
FingerBends BendsOf(const Kova_Interaction_Core::Kova_Glove_Interaction_Finger& finger);

// "left hand: EPinch, gesture fist", then a line per finger with its bends.
std::vector<std::string> HandLines(const Kova_Interaction_Core::InteractionHandRig& rig,
                                   const char* who);

// The last `count` events (newest last) whose description contains every word of `filter`
// (case-insensitive), each as "12.34 s  hand EPinch id 2 EHandLeft".
std::vector<std::string> EventLines(const std::vector<TableEvent>& events,
                                    const std::string& filter, size_t count);

// The application events of whichever table scene is loaded: it follows the interaction
// manager as scenes load again.
class EventTrace {
 public:
  // Listens to the current manager's bus when that manager is a new one; call once a frame.
  void Follow(const engine::World& world);
  const std::vector<TableEvent>& events() const { return recorder_.events; }

 private:
  TableEventRecorder recorder_;
  const void* manager_ = nullptr;
};

// The colour the rendered hand is drawn in now: its gesture's.
engine::Color HandColour(const Kova_Interaction_Core::Kova_Hand_Visible_Hand& hand);

// `scene` is read at every drawn frame, so it may be refilled when the scene loads again.
// `colliders`: the hands' contact colliders boxed too, red while touching something.
viewer::Annotators MakeTableAnnotators(std::shared_ptr<const TableScene> scene,
                                       std::shared_ptr<const EventTrace> trace,
                                       bool colliders = false);

}  // namespace kova_app
