// The main() of a benchmark program that prints a side-by-side summary after the runs.
// Include it in the program's one source file, after defining its summary printer.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

namespace kova_bench {

// Runs the benchmarks named on the command line, then `summary` unless "--no-summary" is
// given (to time single benchmarks against each other without the minute the summary takes);
// the process exit status.
inline int RunThenSummarise(int argc, char** argv, void (*summary)()) {
  bool withSummary = true;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--no-summary") == 0) {
      withSummary = false;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (withSummary) summary();
  return 0;
}

}  // namespace kova_bench
