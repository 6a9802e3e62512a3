// The trials' verdict by outcome on hand-made runs: which grasps count for which interaction,
// the hold, the chatter, the put-down, the throw and events that disagree with the item.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/scenes/table_scene.h"
#include "app/trials/trials_verdict.h"

namespace {

using namespace Kova_Interaction_Core;
using kova_app::HandEventOf;
using kova_app::ObjectEventOf;
using kova_app::RunOutcome;
using kova_app::TableEvent;

// Builds finished runs by hand and checks the verdict that Judge gives on each: pass or fail, and
// words the reason must contain. Small helpers return short lists of time-stamped events, Join
// strings them together, Played wraps them in a run whose measured results are good, and With
// edits a copy to make one variant. The first test walks a table of such runs through Judge; the
// second passes event lists straight to CountChatter. Nothing is simulated, so event times and
// measured results are set separately and a row can change one without the other.
constexpr EHandType L = EHandType::EHandLeft, R = EHandType::EHandRight;
constexpr int32_t kCube = kova_app::kCube5;

// Takes the event by value, so the stamped copy can be used directly inside a braced list.
TableEvent At(TableEvent e, double time) {
  e.time = time;
  return e;
}

// A one-hand pinch sends the item's event with the hand's; a two-finger pinch the hand's alone.
std::vector<TableEvent> Pinch(EHandType hand, double t, int32_t id = kCube) {
  // Two entries per pinch, the item's first, both with the same time and hand. Code that inserts
  // into a joined list by index depends on this count.
  return {At(ObjectEventOf(EEventObjectType::EPinch, id, hand), t),
          At(HandEventOf(EEventHandType::EPinch, id, hand), t)};
}
std::vector<TableEvent> TwoFingerPinch(EHandType hand, double t) {
  // The missing item event is the only difference from Pinch. With the same throw after it, the
  // "two-finger pinch" step is expected to pass with this list and to fail with Pinch's.
  return {At(HandEventOf(EEventHandType::EPinch, kCube, hand), t)};
}
std::vector<TableEvent> PutDown(EHandType hand, double t) {
  // The item is fixed to kCube, unlike in Pinch. In the row where another item is taken, the pinch
  // therefore names kCube6 while the put-down still names kCube.
  return {At(ObjectEventOf(EEventObjectType::EStatic, kCube, hand), t),
          At(HandEventOf(EEventHandType::ERelease, kCube, hand), t)};
}
std::vector<TableEvent> Thrown(double t) {
  // The item's event is EMove here, where a put-down has EStatic. The hand is fixed to the left,
  // the one whose path opens in Played.
  return {At(ObjectEventOf(EEventObjectType::EMove, kCube, L), t),
          At(HandEventOf(EEventHandType::EThrow, kCube, L), t)};
}
std::vector<TableEvent> Join(std::initializer_list<std::vector<TableEvent>> parts) {
  std::vector<TableEvent> all;
  // Parts are appended in the order given and never sorted by time, so callers must list them
  // chronologically.
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The left hand's path begins to open at 2 s, the right hand's never.
RunOutcome Played(const std::string& interaction, std::vector<TableEvent> events,
                  int32_t item = kCube) {
  RunOutcome r;
  r.interaction = interaction;
  r.item = item;
  r.events = std::move(events);
  // Left first, then right. Against the 2.0, a left-hand release at 1.5 is expected to count as
  // unintended, while one at exactly 2.0 passes.
  r.opening = {2.0, kova_app::kNever};
  // Filled in for this interaction alone, with values that pass. A change that writes through
  // putDown needs a run of this kind, and one that writes through thrown needs a "throw" run.
  if (interaction == "pinch, carry and put down") r.putDown = kova_app::PutDownOutcome{true, 0.3};
  // The 0.02 s agrees with Thrown(2.02) against the opening at 2.0. Nothing ties the two together,
  // so change both if either moves.
  if (interaction == "throw") r.thrown = kova_app::ThrowOutcome{true, 0.02, true};
  return r;
}

// The run is copied on the way in, so one base run can serve many rows without their edits leaking
// into each other. The change works through a reference and its return value is ignored.
template <class F>
RunOutcome With(RunOutcome r, F change) {
  change(r);
  return r;
}

TEST(TrialVerdict, JudgesEachRunByWhatTheUserSees) {
  const std::string carry = "pinch, carry and put down";
  // Base for the put-down rows: held from 1.0 to 2.3, let go 0.3 s after the hand begins to open.
  const RunOutcome carried = Played(carry, Join({Pinch(L, 1.0), PutDown(L, 2.3)}));
  const RunOutcome thrown = Played("throw", Join({Pinch(L, 1.0), Thrown(2.02)}));
  const struct {
    const char* what;
    RunOutcome run;
    bool passed;
    const char* why;  // a part of the reason
  } cases[] = {
      {"carried and put down", carried, true, ""},
      {"carried by the two-finger pinch",
       Played(carry, Join({TwoFingerPinch(L, 1.0), PutDown(L, 2.3)})), true, ""},
      {"the two-finger step by a one-hand pinch",
       Played("two-finger pinch", Join({Pinch(L, 1.0), Thrown(2.1)})), false, "one-hand pinch"},
      {"the two-finger step by the two-finger pinch",
       Played("two-finger pinch", Join({TwoFingerPinch(L, 1.0), Thrown(2.1)})), true, ""},
      {"another item taken",
       Played(carry, Join({Pinch(L, 1.0, kova_app::kCube6), PutDown(L, 2.3)})), false,
       "instead of"},
      {"the right hand took it", Played(carry, Join({Pinch(R, 1.0), PutDown(R, 2.3)})), false,
       "right hand took"},
      {"nothing taken", Played(carry, {}), false, "was not pinched"},
      {"lifted where a pinch was asked",
       Played(carry, {At(HandEventOf(EEventHandType::ELift, kCube, L), 1.0)}), false,
       "not pinched"},
      {"dropped mid-carry and taken again",
       Played(carry, Join({Pinch(L, 1.0), PutDown(L, 1.5), Pinch(L, 1.6), PutDown(L, 2.3)})), false,
       "unintended release"},
      {"dropped once mid-carry", Played(carry, Join({Pinch(L, 1.0), PutDown(L, 1.5)})), false,
       "1 unintended release"},
      {"released just as the hand opens", Played(carry, Join({Pinch(L, 1.0), PutDown(L, 2.0)})),
       true, ""},
      {"another item knocked mid-carry, moving and coming to rest",
       Played(carry,
              Join({Pinch(L, 1.0),
                    {At(ObjectEventOf(EEventObjectType::EMove, kova_app::kCube6, L), 1.4),
                     At(ObjectEventOf(EEventObjectType::EStatic, kova_app::kCube6, L), 1.45)},
                    PutDown(L, 2.3)})),
       true, ""},
      {"another item pinched mid-carry",
       Played(carry, Join({Pinch(L, 1.0),
                           {At(ObjectEventOf(EEventObjectType::EPinch, kova_app::kCube6, L), 1.4)},
                           PutDown(L, 2.3)})),
       false, "unexpected"},
      {"the other hand claps the item mid-carry",
       Played(carry, Join({Pinch(L, 1.0),
                           {At(HandEventOf(EEventHandType::EClap, kCube, R), 1.4)},
                           PutDown(L, 2.3)})),
       false, "unexpected"},
      {"the other hand pokes the button mid-throw",
       With(thrown,
            [](RunOutcome& r) {
              // Index 2 is just past the pinch's two entries and before the throw's, so the poke
              // at 1.5 keeps the list in time order.
              r.events.insert(
                  r.events.begin() + 2,
                  At(ObjectEventOf(EEventObjectType::EPoke, kova_app::kButton, R), 1.5));
            }),
       false, "unexpected"},
      {"the landing thrown item comes to rest",
       With(thrown,
            [](RunOutcome& r) {
              // An item event with no hand event beside it, 0.58 s after the throw; it must not
              // count as unexpected.
              r.events.push_back(At(ObjectEventOf(EEventObjectType::EStatic, kCube, L), 2.6));
            }),
       true, ""},
      // The thrown item reaches the reset pad: every item goes back to its place, the simple
      // items let go with no hand.
      {"the thrown item resets the table after landing",
       With(thrown,
            [](RunOutcome& r) {
              // The same time as the release below. The next row has that release without this
              // field and must fail, so the pair shows that the reset is what excuses it.
              r.resetAt = 2.8;
              r.events.push_back(
                  At(ObjectEventOf(EEventObjectType::ERelease, -11, EHandType::ENone), 2.8));
            }),
       true, ""},
      {"the same events without the reset",
       With(thrown,
            [](RunOutcome& r) {
              r.events.push_back(
                  At(ObjectEventOf(EEventObjectType::ERelease, -11, EHandType::ENone), 2.8));
            }),
       false, "unexpected"},
      {"released on opening and taken again",
       Played(carry, Join({Pinch(L, 1.0), PutDown(L, 2.1), Pinch(L, 2.15), PutDown(L, 2.4)})),
       false, "chatter"},
      {"a pinch of the other kind mid-hold",
       Played(carry, Join({Pinch(L, 1.0), TwoFingerPinch(L, 1.4), PutDown(L, 2.3)})), false,
       "chatter"},
      {"put down too far", With(carried, [](RunOutcome& r) { r.putDown->errorCm = 1.4; }), false,
       "1.4 cm from where"},
      {"put down just within", With(carried, [](RunOutcome& r) { r.putDown->errorCm = 0.99; }),
       true, ""},
      {"put down exactly at the tolerance",
       With(carried, [](RunOutcome& r) { r.putDown->errorCm = kova_app::kPutDownToleranceCm; }),
       true, ""},
      {"put down tipped exactly to the tolerance",
       With(carried,
            [](RunOutcome& r) { r.putDown->tiltDegrees = kova_app::kUprightToleranceDegrees; }),
       true, ""},
      {"put down tipped just beyond the tolerance",
       With(carried,
            [](RunOutcome& r) {
              // The next representable value towards 90. Together with the row above, which sits
              // exactly on the limit and passes, it pins the limit as inclusive.
              r.putDown->tiltDegrees = std::nextafter(kova_app::kUprightToleranceDegrees, 90.0);
            }),
       false, "tipped"},
      {"put down tipped over", With(carried, [](RunOutcome& r) { r.putDown->tiltDegrees = 30; }),
       false, "tipped"},
      {"a ball any way up",
       With(carried,
            [](RunOutcome& r) {
              // The same tilt as the row above, which fails as tipped; only the round flag
              // differs.
              r.putDown->tiltDegrees = 30;
              r.putDown->round = true;
            }),
       true, ""},
      {"put down still moving", With(carried, [](RunOutcome& r) { r.putDown->atRest = false; }),
       false, "did not come to rest"},
      {"thrown as the hand opens", thrown, true, ""},
      {"thrown exactly at the tolerance",
       With(thrown,
            [](RunOutcome& r) { r.thrown->leaveSeconds = kova_app::kLeaveToleranceSeconds; }),
       true, ""},
      {"thrown just beyond the tolerance",
       With(thrown,
            [](RunOutcome& r) {
              // The events still place the throw at 2.02, so this failure has to come from the
              // measured field and not from event times.
              r.thrown->leaveSeconds = std::nextafter(kova_app::kLeaveToleranceSeconds, 1.0);
            }),
       false, "ms after"},
      {"thrown late", With(thrown, [](RunOutcome& r) { r.thrown->leaveSeconds = 0.08; }), false,
       "80 ms after"},
      {"thrown, never landed", With(thrown, [](RunOutcome& r) { r.thrown->landed = false; }), false,
       "did not land"},
      {"not thrown at all",
       With(Played("throw", Join({Pinch(L, 1.0), PutDown(L, 2.3)})),
            [](RunOutcome& r) { r.thrown = kova_app::ThrowOutcome{}; }),
       false, "was not thrown"},
      {"an event that disagrees",
       With(carried, [](RunOutcome& r) { r.disagreements = {"a hand EPinch event while"}; }), false,
       "hand EPinch event while"},
      {"hands that did not finish", With(carried, [](RunOutcome& r) { r.handsFinished = false; }),
       false, "did not finish"},
      {"handed over", Played("hand-over", Join({Pinch(L, 1.0), Pinch(R, 1.8)})), true, ""},
      {"never handed over", Played("hand-over", Pinch(L, 1.0)), false, "right hand did not take"},
      {"a poke as scripted", Played("poke", {}, kova_app::kButton), true, ""},
      {"a poke too many",
       With(Played("poke", {}, kova_app::kButton),
            [](RunOutcome& r) { r.sequence = "an unexpected event"; }),
       false, "an unexpected event"},
  };
  // EXPECT checks let the loop go on after a failing row, and c.what in each message tells which
  // row it was.
  for (const auto& c : cases) {
    const kova_app::Verdict v = kova_app::Judge(c.run);
    EXPECT_EQ(v.passed, c.passed) << c.what << ": " << v.why;
    if (c.passed) {
      // A pass must carry no reason at all; the row's own why is not read here.
      EXPECT_EQ(v.why, "") << c.what;
    } else {
      // An empty substring matches any text, so a row that expects failure needs some words in why
      // to check the reason.
      EXPECT_THAT(v.why, ::testing::HasSubstr(c.why)) << c.what;
    }
  }
}

TEST(TrialVerdict, ChatterCountsEveryRegraspOfAnItemByTheSameHand) {
  // Two grasps of one item, but by different hands, so neither is a regrasp.
  EXPECT_EQ(kova_app::CountChatter(Join({Pinch(L, 1.0), Pinch(R, 1.5)})), 0);
  // Three pinches by one hand: the first is the grasp, those at 1.3 and 1.5 are regrasps, giving
  // 2. Each pinch adds both an item and a hand event yet must count once.
  EXPECT_EQ(kova_app::CountChatter(Join(
                {Pinch(L, 1.0), PutDown(L, 1.2), Pinch(L, 1.3), PutDown(L, 1.4), Pinch(L, 1.5)})),
            2);
}

}  // namespace
