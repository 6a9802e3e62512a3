// A folder on a filesystem with no room left (or a read-only one), for tests of what a program does
// when a write fails half-way: a tmpfs of a few kilobytes mounted in a scratch folder, its files
// written before it was filled kept readable. Mounting needs root (as in CI); elsewhere `why()`
// says why there is none and the test skips.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace kova_test {

class FullFolder {
 public:
  FullFolder() : scratch_("full_folder") {
    if (::geteuid() != 0) {
      why_ = "mounting a small filesystem needs root";
      return;
    }
    if (::mount("tmpfs", scratch_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      why_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~FullFolder() {
    if (mounted_) ::umount2(scratch_.path().c_str(), MNT_DETACH);
  }
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  // Empty when the folder is there; else why it is not (the test skips with it).
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return scratch_.path(); }

  // Nothing can be made in the folder from here on (a read-only home).
  bool MakeReadOnly() {
    return ::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // Writes a file while there is room, then fills what is left: every later write fails with
  // "No space left on device".
  void Fill() {
    std::ofstream filler(path() / "filler", std::ios::binary);
    const std::string block(512, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }

 private:
  ScratchFolder scratch_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace kova_test
