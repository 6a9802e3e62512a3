// kova_app: the program's subcommands on one command line; with none it runs the tour.
#include <iostream>

#include "app/cli/command_line.h"
#include "app/cli/glove_monitor.h"
#include "app/record/replay.h"
#include "app/record/session_recording.h"
#include "app/scenarios/calibration_scenario.h"
#include "app/scenarios/table_scenario.h"
#include "app/scenarios/tour_scenario.h"
#include "app/trials/trials.h"
#include "engine/log.h"
#include "glove_sdk/session/worker_wake.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/constants/steady_grasp.h"
#ifdef KOVA_HAVE_VIEWER
#include "view/trial_camera.h"
#include "view/view_command.h"
#endif

int main(int argc, char** argv) {
  // The glove worker reads just before each engine frame takes the pose, instead of on its own
  // 17 ms clock: the pose the hands show is then at most about one glove frame old.
  KOVA::SetDefaultWorkerWait(KOVA::WorkerWait::LowLatency);
  // A person's ordinary variation in how a hand closes, shakes and lets go does not flip what it
  // holds, a held item stays on the table top, and a throw leaves with the hand's own speed.
  Kova_Interaction_Core::SetSteadyGrasp(true);
  // The rendered fingers stop where they touch the item they hold, and at the table top.
  Kova_Interaction_Core::Kova_Interaction_Const::IsUseVisibleHand = true;
  // The log's information lines and the layers' diagnostic lines are a trace: on the terminal
  // only with --verbose (the log file gets them all).
  engine::Log::SetEchoRoutine(false);
  kova_app::CommandLine line("tour");
  line.SetVersion("kova_app " KOVA_VERSION);
  kova_app::AddTourCommand(line);
  kova_app::AddCalibrateCommand(line);
  kova_app::AddTableCommand(line);
  kova_app::AddTrialsCommand(line);
  kova_app::AddTrialsMergeCommand(line);
  kova_app::AddMonitorCommand(line);
  kova_app::AddRecordCommand(line);
  kova_app::AddReplayCommand(line);
#ifdef KOVA_HAVE_VIEWER
  kova_app::InstallPictureHook();
  kova_app::InstallTrialCamera();
  kova_app::AddViewCommand(line);
#endif
  return line.Run(argc, argv, std::cout, std::cerr);
}
