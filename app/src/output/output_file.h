// Files the program writes for the user: checked before the long work that fills them, and
// replaced in one step (a temporary file beside the target, synced and renamed), with the
// stop signals held back meanwhile so that no half-written temporary file is left behind.
#pragma once

#include <string>
#include <string_view>

namespace kova_app {

// Why `file` could not be written ("the folder /x does not exist"); empty when it can.
std::string OutputFileProblem(const std::string& file);

// Replaces `file` with `bytes`; false with `why` (the system's reason) when it cannot.
bool WriteOutputFile(const std::string& file, std::string_view bytes, std::string& why);

}  // namespace kova_app
