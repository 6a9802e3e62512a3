// A recording replayed with pictures: one a second of the recording, off-screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "../program_run.h"
#include "scratch_folder.h"

namespace {

// Records a calibrate run, replays it to second 2 with pictures by a second run of the program,
// and checks the files that run leaves; a nonzero status from either run stops the test there.
TEST(ReplayPictures, AReplayTakesAPictureEverySecondOfTheRecording) {
  kova_test::ScratchFolder folder("replay_pictures");
  const std::string file = folder.str() + "/run.db";
  const auto recorded = program_test::KovaApp("record --out " + file + " calibrate --data-dir " +
                                              folder.str() + "/recorded");
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  const auto replayed =
      program_test::KovaApp("replay " + file + " --to 2 --pictures " + folder.str() +
                            "/pictures --data-dir " + folder.str() + "/replayed");
  ASSERT_EQ(replayed.status, 0) << replayed.out;
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "pictures")) {
    EXPECT_EQ(entry.path().extension(), ".png");
    // The size floor catches an empty or cut-off file without looking at what the picture shows.
    EXPECT_GT(std::filesystem::file_size(entry.path()), 1000u);
    ++pictures;
  }
  EXPECT_EQ(pictures, 3);  // at 0, 1 and 2 s
}

}  // namespace
