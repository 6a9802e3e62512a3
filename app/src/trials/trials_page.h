// The trials' report as one HTML page that opens from disk with no network: per interaction the
// success rate with its 95 % interval, the grasp times, the throws' landings against the
// reference, the failure reasons counted (charts drawn in the page by Vega-Lite, which the page
// carries), every failed run with its seed, its replay command and a picture of its failing
// moment, and the trial's settings.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/trials/trials.h"
#include "trials/trials_pictures.h"
#include "trials/trials_report.h"

namespace kova_app {

struct TrialReportInput {
  const TrialOptions& options;
  const std::vector<TrialSummary>& summaries;
  const std::vector<TrialRun>& runs;  // in plan order
  bool complete = true;               // every run of the trial is there
  size_t planned = 0;                 // the runs of the whole trial
  const FailurePictures& pictures;
};

std::string TrialReportPage(const TrialReportInput& input);

// `text` with &, <, >, " and ' as HTML entities.
std::string HtmlEscaped(const std::string& text);

// The bytes in base64, as a data: URL carries them.
std::string Base64(const std::string& bytes);

// Makes `folder` when it is not there; why the report cannot be written into it (the folder
// cannot be made, index.html there cannot be written), or empty when it can.
std::string ReportFolderProblem(const std::string& folder);

// Pictures the failed runs and writes options.reportFolder/index.html; false (said on `err`)
// when the page cannot be written.
bool WriteTrialReport(const TrialOptions& options, const std::vector<TrialSummary>& summaries,
                      const std::vector<TrialRun>& runs, bool complete, std::ostream& out,
                      std::ostream& err);

}  // namespace kova_app
