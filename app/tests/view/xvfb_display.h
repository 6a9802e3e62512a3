// A virtual X display for the viewer's window tests: Xvfb started on a free display number,
// stopped (by its own process id) when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace view_test {

class XvfbDisplay {
 public:
  // Empty name() (and why() set) when no display can be had.
  XvfbDisplay() {
    const std::string xvfb = Find("Xvfb");
    if (xvfb.empty()) {
      why_ = "Xvfb is not installed (scripts/setup.sh installs it)";
      return;
    }
    for (int n = 90 + static_cast<int>(::getpid() % 100); n < 400; ++n) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
          std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
        continue;
      const std::string display = ":" + std::to_string(n);
      pid_ = ::fork();
      if (pid_ == 0) {
        // Quiet, and gone with the test process even when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
                "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      if (pid_ < 0) break;
      // Ready once its socket is there; gone if it lost the race for the number.
      for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          name_ = display;
          ::setenv("DISPLAY", display.c_str(), 1);
          return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      Stop();
    }
    why_ = "Xvfb did not start on any free display number";
  }
  ~XvfbDisplay() { Stop(); }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  const std::string& name() const { return name_; }
  const std::string& why() const { return why_; }

 private:
  static std::string Find(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      const size_t end = dirs.find(':', start);
      const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
      const std::string candidate = dir + "/" + program;
      if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return "";
  }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    if (!name_.empty()) ::unsetenv("DISPLAY");
    name_.clear();
  }

  pid_t pid_ = -1;
  std::string name_;
  std::string why_;
};

}  // namespace view_test
