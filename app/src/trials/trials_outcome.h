// A played run's outcome read from the scene, the hands' commanded paths, the probe and the
// watch, its figures completed and the verdict given.
#pragma once

#include <string>

#include "app/trials/trials.h"
#include "app/trials/trials_verdict.h"
#include "engine/world.h"
#include "scenarios/table_run.h"
#include "trials/trials_watch.h"

namespace kova_app {

// When each hand's path began to open (scene times), from the stage's player.
HandOpening OpeningOf(TableRun& run, const engine::World& world);

// Fills the outcome figures of `figures` (the throw's reference and speed ratio, the put-down,
// the fingers, the chatter) and judges the run; `resetAt`: when the table's items were reset
// (kNever: not).
Verdict JudgeRun(const std::string& interaction, const TrialSetting& setting, TableRun& run,
                 const TrialWatch& watch, engine::World& world, TrialFigures& figures,
                 double resetAt = kNever);

}  // namespace kova_app
