// The one check of the glove library that every subcommand using the gloves makes before it
// does anything else, so that a wrong library is met the same way everywhere: before a folder is
// made or a file written.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace kova_app {

// Why the glove library the session would load cannot be used (not there, not loadable, not
// the glove library, or without some of its entry points), naming its file; empty when it can.
std::string GloveLibraryProblem();

// True when the library can be used; otherwise tells `err` why, as "<command>: <problem>".
bool GloveLibraryUsable(std::string_view command, std::ostream& err);

}  // namespace kova_app
