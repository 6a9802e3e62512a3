// The program's viewer: the subcommand "view" and the pictures of the calibration scenario.
#pragma once

#include <string>

#include "viewer/orbit_camera.h"

namespace engine {
class World;
}
namespace viewer {
class PictureRecorder;
}

namespace kova_app {

// Frames a scene where its action is: the menu in front of the user, or the table.
void FrameScene(const std::string& name, viewer::OrbitCamera& camera);

// Takes the picture named `step`; one that cannot be written is told, and the command then ends
// with status 1.
void CapturePicture(viewer::PictureRecorder& recorder, const engine::World& world,
                    const std::string& step);

class CommandLine;

// The subcommand "view" ([--scene NAME] [--frames N] [--screenshot FILE] [--play table]
// [--colliders]).
void AddViewCommand(CommandLine& line);

// Lets "calibrate" and "table" write pictures (--pictures DIR) and videos (--video DIR) of
// their runs.
void InstallPictureHook();

}  // namespace kova_app
