// What the viewer shows of the calibration scene beyond its engine state: the hand skeletons,
// the gaze ray, and panels for the gloves, the menu and the calibration.
#pragma once

#include <memory>
#include <string>

#include "app/scenes/calibration_scene.h"
#include "viewer/annotators.h"
#include "viewer/orbit_camera.h"

namespace kova_app {

inline constexpr engine::Color kLeftHandColor{0.35f, 0.75f, 1.0f, 1.0f};
inline constexpr engine::Color kRightHandColor{1.0f, 0.45f, 0.6f, 1.0f};
// The done part of a calibration pose's progress bar.
inline constexpr engine::Color kProgressColor{0.3f, 0.85f, 0.45f, 1.0f};

// A camera on the menu from the user's side that frames the whole menu and the hands below it,
// for pictures of 1280 x 720 with a caption along the bottom.
viewer::OrbitCamera FrameMenu(const CalibrationScene& scene);

// What a person reads on a panel of the calibration scene that shows `image`: a button's word,
// a pose's name, the countdown's digit (large); the object's name in words where nothing else
// names it.
viewer::PanelText CalibrationPanelText(const engine::GameObject& panel, const std::string& image);

// `scene` is read at every drawn frame, so it may be refilled when the scene loads again.
viewer::Annotators MakeCalibrationAnnotators(std::shared_ptr<const CalibrationScene> scene);

}  // namespace kova_app
