// The pictures of the trials' report: the table drawn off-screen as the table's pictures draw
// it, as JPEG.
#pragma once

namespace kova_app {

// Lets "trials --report DIR" picture its failed runs.
void InstallTrialCamera();

}  // namespace kova_app
