#include "atomic_file/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>

namespace KOVA {
namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw std::filesystem::filesystem_error(what, path,
                                          std::error_code(error, std::generic_category()));
}

// Best effort: makes the rename itself durable. A failure here does not undo the save.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The temporary files of `target` are named "." + its name + "." + six characters of
// mkstemp's alphabet.
bool IsTemporaryOf(const std::string& name, const std::string& target) {
  constexpr size_t kSuffix = 6;
  const std::string prefix = "." + target + ".";
  if (name.size() != prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

// A save that was killed half-way leaves its temporary file behind; the next save of the same
// file removes them, so they cannot pile up. Saves of one file are not run side by side.
void RemoveStaleTemporaries(const std::filesystem::path& folder,
                            const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code ignored;
    if (IsTemporaryOf(it->path().filename().string(), name) && it->is_regular_file(ignored) &&
        !it->is_symlink(ignored))
      std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace

void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The rename would put a regular file in place of a fifo or a device.
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISLNK(existing.st_mode))
    Fail("not a regular file, so not replaced:", target,
         S_ISDIR(existing.st_mode) ? EISDIR : EOPNOTSUPP);
  RemoveStaleTemporaries(folder, target);
  std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail("cannot create a temporary file beside", target, errno);
  const std::filesystem::path tmp = tmpl;

  auto abandon = [&](const char* what, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    Fail(what, target, error);
  };

  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon("cannot write the new content of", errno);
    }
    written += static_cast<size_t>(n);
  }
  // mkstemp creates 0600; the file is an ordinary document, readable like the one it replaces.
  ::fchmod(fd, 0644);
  if (::fsync(fd) != 0) abandon("cannot flush the new content of", errno);
  int closing = fd;
  fd = -1;
  if (::close(closing) != 0) abandon("cannot close the new content of", errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) abandon("cannot replace", errno);
  SyncFolder(folder);
}

}  // namespace KOVA
