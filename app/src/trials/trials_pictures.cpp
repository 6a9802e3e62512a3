// The failed runs replayed and pictured at their failing moment.
#include "trials/trials_pictures.h"

#include <map>
#include <ostream>
#include <utility>

#include "app/cli/stop_signal.h"
#include "scenarios/table_run.h"

namespace kova_app {

namespace {

// A function-local static is made at its first use, so the setter works even while globals
// elsewhere are still being initialised. Until something is set the factory is an empty function,
// which PictureFailures tests for before calling it.
TrialCameraFactory& CameraFactory() {
  static TrialCameraFactory factory;
  return factory;
}

}  // namespace

TrialFocus FocusOf(const std::string& interaction, const TrialSetting& setting) {
  TrialFocus focus;
  focus.item = TableRunItem(interaction, setting.item);
  // The left hand takes the items; the right claps, pokes, makes the gestures and aims the ray.
  focus.rightHand = interaction == "clap" || interaction == "poke" || interaction == "gestures" ||
                    interaction == "ray button";
  return focus;
}

void SetTrialCameraFactory(TrialCameraFactory factory) {
  CameraFactory() = std::move(factory);
}

FailurePictures PictureFailures(const std::vector<TrialRun>& runs, const TrialOptions& options,
                                std::ostream& err) {
  FailurePictures result;
  if (!CameraFactory()) {
    result.unavailable = "this build of kova_app leaves out the viewer, which draws them";
    return result;
  }
  std::map<std::string, int> pictured;
  std::vector<size_t> chosen;
  for (size_t i = 0; i < runs.size(); ++i) {
    // The count starts at 0 for a new interaction and goes up only for failed runs, because &&
    // skips it for passed ones. With a limit of 20 the 20th failure reads 19 and is chosen, the
    // 21st reads 20 and is not.
    if (!runs[i].passed && pictured[runs[i].interaction]++ < kPicturedFailuresPerInteraction) {
      chosen.push_back(i);
    }
  }
  // Leaving before the factory is called means no drawing context is made when nothing failed.
  if (chosen.empty()) return result;
  if (StopRequested()) {
    result.unavailable = "the trial was " + StopDescription() + " before they were drawn";
    return result;
  }
  std::string error;
  const TrialCamera camera = CameraFactory()(&error);
  if (!camera) {
    result.unavailable = "no picture could be drawn: " + error;
    return result;
  }
  if (!options.quiet) {
    err << "report: playing " << chosen.size() << " failed runs again for their pictures\n";
  }
  const TrialGraspRules rules(options.steadyGrasp);
  for (const size_t i : chosen) {
    // Checked before each replay. The pictures already made stay in the result, next to the reason
    // why the rest are missing.
    if (StopRequested()) {
      result.unavailable = StopDescription() + " while the failed runs were pictured";
      break;
    }
    const TrialRun& run = runs[i];
    FailurePicture picture;
    picture.run = i;
    picture.moment = MomentOfFailure(run);
    const TrialFocus focus = FocusOf(run.interaction, run.setting);
    TrialMomentHook hook;
    hook.at = picture.moment.at;
    // The hook holds references to this pass's picture and focus, so it must not be called after
    // the pass ends; the picture is moved away only once RunTrial has returned.
    hook.take = [&](const engine::World& world, const TableScene& scene) {
      std::string why;
      picture.jpeg = camera(world, scene, focus, &why);
      if (picture.jpeg.empty()) picture.problem = "no picture: " + why;
    };
    const TrialRun again =
        RunTrial(run.interaction, run.index, run.seed, options.jitter, options.profile, &hook);
    // A run repeats exactly; one that does not (another build, another glove library) is said.
    if (again.passed != run.passed || again.why != run.why) {
      // This replaces a problem the camera noted, but leaves the jpeg in place: a replay that
      // differed can still have its picture.
      picture.problem = again.passed ? "played again, the run passed"
                                     : "played again, the run failed otherwise: " + again.why;
    }
    result.pictures.push_back(std::move(picture));
  }
  return result;
}

}  // namespace kova_app
