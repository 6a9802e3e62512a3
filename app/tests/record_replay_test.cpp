// The program's record and replay, run as a user runs them.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "program_run.h"
#include "recorder/recording.h"
#include "scratch_folder.h"

namespace {

using program_test::KovaApp;
namespace fs = std::filesystem;

// One recorded run and the file it is judged by. The command also becomes the test's name, so it
// has to be a single word of letters, digits or underscores, as GoogleTest requires.
struct Replayed {
  const char* command;  // recorded, with --data-dir added
  const char* output;   // the file of the run compared byte for byte
  bool trace;           // the output is the event trace (--trace)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Replayed; failures then show the command instead of the struct's raw bytes.
void PrintTo(const Replayed& r, std::ostream* os) {
  *os << r.command;
}

class RecordReplay : public testing::TestWithParam<Replayed> {};

// Records a command into one data folder, replays the recording into another, and compares the
// same file from both.
TEST_P(RecordReplay, AReplayGivesTheRecordedRunsOutputByteForByte) {
  const Replayed& c = GetParam();
  kova_test::ScratchFolder folder("record_replay");
  const std::string file = folder.str() + "/run.db";
  const auto recorded = KovaApp("record --out " + file + " " + c.command + " --data-dir " +
                                folder.str() + "/recorded");
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  std::string replay = "replay " + file + " --data-dir " + folder.str() + "/replayed";
  // The recorded run writes its trace into its data folder unasked; the replay is told to put its
  // own under the same name, so one relative path serves for both.
  if (c.trace) replay += " --trace " + folder.str() + "/replayed/" + c.output;
  // Made beforehand so that the folder of the --trace path exists when the replay starts.
  fs::create_directories(folder.path() / "replayed");
  const auto replayed = KovaApp(replay);
  ASSERT_EQ(replayed.status, 0) << replayed.out;
  const std::string original = kova_test::ReadBytes(folder.path() / "recorded" / c.output);
  // Two empty results would compare equal and prove nothing.
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(kova_test::ReadBytes(folder.path() / "replayed" / c.output), original);
  // Equal files are not enough: the replay must also not have reported this fallback answer.
  EXPECT_EQ(replayed.out.find("answered as the glove library fails"), std::string::npos)
      << replayed.out;
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordReplay,
                         testing::Values(Replayed{"table", "table_trace.jsonl", true},
                                         Replayed{"calibrate", "CalibrationData.xml", false}),
                         [](const auto& info) { return std::string(info.param.command); });

// --from and --to: the events of the window, in order, and a trace marked incomplete.
TEST(RecordReplayWindow, AWindowGivesTheRecordedEventsBetweenFromAndTo) {
  kova_test::ScratchFolder folder("record_window");
  const std::string file = folder.str() + "/run.db";
  const std::string recordedTrace = folder.str() + "/recorded.jsonl";
  ASSERT_EQ(KovaApp("record --out " + file + " table --trace " + recordedTrace + " --data-dir " +
                    folder.str() + "/recorded")
                .status,
            0);
  const std::string trace = folder.str() + "/window.jsonl";
  // Replays only seconds 10 to 20. The expected trace is then built from the full one, so no event
  // has to be written into the test.
  const auto run = KovaApp("replay " + file + " --from 10 --to 20 --trace " + trace +
                           " --data-dir " + folder.str() + "/replayed");
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream all(kova_test::ReadBytes(recordedTrace));
  std::string header, expected;
  std::getline(all, header);  // the schema line
  for (std::string line; std::getline(all, line);) {
    const auto j = nlohmann::json::parse(line);
    // Lines without a time belong to no window. The closing line of the window's trace is added by
    // hand in the comparison below.
    if (!j.contains("time_s")) continue;
    const double t = j["time_s"].get<double>();
    // Both ends count: an event at exactly 10.0 or 20.0 is kept. The line is copied as text, not
    // written out again from the JSON, since the comparison is byte for byte.
    if (t >= 10.0 && t <= 20.0) expected += line + '\n';
  }
  ASSERT_FALSE(expected.empty());
  // The whole file is compared, so an extra event, a missing one or a changed order fails too.
  EXPECT_EQ(kova_test::ReadBytes(trace), header + '\n' + expected + "{\"complete\":false}\n");
  EXPECT_NE(run.out.find("played to 20.0"), std::string::npos) << run.out;
}

// The trials on a recording's hands: unperturbed every run gives the recorded events; the
// perturbation the runs play under changes what the hands do; only the table's hands are played.
TEST(RecordReplayTrials, TrialsOnARecordingJudgeEachRunByTheRecordedEvents) {
  kova_test::ScratchFolder folder("record_trials");
  const std::string table = folder.str() + "/table.db";
  const std::string recordedTrace = folder.str() + "/recorded.jsonl";
  ASSERT_EQ(KovaApp("record --out " + table + " table --trace " + recordedTrace + " --data-dir " +
                    folder.str() + "/recorded")
                .status,
            0);
  // With no jitter nothing differs from the recording, so both runs must be judged good and the
  // status is 0.
  const auto still = KovaApp("trials --from-recording " + table + " --runs 2 --jitter 0");
  EXPECT_EQ(still.status, 0) << still.out;
  EXPECT_NE(still.out.find("2 of 2 runs gave the recorded events"), std::string::npos) << still.out;

  // A tremor of centimetres shakes the item off the carrying hand: judged failed, and why.
  const auto shakenRun = KovaApp("trials --from-recording " + table + " --runs 1 --jitter 8");
  // Status 1, not 2: the command line was accepted and the run was judged a failure.
  EXPECT_EQ(shakenRun.status, 1) << shakenRun.out;
  EXPECT_NE(shakenRun.out.find("FAILED: event "), std::string::npos) << shakenRun.out;
  EXPECT_NE(shakenRun.out.find("0 of 1 runs gave the recorded events"), std::string::npos)
      << shakenRun.out;

  // The same kind of disturbance given to a plain replay. A replay judges nothing, so it still
  // ends with 0, and only the changed trace shows that the hands moved differently.
  const std::string shaken = folder.str() + "/shaken.jsonl";
  ASSERT_EQ(KovaApp("replay " + table + " --tremor 0.01 --finger-noise 20 --trace " + shaken +
                    " --data-dir " + folder.str() + "/shaken")
                .status,
            0);
  EXPECT_NE(kova_test::ReadBytes(shaken), kova_test::ReadBytes(recordedTrace));

  const std::string calibration = folder.str() + "/calibration.db";
  ASSERT_EQ(KovaApp("record --out " + calibration + " calibrate --data-dir " + folder.str() +
                    "/calibrated")
                .status,
            0);
  // A sound recording, but of the wrong scene: it is refused with a message that names the scene
  // it holds.
  const auto refused = KovaApp("trials --from-recording " + calibration + " --runs 1");
  EXPECT_EQ(refused.status, 1) << refused.out;
  EXPECT_NE(refused.out.find("is a recording of the scene \"Calibration\""), std::string::npos)
      << refused.out;
}

TEST(RecordReplayKilled, ARecordingKilledMidRunOpensAndReplaysToWhereItStopped) {
  kova_test::ScratchFolder folder("record_killed");
  const std::string file = folder.str() + "/killed.db";
  const std::string data = folder.str() + "/data";
  // KovaApp would wait for the program to end and gives no process id, so the test starts the
  // program itself to be able to kill it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // From here to execl the child only redirects its output, which would otherwise mix with the
    // test's own.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    // Small frames: many of them before the table is done, so the kill lands mid-run.
    execl("./kova_app", "kova_app", "record", "--out", file.c_str(), "table", "--frame-time",
          "0.0005", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the test process.
    _exit(127);
  }
  constexpr size_t kFramesBeforeKill = 3000;
  kova_rec::Recording seen;
  // A bound on the wait, so that a program that never gets far enough fails the test instead of
  // hanging it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::string error;
  while (std::chrono::steady_clock::now() < limit) {
    // Reads the file while the other process is still writing it. A failed read, as before the
    // file exists, just means another try after the pause.
    if (kova_rec::ReadRecording(file, seen, error, false) &&
        seen.frames.size() >= kFramesBeforeKill)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SIGKILL cannot be caught, so the program gets no chance to finish its recording.
  kill(child, SIGKILL);
  int status = 0;
  // Collects the child and its status. Once this returns the process is gone, so the read below
  // sees the file as it was left.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the recording ended before it was killed";
  // Also catches the loop having run out of time rather than reaching its count.
  ASSERT_GE(seen.frames.size(), kFramesBeforeKill);

  kova_rec::Recording left;
  ASSERT_TRUE(kova_rec::ReadRecording(file, left, error)) << error;
  EXPECT_EQ(left.meta["complete"], "0");
  // More frames may have been stored between the last poll and the kill, so the count may grow but
  // must not shrink.
  EXPECT_GE(left.frames.size(), seen.frames.size());
  EXPECT_FALSE(left.library.empty());
  const auto replayed = KovaApp("replay " + file + " --data-dir " + folder.str() + "/replayed");
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  // The replay has to play exactly as many frames as the file holds, and to say that it was cut
  // off, yet it still ends with status 0.
  EXPECT_NE(replayed.out.find(std::to_string(left.frames.size()) + " frames played"),
            std::string::npos)
      << replayed.out;
  EXPECT_NE(replayed.out.find("it was cut off"), std::string::npos) << replayed.out;
}

// ---- damaged files ----------------------------------------------------------------------

void Execute(const fs::path& file, const std::string& sql) {
  // sqlite3_open creates a missing file, which the "another database" case relies on. A failed
  // ASSERT returns from this helper only, not from the test that called it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way to spoil a recording. `make` is a plain function pointer, so its lambdas cannot capture
// and get both paths as arguments; it has to leave `good` untouched, because later cases copy it.
struct Damage {
  const char* name;
  void (*make)(const fs::path& good, const fs::path& damaged);
  const char* message;
};

const Damage kDamages[] = {
    {"random bytes",
     [](const fs::path&, const fs::path& to) {
       // A fixed seed gives the same bytes in every run.
       std::mt19937 random(7);
       std::string bytes(8192, '\0');
       for (char& b : bytes) b = static_cast<char>(random());
       kova_test::WriteBytes(to, bytes);
     },
     "is not a recording: it is not an SQLite database"},
    {"truncated copy",
     [](const fs::path& good, const fs::path& to) {
       // The first half keeps SQLite's file header, so this is still recognised as a database and
       // gets a different message from the random bytes.
       const std::string bytes = kova_test::ReadBytes(good);
       kova_test::WriteBytes(to, bytes.substr(0, bytes.size() / 2));
     },
     "is damaged (truncated or corrupted"},
    {"a table dropped",
     [](const fs::path& good, const fs::path& to) {
       fs::copy_file(good, to);
       Execute(to, "DROP TABLE glove_frames");
     },
     "is damaged (the table glove_frames is missing)"},
    {"schema version from the future",
     [](const fs::path& good, const fs::path& to) {
       fs::copy_file(good, to);
       Execute(to, "UPDATE meta SET value='99' WHERE key='schema_version'");
     },
     "was recorded with schema version 99, newer than this program reads (1)"},
    {"a recording of another scene",
     [](const fs::path& good, const fs::path& to) {
       fs::copy_file(good, to);
       Execute(to, "UPDATE meta SET value='Lobby' WHERE key='scene'");
     },
     "is a recording of the scene \"Lobby\", which kova_app does not have"},
    {"another database",
     [](const fs::path&, const fs::path& to) { Execute(to, "CREATE TABLE notes(text)"); },
     "is not a recording: it has no meta table"},
};

TEST(RecordReplayDamaged, ADamagedRecordingIsRefusedWithItsMessageAndNothingIsWritten) {
  kova_test::ScratchFolder folder("record_damaged");
  const fs::path good = folder.path() / "good.db";
  const auto recorded = KovaApp("record --out " + good.string() + " calibrate --data-dir " +
                                folder.str() + "/recorded");
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    // The case names hold spaces, which is why the replay command below puts this path in quotes.
    const fs::path damaged = folder.path() / (std::string(d.name) + ".db");
    d.make(good, damaged);
    // Taken after the damage is done, to show that the refused replay does not alter the file.
    const std::string before = kova_test::ReadBytes(damaged);
    // The trace's folder exists, so a missing folder cannot be what stops the replay, and the
    // absence of the trace means that it was never begun.
    fs::create_directories(folder.path() / "out");
    const auto run = KovaApp("replay '" + damaged.string() + "' --trace " + folder.str() +
                             "/out/trace.jsonl --data-dir " + folder.str() + "/data");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(d.message), std::string::npos) << run.out;
    EXPECT_EQ(kova_test::ReadBytes(damaged), before);
    EXPECT_FALSE(fs::exists(folder.path() / "out" / "trace.jsonl"));
    EXPECT_FALSE(fs::exists(folder.path() / "data"));
  }
}

TEST(RecordReplayDamaged, RecordNeverWritesOverAnExistingFile) {
  kova_test::ScratchFolder folder("record_existing");
  const fs::path file = folder.path() / "kept.db";
  // Not a recording at all: any existing file has to be kept, whatever it holds.
  kova_test::WriteBytes(file, "an earlier recording");
  const auto run =
      KovaApp("record --out " + file.string() + " calibrate --data-dir " + folder.str() + "/data");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("never written over"), std::string::npos) << run.out;
  EXPECT_EQ(kova_test::ReadBytes(file), "an earlier recording");
}

// The recorded subcommand's own options are checked before the file is made: a frame time of 7
// gives status 2 and no new.db. The empty command stands for `record` with no subcommand after its
// options.
TEST(RecordReplayDamaged, ACommandLineThatCannotBeRecordedLeavesNoRecording) {
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"table --frame-time 7", "--frame-time"},
      {"trials --runs 1", "\"trials\" cannot be recorded"},
      {"", "name the subcommand to record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // A new folder for each case, so a file left by one cannot be mistaken for the next one's.
    kova_test::ScratchFolder folder("record_refused");
    const fs::path file = folder.path() / "new.db";
    const auto run = KovaApp("record --out " + file.string() + " " + c.command);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(file));
  }
}

}  // namespace
