// A fresh, empty folder per test under the system's temporary folder, removed afterwards, and
// small file helpers for tests that read and write real files.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace kova_test {

class ScratchFolder {
 public:
  // `label` only makes a folder left behind by a crashed run easy to place.
  explicit ScratchFolder(std::string label = "test") {
    static std::atomic<int> counter{0};
    std::replace(label.begin(), label.end(), '/', '_');  // parameterised test names
    path_ = std::filesystem::temp_directory_path() /
            ("kova_" + label + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

#ifdef KOVA_TEST_DATA_DIR
// Expected files kept beside the module's tests, in tests/data.
inline std::filesystem::path TestData(const std::string& name) {
  return std::filesystem::path(KOVA_TEST_DATA_DIR) / name;
}
#endif

}  // namespace kova_test
