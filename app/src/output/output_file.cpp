/*
 * Checks and writes the program's output files and keeps count of those that failed. KindOf sorts
 * a target into new, file, device or refused, and both the early check and the write go by it, so
 * they agree on what is accepted. Failures told through TellUnwrittenFile raise one shared
 * counter, which StatusAfterWrites turns into the exit status.
 */
#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/cli/stop_signal.h"
#include "atomic_file/atomic_file.h"
#include "glove_sdk/files/out_log.h"

namespace kova_app {

namespace {

enum class Target { kNew, kFile, kDevice, kOther };

// What `file` is, following a link only to see whether it names a device.
Target KindOf(const std::string& file, std::string& other) {
  struct stat st {};
  // Every failure of lstat counts as a new file, not just a missing one; a path that cannot be
  // reached shows its reason at the write.
  if (::lstat(file.c_str(), &st) != 0) return Target::kNew;
  if (S_ISLNK(st.st_mode)) {
    struct stat named {};
    // A link whose target is missing fails stat and so counts as a file, which means the link gets
    // replaced.
    return ::stat(file.c_str(), &named) == 0 && S_ISCHR(named.st_mode) ? Target::kDevice
                                                                       : Target::kFile;
  }
  if (S_ISREG(st.st_mode)) return Target::kFile;
  if (S_ISCHR(st.st_mode)) return Target::kDevice;
  other = S_ISDIR(st.st_mode)    ? file + " is a folder"
          : S_ISFIFO(st.st_mode) ? file + " is a fifo, not a regular file"
          : S_ISSOCK(st.st_mode) ? file + " is a socket, not a regular file"
                                 : file + " is a block device, not a regular file";
  return Target::kOther;
}

// Every write checked; a device keeps no file to sync.
bool WriteDevice(const std::string& file, std::string_view bytes, std::string& why) {
  // Without O_CREAT a device that has vanished is an error, not a new regular file. O_NOCTTY keeps
  // a terminal opened here from becoming the controlling one.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is taken before close, which may change errno.
      why = n < 0 ? std::strerror(errno) : "the device takes no more";
      ::close(fd);
      return false;
    }
    written += size_t(n);
  }
  if (::close(fd) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

std::atomic<int> unwritten{0};

}  // namespace

std::string OutputFileProblem(const std::string& file) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(file).parent_path();
  // A bare name such as "out.json" has no parent path and lies in the current folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return fs::exists(folder, ec) ? folder.string() + " is not a folder"
                                  : "the folder " + folder.string() + " does not exist";
  }
  std::string other;
  switch (KindOf(file, other)) {
    case Target::kOther:
      return other;
    case Target::kDevice:
      if (::access(file.c_str(), W_OK) != 0) return file + ": " + std::strerror(errno);
      return {};
    case Target::kNew:
    case Target::kFile:
      break;
  }
  // The folder's permission decides, not the file's: the replacement creates a temporary file in
  // it and renames that over the target.
  if (::access(folder.c_str(), W_OK) != 0) {
    return "the folder " + folder.string() + " cannot be written to: " + std::strerror(errno);
  }
  return {};
}

bool WriteOutputFile(const std::string& file, std::string_view bytes, std::string& why) {
  // Lives until the function returns, so a stop signal takes effect after the file is replaced or
  // the attempt has failed.
  HoldStopSignals held;
  std::string other;
  switch (KindOf(file, other)) {
    case Target::kOther:
      why = other;
      return false;
    case Target::kDevice:
      return WriteDevice(file, bytes, why);
    case Target::kNew:
    case Target::kFile:
      break;
  }
  try {
    KOVA::ReplaceFileAtomically(file, bytes);
  } catch (const std::filesystem::filesystem_error& e) {
    why = e.code().message();
    return false;
  }
  return true;
}

void TellUnwrittenFile(const std::string& file, const std::string& why) {
  ++unwritten;
  std::cerr << "kova_app: cannot write " << file << ": " << why << '\n';
}

bool SomeFileUnwritten() {
  return unwritten.load() > 0;
}

int StatusAfterWrites(int status) {
  if (const std::string problem = KOVA::OutLog::WriteProblem(); !problem.empty())
    TellUnwrittenFile("the log file", problem);
  // A status that is already non-zero is kept, so the run's own failure is not hidden by a failed
  // write.
  return status == 0 && SomeFileUnwritten() ? 1 : status;
}

}  // namespace kova_app
