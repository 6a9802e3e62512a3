// The main() of a benchmark program that prints a side-by-side summary after the runs.
// Include it in the program's one source file, after defining its summary printer.
#pragma once

#include <benchmark/benchmark.h>

namespace kova_bench {

// Runs the benchmarks named on the command line, then `summary`; the process exit status.
inline int RunThenSummarise(int argc, char** argv, void (*summary)()) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary();
  return 0;
}

}  // namespace kova_bench
