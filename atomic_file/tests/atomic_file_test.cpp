/*
 * Checks ReplaceFileAtomically from the outside, by what is left in the folder afterwards. One
 * test walks a table of things that can stand at the target path, each in a scratch folder of its
 * own; the other makes the save fail for lack of space. Both read the contents back and look at
 * the folder's entries, so a leftover temporary file fails them as surely as wrong content does.
 */
#include "atomic_file/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "full_folder.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using KOVA::ReplaceFileAtomically;

namespace {

// Sorted because directory_iterator promises no order, and the result is compared with a fixed
// list.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(ReplaceFileAtomically, ReplacesAFileOrALinkAndRefusesWhatIsNeither) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& target, const fs::path& other)> make;
    bool replaced;
  };
  const Case cases[] = {
      {"no file yet", [](const fs::path&, const fs::path&) {}, true},
      {"a regular file",
       [](const fs::path& target, const fs::path&) { kova_test::WriteBytes(target, "old"); }, true},
      // The link goes; the file it named keeps its content.
      {"a link to a file",
       [](const fs::path& target, const fs::path& other) { fs::create_symlink(other, target); },
       true},
      {"a dangling link",
       [](const fs::path& target, const fs::path& other) {
         // Nothing creates the ".gone" file, so a save that followed the link would add an extra
         // entry to the folder.
         fs::create_symlink(other.string() + ".gone", target);
       },
       true},
      {"a folder", [](const fs::path& target, const fs::path&) { fs::create_directory(target); },
       false},
      {"a fifo", [](const fs::path& target, const fs::path&) { ::mkfifo(target.c_str(), 0644); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kova_test::ScratchFolder scratch("atomic_file");
    const fs::path target = scratch.path() / "out.txt";
    const fs::path other = scratch.path() / "other.txt";
    kova_test::WriteBytes(other, "precious");
    c.make(target, other);
    // symlink_status looks at the link itself; status would follow it and report a link as a
    // regular file.
    const auto kind = fs::symlink_status(target).type();
    if (c.replaced) {
      ASSERT_NO_THROW(ReplaceFileAtomically(target, "new"));
      EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
      EXPECT_EQ(kova_test::ReadBytes(target), "new");
    } else {
      EXPECT_THROW(ReplaceFileAtomically(target, "new"), fs::filesystem_error);
      EXPECT_EQ(fs::symlink_status(target).type(), kind);
    }
    EXPECT_EQ(kova_test::ReadBytes(other), "precious");
    // The two are out.txt and other.txt, in the refused cases too, where the folder or fifo still
    // stands at out.txt.
    EXPECT_EQ(Entries(scratch.path()).size(), 2u) << "a temporary file is left";
  }
}

TEST(ReplaceFileAtomically, FullFilesystemKeepsTheOldFileAndSaysWhy) {
  kova_test::FullFolder full;
  if (!full.why().empty()) GTEST_SKIP() << full.why();
  const fs::path target = full.path() / "out.txt";
  kova_test::WriteBytes(target, "old");
  full.Fill();
  try {
    ReplaceFileAtomically(target, std::string(8192, 'n'));
    FAIL() << "no error on a full filesystem";
  } catch (const fs::filesystem_error& e) {
    // Comparing with std::errc works because Fail wraps errno in the generic category.
    EXPECT_EQ(e.code(), std::errc::no_space_on_device) << e.what();
  }
  EXPECT_EQ(kova_test::ReadBytes(target), "old");
  // The old content alone would not show that the half-made temporary file was removed; the exact
  // list does.
  EXPECT_EQ(Entries(full.path()), (std::vector<std::string>{"filler", "out.txt"}));
}
