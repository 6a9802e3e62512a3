/*
 * Finds out whether the glove library can be used before a command relies on it, and puts the
 * reason into words when it cannot. GloveLibraryUsable prints what GloveLibraryProblem returns,
 * after the command's name.
 */
#include "app/cli/glove_library_check.h"

#include <ostream>
#include <vector>

#include "glove_sdk/device/kova_device.h"

namespace kova_app {

// An empty result means that no entry point is missing. An error thrown by the library check
// becomes the returned text.
std::string GloveLibraryProblem() {
  std::vector<std::string> missing;
  try {
    missing = KOVA::KOVA_Device::MissingEntryPoints();
  } catch (const KOVA::KOVA_LibraryError& e) {
    return e.what();
  }
  if (missing.empty()) return {};
  const std::string file = "\"" + KOVA::KOVA_Device::LibraryFileName() + "\"";
  // Bound so far or not, a library with none of the entry points is some other library.
  if (missing.size() == KOVA::KOVA_Device::kEntryPointCount)
    return file + " is not the glove library: it has none of its entry points";
  // Keeps the message short: of six missing names four are listed, followed by "and 2 more".
  constexpr size_t kShown = 4;
  std::string names;
  for (size_t i = 0; i < missing.size() && i < kShown; ++i)
    names += (i == 0 ? "\"" : ", \"") + missing[i] + "\"";
  if (missing.size() > kShown) names += " and " + std::to_string(missing.size() - kShown) + " more";
  return "the glove library " + file + " lacks the entry point" +
         (missing.size() == 1 ? " " : "s ") + names;
}

bool GloveLibraryUsable(std::string_view command, std::ostream& err) {
  const std::string problem = GloveLibraryProblem();
  if (problem.empty()) return true;
  err << command << ": " << problem << '\n';
  return false;
}

}  // namespace kova_app
