#include "glove_sdk/files/out_log.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  for (const std::string& line : lines_) world().debug().DrawText(line, engine::colors::kRed);
}

void OutLog::OnDestroy() {
  if (listening_) engine::Log::RemoveListener(this, engine::CallbackKey(&OutLog::HandleLog));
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
    pending_.push_back(logString);
  }
  if (type == engine::LogLevel::kError || type == engine::LogLevel::kException) {
    Log(logString);
    Log(stackTrace);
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
    if (pending_.empty()) return;
    writing_.swap(pending_);  // both keep their memory
  }
  // Opened for each batch, so a file removed meanwhile comes back; through the system calls,
  // which need no buffer of the heap.
  size_t written = 0;
  const int fd = ::open(outpath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    for (; written < writing_.size(); ++written) {
      if (!WriteLine(fd, writing_[written])) break;  // this one and the later ones stay pending
    }
    ::close(fd);
  }
  std::lock_guard<std::mutex> guard(lock_);
  if (written < writing_.size()) {
    // Older than anything logged meanwhile: back in front.
    pending_.insert(pending_.begin(), std::make_move_iterator(writing_.begin() + long(written)),
                    std::make_move_iterator(writing_.end()));
  }
  writing_.clear();
}

void OutLog::AddLine(std::string text) {
  if (!engine::Application::isPlaying()) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (lines_.size() > 20) lines_.erase(lines_.begin());
  lines_.push_back(std::move(text));
}

std::vector<std::string> OutLog::mLines() {
  std::lock_guard<std::mutex> guard(lock_);
  return lines_;
}

std::vector<std::string> OutLog::mWriteTxt() {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_;
}

void OutLog::ResetForTests() {
  std::lock_guard<std::mutex> guard(lock_);
  lines_.clear();
  pending_.clear();
}

}  // namespace KOVA
