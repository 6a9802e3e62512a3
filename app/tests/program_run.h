// Running ./kova_app (beside the tests) as a user does, for the tests of the program itself.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace program_test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out;
};

// Runs ./kova_app with `arguments` under `environment` ("NAME=value ..."), capturing its output
// and, unless `errorsTo` names a file for them, its error stream with it.
inline ProgramRun KovaApp(const std::string& arguments, const std::string& environment = "",
                          const std::string& errorsTo = "") {
  const std::string command = environment + " ./kova_app " + arguments +
                              (errorsTo.empty() ? " 2>&1" : " 2>'" + errorsTo + "'");
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk{};
  while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
    run.out.append(chunk.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace program_test
