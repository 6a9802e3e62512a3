/*
 * Writes the pictures of a running scene into MP4 files at a fixed rate of scene time. StartPart
 * opens the writers, Frame feeds the same picture to the run's and the part's writer, and EndPart
 * and Finish close them. All of them share one State, whose first error stops further opening and
 * adding and is reported by Finish. Without KOVA_HAVE_VIDEO, Create refuses and the other methods
 * are empty.
 */
#include "scenario_video.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#ifdef KOVA_HAVE_VIDEO
#include "video/mp4_writer.h"
#endif

namespace kova_app {

#ifdef KOVA_HAVE_VIDEO

struct ScenarioVideo::State {
  std::string folder, runName;
  std::unique_ptr<video::Mp4Writer> run, part;
  int parts = 0;
  std::optional<double> startedAt;  // scene time of the run's first frame
  long next = 0;                    // the run's next frame
  std::string error;                // the first failure; no more frames after it

  void Keep(bool ok, const std::string& why) {
    if (!ok && error.empty()) error = why;
  }
  std::unique_ptr<video::Mp4Writer> Open(const std::string& name) {
    std::string why;
    auto writer = video::Mp4Writer::Open(folder + "/" + name, {1280, 720, kFramesPerSecond}, &why);
    Keep(writer != nullptr, why);
    return writer;
  }
  // Does nothing on a null writer, so Finish may follow EndPart, and StartPart may come first or
  // right after another part.
  void Close(std::unique_ptr<video::Mp4Writer>& writer) {
    if (!writer) return;
    std::string why;
    // After an earlier failure the file is not completed, just dropped by the reset below.
    if (error.empty()) Keep(writer->Finish(&why), why);
    writer.reset();  // unfinished, its temporary file goes
  }
};

std::unique_ptr<ScenarioVideo> ScenarioVideo::Create(const std::string& folder,
                                                     std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create the folder " + folder + ": " + ec.message();
    return nullptr;
  }
  if (video::H264EncoderName().empty()) {
    if (error) *error = "this FFmpeg has no H.264 encoder";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->folder = folder;
  return std::unique_ptr<ScenarioVideo>(new ScenarioVideo(std::move(state)));
}

void ScenarioVideo::StartPart(const std::string& name) {
  State& s = *state_;
  if (!s.run && s.error.empty()) s.run = s.Open("run.mp4");
  s.Close(s.part);
  char prefix[16];
  // Counts up before printing, so the first part gets "01_".
  std::snprintf(prefix, sizeof prefix, "%02d_", ++s.parts);
  if (s.error.empty()) s.part = s.Open(prefix + viewer::StepFileName(name) + ".mp4");
}

void ScenarioVideo::EndPart() {
  state_->Close(state_->part);
}

void ScenarioVideo::Frame(const engine::World& world, viewer::PictureRecorder& recorder) {
  State& s = *state_;
  // Scene frames before the first StartPart are not recorded, as the run's writer does not exist
  // yet.
  if (!s.run || !s.error.empty()) return;
  const double now = world.time().sinceStart();
  if (!s.startedAt) s.startedAt = now;
  // Filled on the first video frame that is due, so a call renders at most once, and not at all
  // when none is due. With a start at 2.0 s and next = 3, the frame is due at 2.1 s; the 1e-9
  // keeps rounding from delaying it to the next scene frame.
  std::optional<viewer::Image> image;
  // A frame of the video for every 1/30 s the scene has passed (the same picture for each when
  // a scene frame lasts longer than a video frame).
  while (s.error.empty() &&
         *s.startedAt + static_cast<double>(s.next) / kFramesPerSecond <= now + 1e-9) {
    if (!image) image = recorder.Render(world);
    std::string why;
    s.Keep(s.run->Add(image->rgb, &why), why);
    if (s.part && s.error.empty()) s.Keep(s.part->Add(image->rgb, &why), why);
    ++s.next;
  }
}

bool ScenarioVideo::Finish(std::string* error) {
  State& s = *state_;
  s.Close(s.part);
  s.Close(s.run);
  if (!s.error.empty() && error) *error = "video: " + s.error;
  return s.error.empty();
}

#else

struct ScenarioVideo::State {};

std::unique_ptr<ScenarioVideo> ScenarioVideo::Create(const std::string&, std::string* error) {
  if (error) *error = "--video needs the video part, which this build leaves out";
  return nullptr;
}
void ScenarioVideo::StartPart(const std::string&) {}
void ScenarioVideo::EndPart() {}
void ScenarioVideo::Frame(const engine::World&, viewer::PictureRecorder&) {}
bool ScenarioVideo::Finish(std::string*) {
  return true;
}

#endif

ScenarioVideo::ScenarioVideo(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, because the unique_ptr has to delete it.
ScenarioVideo::~ScenarioVideo() = default;

}  // namespace kova_app
