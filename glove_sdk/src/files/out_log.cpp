#include "glove_sdk/files/out_log.h"

#include <algorithm>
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

void OutLog::WritePending() {
  std::vector<std::string> snapshot;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (pending_.empty()) return;
    snapshot = pending_;
  }
  for (const std::string& entry : snapshot) {
    {
      std::ofstream file(outpath, std::ios::binary | std::ios::app);
      if (!file) break;  // keep this and the later entries for the next frame
      file << entry << '\n';
      file.close();
      if (!file) break;
    }
    std::lock_guard<std::mutex> guard(lock_);
    auto it = std::find(pending_.begin(), pending_.end(), entry);
    if (it != pending_.end()) pending_.erase(it);
  }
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
