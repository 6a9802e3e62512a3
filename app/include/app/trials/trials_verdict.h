// The trials' verdict on a run by its outcome, as the user sees it: the intended item grasped
// as the interaction asks and held until the hand opens, without unintended releases or a
// release and regrasp; a put-down at rest where the hand set it down and upright; a throw that
// leaves the hand as it opens and lands; the application events agreeing with what happened,
// and none the interaction does not explain (another item's, or an unused hand's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/scenarios/table_events.h"
#include "app/trials/trials_figures.h"

namespace kova_app {

// Where a put-down item ended against where the hand set it down.
struct PutDownOutcome {
  bool atRest = false;         // the item is static at the end of the run
  double errorCm = kNoFigure;  // horizontal, end to the set-down point (cm)
  double tiltDegrees = 0.0;    // its up axis at the end against at the pick-up
  bool round = false;          // a ball: any way up is upright
};

// A throw as it left the hand.
struct ThrowOutcome {
  bool left = false;                // the item went into its thrown flight
  double leaveSeconds = kNoFigure;  // from the hand's opening to the item's leaving (s)
  bool landed = false;
};

// What the verdict reads of one run.
struct RunOutcome {
  std::string interaction;
  int32_t item = -1;  // the intended item; -1 for the gestures and the ray
  std::vector<TableEvent> events;
  HandOpening opening;
  bool handsFinished = true;
  // The table run's own check of the event sequence: empty when the events were the scripted
  // ones. It decides the interactions that take no item (poke, gestures, ray).
  std::string sequence;
  std::optional<PutDownOutcome> putDown;  // the pinch, carry and put down
  std::optional<ThrowOutcome> thrown;     // the throw
  // Hand and object events that disagree with what happened to the item, as found.
  std::vector<std::string> disagreements;
  // When the table's items were reset (an item or a hand reached the reset pad): the events from
  // then on are the reset's and are not judged. kNever: no reset.
  double resetAt = kNever;
};

struct Verdict {
  bool passed = false;
  std::string why;  // the first rule broken; empty when passed
  int unintendedReleases = 0;
  int chatter = 0;
};

// The limits of the verdict.
inline constexpr double kPutDownToleranceCm = 1.0;
inline constexpr double kUprightToleranceDegrees = 10.0;
inline constexpr double kLeaveToleranceSeconds = 0.05;

Verdict Judge(const RunOutcome& run);

// Grasps of an item by a hand that had grasped it before in the run (a release and regrasp,
// or a grasp of another kind started mid-hold): hand EPinch, ELift or EClap events after the
// first of each item and hand.
int CountChatter(const std::vector<TableEvent>& events);
// The scene times of those grasps, in order.
std::vector<double> RegraspTimes(const std::vector<TableEvent>& events);

}  // namespace kova_app
