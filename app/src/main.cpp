// kova_app: a small subcommand dispatcher. Each subcommand gets argv from its own name on.
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/calibration_scenario.h"
#include "app/glove_monitor.h"
#include "app/table_scenario.h"
#include "app/tour_scenario.h"
#include "app/trials.h"
#include "glove_sdk/session/worker_wake.h"
#ifdef KOVA_HAVE_VIEWER
#include "view/view_command.h"
#endif

namespace {

struct Subcommand {
  const char* name;
  const char* summary;
  int (*run)(int argc, char** argv);
};

// One line per subcommand.
constexpr Subcommand kSubcommands[] = {
    {"tour",
     "both scenes: the calibration, then key 1 and every interaction on the table: tour "
     "[--frame-time S] [--time-limit S] [--verbose] [--data-dir DIR]",
     &kova_app::TourMain},
    {"calibrate",
     "the calibration scene, scripted: calibrate [--frame-time S] [--time-limit S] [--inertia] "
     "[--verbose] [--data-dir DIR] [--pictures DIR]",
     &kova_app::CalibrationScenarioMain},
    {"table",
     "the table scene, every interaction by the hand puppeteer: table [--frame-time S] "
     "[--trace FILE] [--data-dir DIR] [--verbose] [--pictures DIR]",
     &kova_app::TableScenarioMain},
    {"trials",
     "every table interaction many times under a perturbed hand: trials [--runs N] [--seed S] "
     "[--jitter SCALE] [--only NAME] [--json FILE] [--data-dir DIR]",
     &kova_app::TrialsMain},
    {"monitor", "live glove status: monitor [--seconds N] [--inertia] [--plain]",
     &kova_app::GloveMonitorMain},
#ifdef KOVA_HAVE_VIEWER
    {"view",
     "the scenes in a window: view [--scene NAME] [--frames N] [--screenshot FILE] "
     "[--play table]",
     &kova_app::ViewMain},
#endif
};

// Run when no subcommand is given.
constexpr std::string_view kDefaultSubcommand = "tour";

void PrintUsage(std::ostream& out) {
  out << "usage: kova_app [subcommand] [arguments]   (default: " << kDefaultSubcommand << ")\n";
  for (const Subcommand& s : kSubcommands) out << "  " << s.name << "  " << s.summary << '\n';
}

const Subcommand* Find(std::string_view name) {
  for (const Subcommand& s : kSubcommands)
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // The glove worker reads just before each engine frame takes the pose, instead of on its own
  // 17 ms clock: the pose the hands show is then at most about one glove frame old.
  KOVA::SetDefaultWorkerWait(KOVA::WorkerWait::LowLatency);
#ifdef KOVA_HAVE_VIEWER
  kova_app::InstallPictureHook();
#endif
  if (argc >= 2 && (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    PrintUsage(std::cout);
    return 0;
  }
  if (argc < 2 || argv[1][0] == '-') {
    // Arguments without a subcommand belong to the default one.
    const Subcommand* s = Find(kDefaultSubcommand);
    char name[32];
    std::strncpy(name, s->name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    std::vector<char*> args{name};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    return s->run(static_cast<int>(args.size()), args.data());
  }
  if (const Subcommand* s = Find(argv[1])) return s->run(argc - 1, argv + 1);
  std::cerr << "kova_app: unknown subcommand \"" << argv[1] << "\"\n";
  PrintUsage(std::cerr);
  return 2;
}
