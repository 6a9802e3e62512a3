// A scenario's video as it plays: frames rendered off screen at scene time, 30 a second of
// scene time however fast the run goes, into one MP4 of the whole run and one per part (an
// interaction, a calibration step) at once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/world.h"
#include "viewer/picture_recorder.h"

namespace kova_app {

class ScenarioVideo {
 public:
  // Null (and `error` set) when this build has no video or the folder cannot be made.
  static std::unique_ptr<ScenarioVideo> Create(const std::string& folder, std::string* error);
  ~ScenarioVideo();

  // Starts the video of a part, "NN_<name>.mp4"; the run's own video starts with the first.
  void StartPart(const std::string& name);
  void EndPart();
  // After each frame: renders with `recorder` (its camera and annotators as they are) every
  // video frame whose time the scene has reached.
  void Frame(const engine::World& world, viewer::PictureRecorder& recorder);
  // Completes the run's video; false (and `error` set) when any video could not be written.
  bool Finish(std::string* error);

  static constexpr int kFramesPerSecond = 30;

 private:
  struct State;
  explicit ScenarioVideo(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kova_app
