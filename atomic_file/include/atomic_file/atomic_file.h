// Replacing a file in one step, so readers and crashes see either the old or the new content.
#pragma once

#include <filesystem>
#include <string_view>

namespace KOVA {

// Writes `bytes` to a new file beside `target`, flushes it to disk and renames it over `target`.
// The folder must exist. A `target` that is a symbolic link is replaced by the file (what the link
// names is never written); one that is neither a regular file nor a link (a folder, a fifo, a
// device) is refused. On any failure the temporary file is removed, `target` is left as it was
// and std::filesystem::filesystem_error is thrown, its code the system's reason. Temporary files
// of `target` left by an earlier save that never finished are removed first.
void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace KOVA
