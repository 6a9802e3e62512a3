// What kova_app writes, as a user meets it: a wrong glove library stops every subcommand before
// anything is written, and a file that cannot be written (a full disk, /dev/full, a fifo) ends
// the command with the system's reason and the old file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "full_folder.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace {

// The environment of a run that draws pictures (Mesa's software OpenGL under the sanitizers).
#ifdef KOVA_VIEWER_ENVIRONMENT
const std::string kDrawing = KOVA_VIEWER_ENVIRONMENT;
#else
const std::string kDrawing;
#endif

namespace fs = std::filesystem;
using program_test::KovaApp;
using program_test::ProgramRun;
using ::testing::HasSubstr;

// Everything below `folder`, so that a test sees what a run left.
std::vector<std::string> Contents(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(e.path(), folder).string());
  return names;
}

// A home of its own for each run, so that what the run makes there can be seen.
std::string HomeIn(const kova_test::ScratchFolder& home) {
  return "HOME='" + home.str() + "' XDG_DATA_HOME= ";
}

constexpr const char* kNoSpace = "No space left on device";

}  // namespace

TEST(GloveLibrary, AWrongLibraryStopsEverySubcommandAtOnceAndNothingIsWritten) {
  struct Library {
    std::string file;
    std::string said;  // what the message says is wrong
  };
  std::vector<Library> libraries{
      {"/nonexistent/libKovaGlove.so", "cannot open shared object file"},
      {"libz.so.1", "is not the glove library"},  // the system's zlib
  };
#ifdef KOVA_LIBRARY_WITHOUT_FRAMES
  libraries.push_back({KOVA_LIBRARY_WITHOUT_FRAMES, "lacks the entry point \"readBVHData\""});
#endif
  std::vector<std::string> commands{"tour", "calibrate", "table", "trials --runs 1", "monitor"};
#ifdef KOVA_HAVE_VIEWER
  commands.emplace_back("view --frames 1");
#endif
  for (const Library& library : libraries) {
    for (const std::string& command : commands) {
      SCOPED_TRACE(command + " with " + library.file);
      kova_test::ScratchFolder home("wrong_library");
      const ProgramRun run =
          KovaApp(command, HomeIn(home) + "KOVA_GLOVE_LIBRARY='" + library.file + "'");
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_THAT(run.out, HasSubstr(library.file)) << run.out;
      EXPECT_THAT(run.out, HasSubstr(library.said)) << run.out;
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one message: " << run.out;
      EXPECT_THAT(Contents(home.path()), ::testing::IsEmpty()) << "a folder or file was made";
    }
  }
}

// The trace file as every kind of target: written where it can be, replaced (never written
// through) where it is a link, refused before the run where it cannot be a file, and where a
// write fails the system's reason with the old file as it was.
TEST(OutputFiles, TheTraceIsWrittenReplacedOrRefusedAsItsTargetAllows) {
  struct Case {
    const char* what;
    // Makes the target in `scratch` (a fresh folder; `full`, a full one) and names it.
    std::function<fs::path(const fs::path& scratch, kova_test::FullFolder& full)> make;
    int status;
    std::string said;  // in the output, when the run fails
  };
  const Case cases[] = {
      {"a link to another file",
       [](const fs::path& scratch, kova_test::FullFolder&) {
         fs::create_symlink(scratch / "other.txt", scratch / "trace.jsonl");
         return scratch / "trace.jsonl";
       },
       0, ""},
      {"a full disk",
       [](const fs::path&, kova_test::FullFolder& full) {
         kova_test::WriteBytes(full.path() / "trace.jsonl", "old trace");
         full.Fill();
         return full.path() / "trace.jsonl";
       },
       1, kNoSpace},
      {"/dev/full", [](const fs::path&, kova_test::FullFolder&) { return fs::path("/dev/full"); },
       1, kNoSpace},
      {"a fifo",
       [](const fs::path& scratch, kova_test::FullFolder&) {
         ::mkfifo((scratch / "trace.jsonl").c_str(), 0644);
         return scratch / "trace.jsonl";
       },
       2, "is a fifo, not a regular file"},
      {"a folder",
       [](const fs::path& scratch, kova_test::FullFolder&) {
         fs::create_directory(scratch / "trace.jsonl");
         return scratch / "trace.jsonl";
       },
       2, "is a folder"},
      {"in a missing folder",
       [](const fs::path& scratch, kova_test::FullFolder&) {
         return scratch / "missing" / "trace.jsonl";
       },
       2, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kova_test::ScratchFolder home("trace_home"), scratch("trace_target");
    kova_test::FullFolder full;
    if (c.said == kNoSpace && c.what != std::string("/dev/full") && !full.why().empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": " << full.why() << '\n';
      continue;
    }
    kova_test::WriteBytes(scratch.path() / "other.txt", "precious");
    const fs::path target = c.make(scratch.path(), full);
    const auto kind = fs::symlink_status(target).type();
    const std::string before = kind == fs::file_type::regular ? kova_test::ReadBytes(target) : "";
    const ProgramRun run = KovaApp("table --trace '" + target.string() + "'", HomeIn(home));
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(kova_test::ReadBytes(scratch.path() / "other.txt"), "precious");
    if (c.status == 0) {
      EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
      EXPECT_THAT(kova_test::ReadBytes(target), HasSubstr("{\"complete\":true}"));
      continue;
    }
    EXPECT_THAT(run.out, HasSubstr(target.string()));
    EXPECT_THAT(run.out, HasSubstr(c.said));
    EXPECT_EQ(fs::symlink_status(target).type(), kind);
    if (kind == fs::file_type::regular) {
      EXPECT_EQ(kova_test::ReadBytes(target), before);
    }
    if (c.status == 2) {
      EXPECT_THAT(run.out, ::testing::Not(HasSubstr("---"))) << "the run started";
    }
  }
}

TEST(OutputFiles, TheToursTraceInTheDataFolderIsCheckedBeforeTheCalibration) {
  kova_test::ScratchFolder home("tour_home"), data("tour_data");
  fs::create_directory(data.path() / "table_trace.jsonl");
  const ProgramRun run = KovaApp("tour --data-dir '" + data.str() + "'", HomeIn(home));
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_THAT(run.out, HasSubstr("table_trace.jsonl is a folder"));
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "the run started: " << run.out;
}

// The trials' JSON, the pictures of the table's steps and the log file where every write fails.
TEST(OutputFiles, TrialsJsonPicturesAndLogThatCannotBeWrittenFailTheCommandAndKeepTheOldFile) {
  kova_test::FullFolder full;
  if (!full.why().empty()) GTEST_SKIP() << full.why();
  const fs::path json = full.path() / "trials.json";
  const fs::path picture = full.path() / "pictures" / "01_pinch_carry_and_put_down_reaching.png";
  kova_test::WriteBytes(json, "old json");
  kova_test::WriteBytes(picture, "old picture");
  full.Fill();
  struct Case {
    std::string arguments;
    std::string told;  // the file the message names
    fs::path kept;     // the old file that must be left as it was (none for a device)
    std::string before;
  };
  kova_test::ScratchFolder elsewhere("elsewhere");
  std::vector<Case> cases{
      {"trials --runs 1 --only poke --quiet --json '" + json.string() + "'", json, json,
       "old json"},
      {"trials --runs 1 --only poke --quiet --json /dev/full", "/dev/full", "", ""},
      // The log file starts afresh in every run: nothing old to keep.
      {"table --data-dir '" + full.path().string() + "' --trace '" + elsewhere.str() + "/t.jsonl'",
       (full.path() / "outLog.txt").string(), "", ""},
  };
#ifdef KOVA_HAVE_VIEWER
  cases.push_back({"table --trace '" + elsewhere.str() + "/t.jsonl' --pictures '" +
                       (full.path() / "pictures").string() + "'",
                   picture, picture, "old picture"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    kova_test::ScratchFolder home("full_home");
    const ProgramRun run = KovaApp(c.arguments, HomeIn(home) + " " + kDrawing);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr(c.told + ": " + kNoSpace));
    if (!c.kept.empty()) {
      EXPECT_EQ(kova_test::ReadBytes(c.kept), c.before);
    }
  }
}

#ifdef KOVA_HAVE_VIEWER
TEST(OutputFiles, PicturesIntoAFolderThatCannotBeWrittenStopTheTableBeforeItsRun) {
  kova_test::FullFolder readOnly;
  if (!readOnly.why().empty()) GTEST_SKIP() << readOnly.why();
  ASSERT_TRUE(readOnly.MakeReadOnly());
  kova_test::ScratchFolder home("pictures_home"), elsewhere("pictures_trace");
  const ProgramRun run = KovaApp("table --trace '" + elsewhere.str() + "/t.jsonl' --pictures '" +
                                     readOnly.path().string() + "'",
                                 HomeIn(home) + " " + kDrawing);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_THAT(run.out, HasSubstr(readOnly.path().string() + " cannot be written to: Read-only"));
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("---"))) << "the run started";
}
#endif

TEST(OutputFiles, ACalibrationFileTheLibraryRefusesIsReportedAndKept) {
  kova_test::ScratchFolder home("calibration_home"), data("calibration_data");
  kova_test::WriteBytes(data.path() / "CalibrationData.xml", "not a calibration");
  const ProgramRun run = KovaApp(
      "table --data-dir '" + data.str() + "' --trace '" + data.str() + "/t.jsonl'", HomeIn(home));
  EXPECT_THAT(run.out, HasSubstr("The calibration file " + data.str() +
                                 "/CalibrationData.xml could not be loaded"));
  EXPECT_THAT(run.out, HasSubstr("calibrate again"));
  EXPECT_EQ(kova_test::ReadBytes(data.path() / "CalibrationData.xml"), "not a calibration");
}

// A home that cannot be written: commands that write elsewhere still run.
TEST(OutputFiles, ARunWithItsOutputElsewhereNeedsNoWritableHome) {
  kova_test::FullFolder readOnly;
  if (!readOnly.why().empty()) GTEST_SKIP() << readOnly.why();
  ASSERT_TRUE(readOnly.MakeReadOnly());
  kova_test::ScratchFolder elsewhere("writable");
  const std::string home = "HOME='" + readOnly.path().string() + "' XDG_DATA_HOME= ";
  const ProgramRun table = KovaApp("table --trace '" + elsewhere.str() + "/t.jsonl'", home);
  EXPECT_EQ(table.status, 0) << table.out;
  EXPECT_THAT(table.out, HasSubstr("no log file"));
  const ProgramRun trials = KovaApp("trials --runs 1 --only poke --quiet", home);
  EXPECT_EQ(trials.status, 0) << trials.out;
  EXPECT_THAT(Contents(readOnly.path()), ::testing::IsEmpty());
}
