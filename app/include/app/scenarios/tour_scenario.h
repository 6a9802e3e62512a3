// The program's main job, run when kova_app gets no subcommand: the calibration scenario in the
// scene "Calibration", then key 1, which switches to "TableScene_1" while the glove session and
// its host go on, and the table scenario there, in one world.
#pragma once

namespace kova_app {

class CommandLine;

// The subcommand "tour", with the calibration's options; the table's trace goes to
// "table_trace.jsonl" in the data folder.
void AddTourCommand(CommandLine& line);

}  // namespace kova_app
