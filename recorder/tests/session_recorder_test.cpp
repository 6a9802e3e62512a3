/*
 * Runs SessionRecorder::Create against targets it must refuse and checks that it returns null,
 * gives the reason and leaves the folder's contents alone.
 */
#include "recorder/session_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scratch_folder.h"

namespace {

struct Refusal {
  const char* name;
  const char* target;  // in the scratch folder
  // A part of the expected error text, matched with find, so the wording around it is free to
  // change.
  const char* message;
};

// A recording is never written over, nor through a link, nor into a folder that is not there.
TEST(SessionRecorder, RefusesATargetThatIsNotANewFileAndLeavesItAsItWas) {
  const Refusal cases[] = {
      {"existing file", "old.db", "never written over"},
      {"symbolic link", "link.db", "symbolic link"},
      {"folder", "folder", "not a regular file"},
      {"missing folder", "nowhere/new.db", "does not exist"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder with the same contents, so no case sees what another left.
    kova_test::ScratchFolder folder("recorder_refusal");
    kova_test::WriteBytes(folder.path() / "old.db", "an earlier recording");
    std::filesystem::create_symlink(folder.path() / "old.db", folder.path() / "link.db");
    std::filesystem::create_directory(folder.path() / "folder");
    std::string error;
    auto recorder =
        kova_rec::SessionRecorder::Create((folder.path() / c.target).string(), {}, error);
    EXPECT_EQ(recorder, nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Checked in the link case too, where writing through link.db would have changed this file.
    EXPECT_EQ(kova_test::ReadBytes(folder.path() / "old.db"), "an earlier recording");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));
  }
}

}  // namespace
