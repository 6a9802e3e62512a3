#include "output/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/cli/stop_signal.h"
#include "glove_sdk/files/atomic_file.h"

namespace kova_app {

std::string OutputFileProblem(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path target(file);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
  if (fs::is_directory(target, ec)) return file + " is a folder";
  if (::access(folder.c_str(), W_OK) != 0) {
    return "the folder " + folder.string() + " cannot be written to: " + std::strerror(errno);
  }
  return {};
}

bool WriteOutputFile(const std::string& file, std::string_view bytes, std::string& why) {
  HoldStopSignals held;
  try {
    KOVA::ReplaceFileAtomically(file, bytes);
  } catch (const std::filesystem::filesystem_error& e) {
    why = e.code().message();
    return false;
  }
  return true;
}

}  // namespace kova_app
