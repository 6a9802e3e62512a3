// Which runs a trial plays, in the order one process plays them: every run of each
// interaction in the table's order, and of those the ones in the process's shard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/trials/trials.h"

namespace kova_app {

struct TrialJob {
  std::string interaction;
  int index = 0;
  uint64_t seed = 0;
};

// The interactions the options name (all, or the one of --only); empty for an unknown name.
std::vector<std::string> TrialInteractions(const TrialOptions& options);

// Every run of the trial, shards aside.
std::vector<TrialJob> FullTrialPlan(const TrialOptions& options);

// Whether the run at `position` of the full plan is in shard `shard` of `shards`: the runs are
// dealt out in turn, so each shard gets a share of every interaction.
inline bool InShard(size_t position, int shard, int shards) {
  return static_cast<int>(position % static_cast<size_t>(shards)) == shard - 1;
}

// The runs of the options' shard, in order.
std::vector<TrialJob> TrialPlan(const TrialOptions& options);

}  // namespace kova_app
