/*
 * Works out the runs a trial plays. The chosen interactions are each expanded into options.runs
 * jobs, and TrialPlan then keeps the positions of that full list which belong to the process's
 * shard, so processes that differ only in their shard number split one plan without overlap.
 */
#include "trials/trials_plan.h"

#include "scenarios/table_interactions.h"

namespace kova_app {

std::vector<std::string> TrialInteractions(const TrialOptions& options) {
  std::vector<std::string> names;
  for (const TableInteraction& i : TableInteractions()) {
    // The option is matched against the short name, but the title is what the jobs carry.
    if (options.only.empty() || options.only == i.name) names.push_back(i.title);
  }
  return names;
}

std::vector<TrialJob> FullTrialPlan(const TrialOptions& options) {
  std::vector<TrialJob> plan;
  for (const std::string& name : TrialInteractions(options)) {
    // The seed depends on the index alone, so run 3 has the same seed in every interaction.
    for (int i = 0; i < options.runs; ++i) plan.push_back({name, i, TrialSeed(options.seed, i)});
  }
  return plan;
}

std::vector<TrialJob> TrialPlan(const TrialOptions& options) {
  std::vector<TrialJob> all = FullTrialPlan(options), mine;
  for (size_t p = 0; p < all.size(); ++p) {
    // Shards count from 1: of 3 shards, shard 1 takes positions 0, 3, 6 and shard 2 takes 1, 4, 7.
    if (InShard(p, options.shard, options.shards)) mine.push_back(std::move(all[p]));
  }
  return mine;
}

}  // namespace kova_app
