// The program's viewer: the subcommand "view" and the pictures of the calibration scenario.
#pragma once

namespace kova_app {

// The subcommand "view [--scene NAME] [--frames N] [--screenshot FILE]".
int ViewMain(int argc, char** argv);

// Lets "calibrate --pictures DIR" write a picture of every scenario step.
void InstallPictureHook();

}  // namespace kova_app
