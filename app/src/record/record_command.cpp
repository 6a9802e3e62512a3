// The subcommand "record": runs another subcommand with its glove session recorded.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/record/session_recording.h"
#include "app/scenarios/scenario_runner.h"
#include "app/scenarios/table_events.h"
#include "glove_sdk/session/kova_manager_thread.h"

namespace kova_app {

namespace {

struct RecordArguments {
  std::string out;
  CLI::App* sub = nullptr;
};

int RunRecord(CommandLine& line, const RecordArguments& args) {
  // The subcommand's own arguments, taken before its parse clears this one's.
  const std::vector<std::string> rest = args.sub->remaining();
  const std::string out = args.out;
  if (rest.empty()) {
    std::cerr << "record: name the subcommand to record (kova_app record --out FILE table)\n";
    return 2;
  }
  // The commands that run one session in one world; the trials run many, in many processes.
  static const char* const kRecordable[] = {"tour", "calibrate", "table", "view", "monitor"};
  if (std::find(std::begin(kRecordable), std::end(kRecordable), rest.front()) ==
      std::end(kRecordable)) {
    std::cerr << "record: \"" << rest.front()
              << "\" cannot be recorded; record one of: tour, calibrate, table, view, monitor\n";
    return 2;
  }
  std::string command;
  for (const std::string& a : rest) command += (command.empty() ? "" : " ") + a;
  std::string error;
  std::unique_ptr<SessionRecording> recording = SessionRecording::Start(out, command, error);
  if (!recording) {
    std::cerr << "record: cannot record into " << out << ": " << error << '\n';
    return 1;
  }
  // The simulated gloves run scripted, faster than real time: the run waits for the disk
  // rather than lose records. With a real library nothing waits; what is lost is counted.
  recording->recorder().SetWaitWhenFull(SimulatorLink::Open().available);
  SetScenarioWorldHook([&recording](engine::World& world) { recording->Attach(world); });
  SetTraceListeningHook(
      [&recording](bool listening) { recording->Mark(listening ? kTraceOn : kTraceOff); });
  std::vector<const char*> argv{"kova_app"};
  for (const std::string& a : rest) argv.push_back(a.c_str());
  const int status = line.Run(static_cast<int>(argv.size()), argv.data(), std::cout, std::cerr);
  SetScenarioWorldHook({});
  SetTraceListeningHook({});
  // The session's closing calls belong to the recording too.
  CloseGloveSession();
  const bool nothingRan = status == 2 && recording->recorder().frames() == 0;
  if (!recording->Finish(error)) {
    std::cerr << "record: the recording " << out << " could not be written: " << error << '\n';
    return 1;
  }
  if (nothingRan) {
    // A command line the subcommand refused: no session, so no recording is left behind.
    std::error_code ec;
    std::filesystem::remove(out, ec);
    return status;
  }
  const uint64_t dropped = recording->recorder().dropped();
  std::cout << "recording: " << recording->recorder().frames() << " frames written to " << out
            << '\n';
  if (dropped > 0) {
    std::cerr << "record: " << dropped
              << " records were lost: the disk did not keep up with the session\n";
  }
  return status;
}

}  // namespace

void AddRecordCommand(CommandLine& line) {
  auto args = std::make_shared<RecordArguments>();
  CLI::App& sub = line.Add("record", "runs SUBCOMMAND and records its glove session into FILE",
                           [args, &line] { return RunRecord(line, *args); });
  args->sub = &sub;
  sub.add_option("--out", args->out, "the recording to make (a new file)")
      ->type_name("FILE")
      ->required()
      ->check(NotEmpty());
  // Everything from the subcommand's name on is the subcommand's.
  sub.prefix_command();
  sub.footer(
      "Usage: kova_app record --out FILE SUBCOMMAND [OPTIONS...]\nEverything after --out FILE "
      "is the subcommand to record and its own options (kova_app record --out table.db table).");
}

}  // namespace kova_app
