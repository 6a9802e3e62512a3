// The trials' report page written into its folder, with the failed runs pictured.
#include <filesystem>
#include <ostream>
#include <system_error>

#include "output/output_file.h"
#include "trials/trials_page.h"
#include "trials/trials_plan.h"

namespace kova_app {

// Makes the folder as well as checking it. A folder that already exists is no error, and the
// error_code overload reports a failure through `ec` instead of throwing.
std::string ReportFolderProblem(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "the folder " + folder + " cannot be made: " + ec.message();
  return OutputFileProblem(folder + "/index.html");
}

bool WriteTrialReport(const TrialOptions& options, const std::vector<TrialSummary>& summaries,
                      const std::vector<TrialRun>& runs, bool complete, std::ostream& out,
                      std::ostream& err) {
  const std::string file = options.reportFolder + "/index.html";
  // The pictures come first because the page is built from them.
  const FailurePictures pictures = PictureFailures(runs, options, err);
  // The planned number of runs goes in beside the runs at hand, which can be fewer when the trial
  // is not complete.
  const TrialReportInput input{options, summaries, runs, complete, TrialPlan(options).size(),
                               pictures};
  std::string why;
  if (!WriteOutputFile(file, TrialReportPage(input), why)) {
    err << "trials: cannot write the report " << file << ": " << why << '\n';
    return false;
  }
  size_t pictured = 0;
  // A picture entry with an empty jpeg is not counted as pictured.
  for (const FailurePicture& p : pictures.pictures) pictured += !p.jpeg.empty();
  out << "report: " << file << " (" << pictured << " failed runs pictured";
  if (!pictures.unavailable.empty()) out << "; " << pictures.unavailable;
  out << ")\n";
  return true;
}

}  // namespace kova_app
