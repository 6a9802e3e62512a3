// The interaction trials: the table run's interactions, each many times under a perturbed hand.
#include "app/trials/trials.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "app/scenarios/scenario_runner.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "scenarios/table_run.h"
#include "trials/trials_dice.h"
#include "trials/trials_outcome.h"
#include "trials/trials_person.h"
#include "trials/trials_probe.h"
#include "trials/trials_resets.h"

namespace kova_app {

namespace {

using kova_puppet::Side;

TableRunChoice ChoiceOf(const TrialSetting& s) {
  TableRunChoice c;
  c.item = s.item;
  c.throwSpeed = s.throwSpeed;
  c.throwAim = {s.throwAimX, s.throwAimZ};
  return c;
}

void UpdateGap(FrameGap& gap, const kova_puppet::PuppetPlayer& player, double now) {
  double elapsed = 0.0, duration = 0.0;
  for (Side side : {Side::kLeft, Side::kRight}) {
    if (player.Elapsed(side) <= 0.0) continue;
    elapsed = std::max(elapsed, player.Elapsed(side));
    duration = std::max(duration, player.path(side).duration());
  }
  gap.Update(elapsed, duration, now);
}

// Every run starts from a fresh glove session on a freshly reset simulator, with no frame or
// bone pose of an earlier run left in the session: a run then plays the same whatever ran
// before it in this process (a person's hands end where their noise left them), so that its
// record is the same in any worker process and in --jobs 1.
void FreshGloves(const SimulatorLink& link) {
  KOVA::KOVA_Manager_Thread* manager = KOVA::KOVA_Manager_Thread::Existing();
  // A real library keeps its own state.
  if (manager == nullptr || link.Reset == nullptr) return;
  manager->RequestCloseConnect();
  link.Reset();
  GloveBVHData stale{};
  while (manager->BVHDataQuene().GetBvhtemLeft(stale)) {
  }
  while (manager->BVHDataQuene().GetBvhtemRight(stale)) {
  }
  manager->m_KOVASource = KOVA::KOVA_Source{};
}

// The run's figures from its events, the paths its hands played and what the probe saw.
TrialFigures Figures(const std::string& interaction, const std::vector<TableEvent>& events,
                     TableRun& run, const TrialProbe& probe, const engine::World& world) {
  TrialFigures f;
  const HandOpening opening = OpeningOf(run, world);
  const kova_puppet::HandPath* paths[2] = {nullptr, nullptr};
  if (TableStage* stage = run.stage()) {
    for (Side side : {Side::kLeft, Side::kRight}) {
      const kova_puppet::HandPath& path = stage->player().path(side);
      if (path.duration() > 0.0) paths[side == Side::kLeft ? 0 : 1] = &path;
    }
  }
  f.unintendedReleases = CountUnintendedReleases(events, opening);
  if (const auto grasp = GraspEvent(events)) {
    f.grasp = grasp->time;
    if (const auto touched = probe.FirstContact(grasp->objectId, grasp->handType, grasp->time)) {
      f.firstContact = *touched;
      f.graspSeconds = grasp->time - *touched;
    }
    const int hand = grasp->handType == Kova_Interaction_Core::EHandType::EHandLeft    ? 0
                     : grasp->handType == Kova_Interaction_Core::EHandType::EHandRight ? 1
                                                                                       : -1;
    if (hand >= 0 && paths[hand] != nullptr) {
      f.pathClosingSeconds = PathClosingSeconds(*paths[hand]);
    }
  }
  if (interaction == "throw" && probe.throwStart()) {
    ThrowFigures t;
    t.start = *probe.throwStart();
    t.landed = probe.landed();
    if (t.landed) t.ballistic = BallisticLanding(t.start, t.landed->y);
    if (t.ballistic) {
      const glm::vec2 from(t.start.position.x, t.start.position.z);
      t.distance = glm::distance(from, glm::vec2(t.ballistic->x, t.ballistic->z));
      t.errorPercent = LandingErrorPercent(t.start.position, *t.ballistic, *t.landed);
    }
    f.thrown = t;
  }
  return f;
}

}  // namespace

uint64_t TrialSeed(uint64_t seed, int index) {
  if (index == 0) return seed;
  uint64_t state = seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(index));
  return SplitMix(state);
}

TrialSetting PerturbedSetting(uint64_t seed, float jitter) {
  TrialSetting s;
  if (jitter <= 0.0f) return s;
  Dice dice(seed);
  const float j = jitter;
  kova_puppet::PuppetParams& p = s.params;
  // Where the last reach starts and how the hand is turned: a few millimetres to a centimetre,
  // a few degrees.
  p.approachOffset += j * glm::vec3(dice.Spread(0.006f), dice.Spread(0.006f), dice.Spread(0.006f));
  p.approachAngle += j * dice.Spread(4.0f);
  p.yaw += j * dice.Spread(4.0f);
  // The timing of each phase: tens of milliseconds.
  auto timing = [&](float& t, float half, float least) {
    t = std::max(least, t + j * dice.Spread(half));
  };
  timing(p.reachSeconds, 0.08f, 0.2f);
  timing(p.descendSeconds, 0.05f, 0.15f);
  timing(p.closeSeconds, 0.04f, 0.08f);
  timing(p.openSeconds, 0.04f, 0.06f);
  timing(p.holdSeconds, 0.04f, 0.08f);
  timing(p.carrySeconds, 0.08f, 0.2f);
  // How far the fingers close, and a wrist that is never quite still.
  p.curl = std::clamp(1.0f + j * dice.Uniform(-0.04f, 0.08f), 0.5f, 1.5f);
  p.tremorAmplitude = j * dice.Uniform(0.0005f, 0.0015f);
  p.tremorHz = dice.Uniform(4.0f, 10.0f);
  p.tremorSeed = dice.Word();
  // Engine frame rates of real headsets (72 .. 120 Hz about 90), glove rates of 90 .. 120 Hz.
  s.engineHz = std::clamp(90.0f + j * dice.Uniform(-18.0f, 30.0f), 45.0f, 144.0f);
  s.gloveHz = std::clamp(120.0f - j * dice.Uniform(0.0f, 30.0f), 45.0f, 240.0f);
  return s;
}

TrialGraspRules::TrialGraspRules(bool steady)
    : steadyBefore_(Kova_Interaction_Core::SteadyGrasp()),
      limitedBefore_(Kova_Interaction_Core::Kova_Interaction_Const::IsUseVisibleHand) {
  Kova_Interaction_Core::SetSteadyGrasp(steady);
  Kova_Interaction_Core::Kova_Interaction_Const::IsUseVisibleHand = steady && limitedBefore_;
}

TrialGraspRules::~TrialGraspRules() {
  Kova_Interaction_Core::SetSteadyGrasp(steadyBefore_);
  Kova_Interaction_Core::Kova_Interaction_Const::IsUseVisibleHand = limitedBefore_;
}

const char* TrialProfileName(TrialProfile profile) {
  return profile == TrialProfile::kScripted ? "scripted" : "person";
}

TrialSetting ProfileSetting(TrialProfile profile, uint64_t seed, float jitter) {
  return profile == TrialProfile::kScripted ? PerturbedSetting(seed, jitter)
                                            : PersonSetting(seed, jitter);
}

TrialRun RunTrial(const std::string& interaction, int index, uint64_t seed, float jitter,
                  TrialProfile profile, const TrialMomentHook* moment) {
  TrialRun result;
  result.interaction = interaction;
  result.index = index;
  result.seed = seed;
  result.setting = ProfileSetting(profile, seed, jitter);

  std::ostringstream lines, log;
  SimulatorLink link = SimulatorLink::Open();
  FreshGloves(link);
  {
    ScenarioLog scenarioLog(log, false);
    if (link.available) {
      link.SetManualClock(1);
      link.SetStatusDrift(0);
    }
    if (link.SetFrameRate != nullptr) link.SetFrameRate(result.setting.gloveHz);
    link.gloveHz = result.setting.gloveHz;
    engine::World world;
    ScenarioDriver driver(world, link, 1.0f / result.setting.engineHz);
    ProgressLines progress(lines);
    TableRun run(driver, scenarioLog, progress, log, world, link, result.setting.params,
                 interaction);
    run.Choose(ChoiceOf(result.setting));
    TrialProbe probe;
    TrialWatch watch(TableRunItem(interaction, result.setting.item));
    FrameGap gap(result.setting);
    TableResets resets([&world] { return world.time().sinceStart(); });
    bool taken = moment == nullptr;
    driver.afterFrame = [&](const engine::World&) {
      probe.AfterFrame(world, run.scene());
      watch.AfterFrame(world.time().sinceStart(), run.scene(), run.liveEvents());
      if (TableStage* stage = run.stage()) {
        UpdateGap(gap, stage->player(), world.time().sinceStart());
      }
      // Only once the table of the run is up: the frames before show the scene being loaded.
      if (!taken && run.stage() != nullptr && world.time().sinceStart() >= moment->at) {
        taken = true;
        moment->take(world, run.scene());
      }
    };
    run.onStep = [&](const std::string&, const engine::World& w, const TableScene& scene) {
      if (taken) return;
      taken = true;
      moment->take(w, scene);
    };
    run.Run();
    driver.afterFrame = nullptr;
    result.events = run.trace;
    result.figures = Figures(interaction, result.events, run, probe, world);
    result.figures.frameGap = gap.happened();
    result.figures.gapFrom = gap.stoppedAt();
    result.figures.gapTo = gap.resumedAt();
    result.eventSequence = run.results.empty() ? "" : run.results.front().why;
    if (run.results.empty()) {
      result.why = "no such interaction";
    } else {
      const Verdict v =
          JudgeRun(interaction, result.setting, run, watch, world, result.figures, resets.first());
      result.passed = v.passed;
      result.why = v.why;
    }
  }
  if (link.SetFrameRate != nullptr) link.SetFrameRate(120.0);
  result.trace = lines.str() + log.str();
  return result;
}

}  // namespace kova_app
