/*
 * Turns the state of the table scene into coloured shapes and lines of text for the viewer.
 * MakeTableAnnotators ties it together: its callbacks hold shared pointers to the scene and the
 * event trace and read both afresh whenever they run, so nothing about hands or items is cached
 * here. EventTrace::Follow is what fills the trace, and it has to be called again for the trace to
 * move to a new interaction manager. Objects that are absent are skipped or named as absent in the
 * text.
 */
#include "table_annotators.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <utility>

#include <glm/gtx/component_wise.hpp>

#include "app/scenes/interaction_names.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/renderer.h"
#include "engine/world.h"
#include "hand_shape.h"
#include "interaction_sdk/colliders/kova_glove_interaction_collider.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/hand/kova_hand_visible_hand.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"

namespace kova_app {

using namespace Kova_Interaction_Core;

namespace {

// Indexed by a finger's place in the rig, so the order here must match the order of rig.fingers.
constexpr const char* kFingerNames[] = {"thumb", "index", "middle", "ring", "little"};
constexpr size_t kShownEvents = 14;
constexpr float kOutlineScale = 1.03f;  // outlines just clear of the faces they frame

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Either list is enough: trigger overlaps and solid contacts are kept apart in the collider.
bool Touching(const Kova_Glove_Interaction_Collider& c) {
  return !c.m_Triggers.empty() || !c.m_Colliders.empty();
}

// The collider's box, or a point where it has another shape.
void AddCollider(const Kova_Glove_Interaction_Collider* c, viewer::DrawList& list) {
  if (c == nullptr || !c->gameObject().activeInHierarchy()) return;
  const engine::Color color = Touching(*c) ? kTouchingColor : kFreeColliderColor;
  const engine::Transform& t = c->transform();
  if (const auto* box = c->gameObject().GetComponent<engine::BoxCollider>()) {
    // Centre and size are in the object's own space; the matrix brings in its position, rotation
    // and scale.
    list.AddBox(t.localToWorldMatrix(), box->center(), box->size(), color);
  } else {
    list.AddPoint(t.position(), color, 6.0f);
  }
}

void AddHandColliders(const InteractionHandRig& rig, viewer::DrawList& list) {
  for (const auto& finger : rig.colliders) {
    for (const auto& bone : finger) AddCollider(bone.get(), list);
  }
  AddCollider(rig.palm.get(), list);
  AddCollider(rig.handCollider.get(), list);
  AddCollider(rig.flyCollider.get(), list);
}

// The rendered hand, solid, in its current (gesture) colour.
void AddVisibleHand(const VisibleHandRig& rig, const Kova_Hand_Visible_Hand* hand,
                    viewer::DrawList& list) {
  // The colour is read from the hand component, so without one the model is not drawn even if its
  // bones exist.
  if (hand == nullptr) return;
  AddSolidHand(rig.model, HandColour(*hand), list);
}

// The item outlined in the colour of its state, just outside its faces.
void AddItem(const TableScene::Entry& entry, viewer::DrawList& list) {
  const engine::GameObject* object = entry.object.get();
  const Kova_Glove_Interaction_Item* item = entry.item.get();
  if (object == nullptr || item == nullptr || !object->activeInHierarchy()) return;
  const engine::Color color = ObjectStateColor(item->state);
  const engine::Transform& t = object->transform();
  // The box is looked for first, so an item with both colliders is outlined as a box.
  if (const auto* box = object->GetComponent<engine::BoxCollider>()) {
    list.AddBox(t.localToWorldMatrix(), box->center(), box->size() * kOutlineScale, color, 3.0f);
  } else if (const auto* ball = object->GetComponent<engine::SphereCollider>()) {
    // A sphere has one radius, so the axis with the largest scale decides, with its sign dropped:
    // radius 0.5 under a scale of (0.1, -0.2, 0.1) gives 0.1, and the ring is drawn at 0.103.
    const float radius = ball->radius() * glm::compMax(glm::abs(t.lossyScale()));
    list.AddRing(t.TransformPoint(ball->center()), radius * kOutlineScale, color, 3.0f);
  } else {
    list.AddPoint(t.position(), color, 12.0f);
  }
}

std::vector<std::string> ItemLines(const TableScene& scene) {
  std::vector<std::string> lines;
  for (const TableScene::Entry& e : scene.items) {
    const Kova_Glove_Interaction_Item* item = e.item.get();
    if (item == nullptr) continue;
    char line[96];
    // The buffer size bounds the write: a longer line is cut at 95 characters, not overrun.
    std::snprintf(line, sizeof line, "%3d %-10s %s", e.id, ItemName(e.id),
                  ObjectStateName(item->state));
    lines.push_back(line);
  }
  if (lines.empty()) lines.push_back("no items (the table scene is not loaded)");
  return lines;
}

}  // namespace

// A state without a case of its own gets the dark grey of the default, so a newly added state
// still draws but looks the same as other unlisted ones.
engine::Color ObjectStateColor(E_Object_State state) {
  switch (state) {
    case E_Object_State::EStatic:
      return {0.6f, 0.6f, 0.65f, 1.0f};
    case E_Object_State::EPinch:
      return {1.0f, 0.8f, 0.1f, 1.0f};
    case E_Object_State::EMove:
      return {0.2f, 0.6f, 1.0f, 1.0f};
    case E_Object_State::EClap:
      return {1.0f, 0.35f, 0.8f, 1.0f};
    case E_Object_State::EFlyLift:
      return {0.3f, 1.0f, 0.9f, 1.0f};
    case E_Object_State::EPoke:
      return {1.0f, 0.5f, 0.1f, 1.0f};
    default:
      return {0.3f, 0.3f, 0.3f, 1.0f};
  }
}

// Measures each bend from three joint positions, with the second index as the middle joint. A
// missing joint gives 0 for the angles that use it and leaves the others valid: without joint 4
// the first angle is still measured.
FingerBends BendsOf(const Kova_Glove_Interaction_Finger& finger) {
  auto angle = [&finger](int i, int j, int k) {
    const engine::Transform* a = finger.Joint(i);
    const engine::Transform* b = finger.Joint(j);
    const engine::Transform* c = finger.Joint(k);
    if (a == nullptr || b == nullptr || c == nullptr) return 0.0f;
    return JointAngle(a->position(), b->position(), c->position());
  };
  // The values are matched by position, so they must stay in the order in which FingerBends takes
  // them. The third skips joint 2 and so takes in the bend of the finger as a whole.
  return {angle(1, 2, 3), angle(2, 3, 4), angle(1, 3, 4)};
}

std::vector<std::string> HandLines(const InteractionHandRig& rig, const char* who) {
  const Kova_Glove_Interaction_Hand* hand = rig.hand.get();
  if (hand == nullptr) return {std::string(who) + ": not in the scene"};
  // May be null for a hand without a state machine; the gesture is still shown then, as it comes
  // from the hand itself.
  const Kova_Glove_Interaction_State* machine = Kova_Glove_Interaction_State::Of(hand);
  std::vector<std::string> lines{std::string(who) + ": " +
                                 (machine ? HandStateName(machine->mState) : "no state machine") +
                                 ", gesture " + GestureName(hand->GetRecognitionState())};
  for (size_t f = 0; f < rig.fingers.size(); ++f) {
    const Kova_Glove_Interaction_Finger* finger = rig.fingers[f].get();
    // A missing finger loses its line, while the rest keep their right names because f still
    // counts it.
    if (finger == nullptr) continue;
    const FingerBends b = BendsOf(*finger);
    char line[96];
    std::snprintf(line, sizeof line, "  %-6s J2 %5.1f  J3 %5.1f  pinch %5.1f", kFingerNames[f],
                  b.joint2, b.joint3, b.pinch);
    lines.push_back(line);
  }
  return lines;
}

// Returns the newest `count` events that match, oldest of them first. An event matches when its
// description contains each word of the filter, in whatever order and case.
std::vector<std::string> EventLines(const std::vector<TableEvent>& events,
                                    const std::string& filter, size_t count) {
  std::vector<std::string> words;
  // Splitting on white space leaves no words for an empty or blank filter, and all_of over no
  // words is true, so then each event matches.
  std::istringstream in(Lower(filter));
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<std::string> lines;
  // Walks back from the newest and counts matches, not events looked at. With 20 events, no filter
  // and a count of 14 it collects events 19 down to 6, and the reverse below puts them as 6 to 19.
  for (auto e = events.rbegin(); e != events.rend() && lines.size() < count; ++e) {
    const std::string text = Describe(*e);
    const std::string lower = Lower(text);
    if (!std::all_of(words.begin(), words.end(),
                     [&lower](const std::string& w) { return lower.find(w) != std::string::npos; }))
      continue;
    char time[32];
    // The time is added after matching, so typing a number does not find events by their time
    // stamp.
    std::snprintf(time, sizeof time, "%7.2f s  ", e->time);
    lines.push_back(time + text);
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

void EventTrace::Follow(const engine::World& world) {
  const void* manager = KovaInteractionManager::Instance();
  // The manager's address stands for its identity, so repeated calls with the same manager cost
  // one comparison and keep the events gathered so far.
  if (manager == manager_) return;
  manager_ = manager;
  // Events of the previous manager go, also when there is no new one, so the list does not mix two
  // sessions.
  recorder_.events.clear();
  if (manager == nullptr) {
    recorder_.Stop();
  } else {
    // The clock holds `world` by reference, so the world must outlive the recorder's use of it.
    recorder_.Listen([&world] { return world.time().sinceStart(); });
  }
}

// Prefers the live material colour, which follows changes made while the scene runs, and falls
// back to orgColor when the render transform or its renderer is missing.
engine::Color HandColour(const Kova_Hand_Visible_Hand& hand) {
  const engine::Transform* render = hand.renderTransform.get();
  const auto* renderer =
      render != nullptr ? render->gameObject().GetComponent<engine::Renderer>() : nullptr;
  return renderer != nullptr ? renderer->material.color : hand.orgColor;
}

viewer::Annotators MakeTableAnnotators(std::shared_ptr<const TableScene> scene,
                                       std::shared_ptr<const EventTrace> trace, bool colliders) {
  viewer::Annotators annotators;
  // `colliders` is copied into the callback, so the choice is fixed when the annotators are made.
  annotators.scene.push_back([scene, colliders](const engine::World&, viewer::DrawList& list) {
    if (colliders) {
      AddHandColliders(scene->leftHand, list);
      AddHandColliders(scene->rightHand, list);
    }
    AddVisibleHand(scene->leftVisibleRig, scene->leftVisible.get(), list);
    AddVisibleHand(scene->rightVisibleRig, scene->rightVisible.get(), list);
    for (const TableScene::Entry& e : scene->items) AddItem(e, list);
  });
  annotators.panels.push_back({"Interaction hands", [scene](const engine::World&) {
                                 std::vector<std::string> lines =
                                     HandLines(scene->leftHand, "left hand");
                                 // The temporary vector lives until the loop ends, so its strings
                                 // can be moved out instead of copied.
                                 for (std::string& l : HandLines(scene->rightHand, "right hand"))
                                   lines.push_back(std::move(l));
                                 return lines;
                               }});
  annotators.panels.push_back(
      {"Items", [scene](const engine::World&) { return ItemLines(*scene); }});
  // Shared by the panel entry and its callback: text changed through the panel's pointer takes
  // effect the next time the lines are built.
  auto filter = std::make_shared<std::string>();
  annotators.panels.push_back({"Application events",
                               [trace, filter](const engine::World&) {
                                 std::vector<std::string> lines =
                                     EventLines(trace->events(), *filter, kShownEvents);
                                 if (lines.empty()) lines.push_back("(none)");
                                 return lines;
                               },
                               filter});
  return annotators;
}

}  // namespace kova_app
