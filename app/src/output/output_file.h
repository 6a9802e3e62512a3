// Files the program writes for the user: checked before the long work that fills them, and
// replaced in one step (a temporary file beside the target, every write checked, synced and
// renamed), with the stop signals held back meanwhile so that no half-written temporary file is
// left behind.
//
// What a target may be: no file yet, a regular file, or a symbolic link, which is replaced by
// the file (what it names is never written). A character device (/dev/null, a terminal, or a
// link to one) is written in place, every write checked: it holds no file to lose, and
// /dev/full shows its error as a full disk does. Anything else (a folder, a fifo, a socket, a
// block device) is refused.
#pragma once

#include <string>
#include <string_view>

namespace kova_app {

// Why `file` could not be written ("the folder /x does not exist", "/x is a fifo, not a
// regular file"); empty when it can. Asked before a run, so that a bad path fails at once.
std::string OutputFileProblem(const std::string& file);

// Replaces `file` with `bytes`; false with `why` (the system's reason, "No space left on
// device") when it cannot, `file` then left as it was.
bool WriteOutputFile(const std::string& file, std::string_view bytes, std::string& why);

// A file that a run could not write while it went on (a picture after a step): told on the
// error stream at once, and counted, so that the command ends with status 1.
void TellUnwrittenFile(const std::string& file, const std::string& why);
// Whether TellUnwrittenFile was called since the program started.
bool SomeFileUnwritten();

// The status a command ends with after its run gave `status`: 1 instead of 0 when a file written
// on the way (a picture, the log file) could not be written; the log file's failure is told here.
int StatusAfterWrites(int status);

}  // namespace kova_app
