// The program's viewer: the subcommand "view" and the pictures of the calibration scenario.
#pragma once

#include <string>

#include "viewer/orbit_camera.h"

namespace kova_app {

// Frames a scene where its action is: the menu in front of the user, or the table.
void FrameScene(const std::string& name, viewer::OrbitCamera& camera);

class CommandLine;

// The subcommand "view" ([--scene NAME] [--frames N] [--screenshot FILE] [--play table]
// [--colliders]).
void AddViewCommand(CommandLine& line);

// Lets "calibrate" and "table" write pictures (--pictures DIR) and videos (--video DIR) of
// their runs.
void InstallPictureHook();

}  // namespace kova_app
