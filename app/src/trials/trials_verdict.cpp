// The trials' verdict by outcome.
#include "app/trials/trials_verdict.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "app/scenes/interaction_names.h"

namespace kova_app {

using Kova_Interaction_Core::EEventHandType;
using Kova_Interaction_Core::EEventObjectType;
using Kova_Interaction_Core::EHandType;

namespace {

bool IsHand(const TableEvent& e, EEventHandType type) {
  return e.hand && e.type == int(type);
}

bool IsGrasp(const TableEvent& e) {
  return IsHand(e, EEventHandType::EPinch) || IsHand(e, EEventHandType::ELift) ||
         IsHand(e, EEventHandType::EClap);
}

// A two-finger pinch sends the hand's EPinch alone; a one-hand pinch sends the item's with it.
bool IsTwoFingerPinch(const std::vector<TableEvent>& events, const TableEvent& pinch) {
  for (const TableEvent& e : events) {
    if (!e.hand && e.type == int(EEventObjectType::EPinch) && e.objectId == pinch.objectId &&
        e.handType == pinch.handType && e.time == pinch.time) {
      return false;
    }
  }
  return true;
}

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

const char* HandName(EHandType h) {
  return h == EHandType::EHandLeft    ? "left hand"
         : h == EHandType::EHandRight ? "right hand"
                                      : "hand";
}

// What the interaction asks of its grasp: the event, the hand, and the name of the grasp.
struct GraspRule {
  EEventHandType type;
  EHandType hand;
  const char* name;
};

std::optional<GraspRule> RuleOf(const std::string& interaction) {
  if (interaction == "pinch, carry and put down" || interaction == "throw" ||
      interaction == "hand-over" || interaction == "two-finger pinch") {
    return GraspRule{EEventHandType::EPinch, EHandType::EHandLeft, "pinched"};
  }
  if (interaction == "lift")
    return GraspRule{EEventHandType::ELift, EHandType::EHandLeft, "lifted"};
  if (interaction == "clap")
    return GraspRule{EEventHandType::EClap, EHandType::EHandRight, "clapped"};
  return std::nullopt;
}

std::string Grasping(const RunOutcome& run, const GraspRule& rule) {
  const char* item = ItemName(run.item);
  const TableEvent* grasp = nullptr;
  for (const TableEvent& e : run.events) {
    if (IsGrasp(e)) {
      grasp = &e;
      break;
    }
  }
  if (grasp == nullptr) return std::string("the ") + item + " was not " + rule.name;
  if (grasp->objectId != run.item) {
    return std::string("the ") + ItemName(grasp->objectId) + " was taken instead of the " + item;
  }
  if (grasp->handType != rule.hand) {
    return std::string("the ") + HandName(grasp->handType) + " took the " + item;
  }
  if (grasp->type != int(rule.type)) {
    return std::string("the ") + item + " was taken by " + Describe(*grasp) + ", not " + rule.name;
  }
  if (run.interaction == "two-finger pinch" && !IsTwoFingerPinch(run.events, *grasp)) {
    return std::string("the ") + item + " was taken by a one-hand pinch, not the two-finger pinch";
  }
  if (run.interaction == "hand-over") {
    bool taken = false;
    for (const TableEvent& e : run.events) {
      taken = taken || (IsHand(e, EEventHandType::EPinch) && e.objectId == run.item &&
                        e.handType == EHandType::EHandRight);
    }
    if (!taken) return std::string("the right hand did not take the ") + item;
  }
  return "";
}

// The first event the interaction does not explain: a grasp, poke or release of another item,
// or a hand event of a hand the interaction does not use. Object events of the item itself come
// from either hand (a landing item comes to rest on its own). Another item that only moves and
// comes to rest (knocked by the carried or thrown item, or by a box settling beside it) is what
// the person sees happen on a crowded table, not a fault of the grasp.
bool Knocked(const TableEvent& e) {
  return !e.hand && (e.type == static_cast<int>(EEventObjectType::EMove) ||
                     e.type == static_cast<int>(EEventObjectType::EStatic));
}

std::string Unexpected(const RunOutcome& run, const GraspRule& rule) {
  for (const TableEvent& e : run.events) {
    const bool usedHand = e.handType == rule.hand ||
                          (run.interaction == "hand-over" && e.handType == EHandType::EHandRight);
    if ((e.objectId != run.item && !Knocked(e)) || (e.hand && !usedHand)) {
      return "an unexpected " + Describe(e) + " event";
    }
  }
  return "";
}

}  // namespace

std::vector<double> RegraspTimes(const std::vector<TableEvent>& events) {
  std::set<std::pair<int32_t, int>> grasped;
  std::vector<double> times;
  for (const TableEvent& e : events) {
    if (!IsGrasp(e)) continue;
    if (!grasped.insert({e.objectId, int(e.handType)}).second) times.push_back(e.time);
  }
  return times;
}

int CountChatter(const std::vector<TableEvent>& events) {
  return static_cast<int>(RegraspTimes(events).size());
}

Verdict Judge(const RunOutcome& played) {
  // What came after a reset of the table is judged no more.
  RunOutcome cut;
  if (played.resetAt != kNever) {
    cut = played;
    std::erase_if(cut.events, [&](const TableEvent& e) { return e.time >= played.resetAt; });
  }
  const RunOutcome& run = played.resetAt != kNever ? cut : played;
  Verdict v;
  v.unintendedReleases = CountUnintendedReleases(run.events, run.opening);
  v.chatter = CountChatter(run.events);
  auto fail = [&](std::string why) {
    v.why = std::move(why);
    return v;
  };
  if (!run.handsFinished) return fail("the hands did not finish their paths");
  if (!run.disagreements.empty()) return fail(run.disagreements.front());
  const std::optional<GraspRule> rule = RuleOf(run.interaction);
  if (!rule) {
    if (!run.sequence.empty()) return fail(run.sequence);
    v.passed = true;
    return v;
  }
  const char* item = ItemName(run.item);
  if (std::string why = Grasping(run, *rule); !why.empty()) return fail(why);
  if (v.unintendedReleases > 0) {
    return fail(std::to_string(v.unintendedReleases) + " unintended release(s) of the " + item +
                " before the hand opened");
  }
  if (v.chatter > 0) {
    return fail(std::to_string(v.chatter) + " release-and-regrasp(s) of the " + item +
                " (chatter)");
  }
  if (std::string why = Unexpected(run, *rule); !why.empty()) return fail(why);
  if (run.interaction == "pinch, carry and put down") {
    const PutDownOutcome p = run.putDown.value_or(PutDownOutcome{});
    if (!p.atRest)
      return fail(std::string("the ") + item + " did not come to rest after the put-down");
    if (!(p.errorCm <= kPutDownToleranceCm)) {
      return fail(std::string("the ") + item + " came to rest " + Fixed(p.errorCm, 1) +
                  " cm from where the hand set it down");
    }
    if (!p.round && !(p.tiltDegrees <= kUprightToleranceDegrees)) {
      return fail(std::string("the ") + item + " came to rest tipped by " +
                  Fixed(p.tiltDegrees, 0) + " degrees");
    }
  }
  if (run.interaction == "throw") {
    const ThrowOutcome t = run.thrown.value_or(ThrowOutcome{});
    if (!t.left) return fail(std::string("the ") + item + " was not thrown");
    if (!(t.leaveSeconds <= kLeaveToleranceSeconds)) {
      return fail(std::string("the ") + item + " left the hand " +
                  Fixed(1000.0 * t.leaveSeconds, 0) + " ms after it opened");
    }
    if (!t.landed) return fail(std::string("the thrown ") + item + " did not land");
  }
  v.passed = true;
  return v;
}

}  // namespace kova_app
