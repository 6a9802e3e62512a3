#include "glove_sdk/files/out_log.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/color.h"
#include "engine/world.h"

namespace KOVA {

OutLog::~OutLog() {
  // The engine log outlives every component; never leave it calling a destroyed one.
  if (listening_) engine::Log::RemoveListener(this, engine::CallbackKey(&OutLog::HandleLog));
}

void OutLog::OnStart() {
  engine::Log::Info("else");
  outpath = engine::Application::persistentDataPath() + "/outLog.txt";
  // Room for the on-screen lines and a frame's worth of pending ones, made now, so that lines
  // logged later in a frame find their strings ready.
  constexpr size_t kLineRoom = 160;
  world().debug().ReserveTexts(kScreenLines, kLineRoom);
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (std::string& line : lines_) line.reserve(kLineRoom);
    while (pending_.size() < 16) pending_.emplace_back().reserve(kLineRoom);
    writing_.reserve(pending_.size());
    while (writing_.size() < 16) writing_.emplace_back().reserve(kLineRoom);
  }
  std::error_code ec;
  if (std::filesystem::exists(outpath, ec)) std::filesystem::remove(outpath, ec);
  if (!listening_) {
    // The listener touches only the shared lists, never this component, so a message logged on
    // another thread while the component goes away cannot reach a destroyed object.
    engine::Log::AddListener(this, engine::CallbackKey(&OutLog::HandleLog),
                             [](const std::string& text, const std::string& stack,
                                engine::LogLevel level) { Receive(text, stack, level); });
    listening_ = true;
  }
}

void OutLog::OnUpdate() {
  WritePending();
}

void OutLog::OnDrawDebug() {
  // Drawn in place, under the lock: copying the list every frame would allocate a string per
  // line.
  std::lock_guard<std::mutex> guard(lock_);
  for (size_t i = 0; i < lineCount_; ++i) {
    world().debug().DrawText(lines_[(lineStart_ + i) % kScreenLines], engine::colors::kRed);
  }
}

void OutLog::OnDestroy() {
  if (listening_) engine::Log::RemoveListener(this, engine::CallbackKey(&OutLog::HandleLog));
  // What was logged since the last frame, so that the end of a run is in the file too.
  if (listening_) WritePending();
  listening_ = false;
}

void OutLog::HandleLog(const std::string& logString, const std::string& stackTrace,
                       engine::LogLevel type) {
  Receive(logString, stackTrace, type);
}

void OutLog::Receive(const std::string& logString, const std::string& stackTrace,
                     engine::LogLevel type) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (pendingCount_ < pending_.size()) {
      pending_[pendingCount_].assign(logString);
    } else {
      pending_.push_back(logString);
    }
    ++pendingCount_;
  }
  if (type == engine::LogLevel::kError || type == engine::LogLevel::kException) {
    AddLine(logString);
    AddLine(stackTrace);
  }
}

namespace {
// The whole of `text` and a newline, or false.
bool WriteLine(int fd, const std::string& text) {
  const char newline = '\n';
  iovec parts[2] = {{const_cast<char*>(text.data()), text.size()},
                    {const_cast<char*>(&newline), 1}};
  size_t left = text.size() + 1;
  int first = 0;
  while (left > 0) {
    const ssize_t n = ::writev(fd, parts + first, 2 - first);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    left -= size_t(n);
    for (size_t done = size_t(n); done > 0 && first < 2;) {
      const size_t take = std::min(done, parts[first].iov_len);
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + take;
      parts[first].iov_len -= take;
      done -= take;
      if (parts[first].iov_len == 0) ++first;
    }
  }
  return true;
}
}  // namespace

void OutLog::WritePending() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (pendingCount_ == 0) return;
    writing_.swap(pending_);  // both keep their strings
    writingCount_ = pendingCount_;
    pendingCount_ = 0;
  }
  // Opened for each batch, so a file removed meanwhile comes back; through the system calls,
  // which need no buffer of the heap.
  size_t written = 0;
  // Never through a link: the file is the log's own, deleted at the start.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(outpath.c_str(), kFlags, 0644);
  if (fd < 0 && errno == ENOENT) {
    // The data folder is made when the first line goes into it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(outpath).parent_path(), ec);
    if (!ec) fd = ::open(outpath.c_str(), kFlags, 0644);
  }
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    for (; written < writingCount_; ++written) {
      if (!WriteLine(fd, writing_[written])) {
        error = errno;
        break;  // this one and the later ones stay pending
      }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
  }
  std::lock_guard<std::mutex> guard(lock_);
  if (error == 0) {
    writeProblem_.clear();
  } else {
    writeProblem_ = outpath + ": " + std::strerror(error);
  }
  if (written == writingCount_) return;
  // Older than anything logged meanwhile: back in front, in order.
  std::vector<std::string> kept(std::make_move_iterator(writing_.begin() + long(written)),
                                std::make_move_iterator(writing_.begin() + long(writingCount_)));
  for (size_t i = 0; i < pendingCount_; ++i) kept.push_back(std::move(pending_[i]));
  pendingCount_ = kept.size();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i < pending_.size()) {
      pending_[i] = std::move(kept[i]);
    } else {
      pending_.push_back(std::move(kept[i]));
    }
  }
}

void OutLog::AddLine(std::string_view text) {
  if (!engine::Application::isPlaying()) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (lineCount_ < kScreenLines) {
    lines_[(lineStart_ + lineCount_++) % kScreenLines].assign(text);
  } else {
    lines_[lineStart_].assign(text);  // over the oldest
    lineStart_ = (lineStart_ + 1) % kScreenLines;
  }
}

std::vector<std::string> OutLog::mLines() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> out;
  for (size_t i = 0; i < lineCount_; ++i) out.push_back(lines_[(lineStart_ + i) % kScreenLines]);
  return out;
}

std::vector<std::string> OutLog::mWriteTxt() {
  std::lock_guard<std::mutex> guard(lock_);
  return std::vector<std::string>(pending_.begin(), pending_.begin() + long(pendingCount_));
}

std::string OutLog::WriteProblem() {
  std::lock_guard<std::mutex> guard(lock_);
  return writeProblem_;
}

void OutLog::ResetForTests() {
  std::lock_guard<std::mutex> guard(lock_);
  writeProblem_.clear();
  lineStart_ = lineCount_ = 0;
  pending_.clear();
  pendingCount_ = 0;
}

}  // namespace KOVA
