// One trial run as a JSON object holding every field of its record, numbers written so that
// they read back exactly: what a trials worker process sends for each run it plays, and what
// the trials' JSON file keeps per run, so that a merge of shard files rebuilds the report that
// one process gives, byte for byte.
#pragma once

#include <string>

#include "app/output/json.h"
#include "app/trials/trials.h"

namespace kova_app {

// The record as a JSON object (its dump() is one line).
Json TrialRecordJson(const TrialRun& run);

// Reads a record written by TrialRecordJson; false with `error` naming the member at fault.
bool ReadTrialRecord(const Json& object, TrialRun& run, std::string& error);

}  // namespace kova_app
