#include "glove_sdk/files/thread_log.h"

#include <vector>

#include "engine/log.h"

namespace KOVA {

void ThreadLog::addLog(const std::string& content) {
  std::lock_guard<std::mutex> guard(Lock);
  Logs.push_back(content);
}

void ThreadLog::WriteLog() {
  // Copy under the lock and log after it: log listeners take locks of their own, and no thread
  // holds two locks at once.
  std::vector<std::string> oldest;
  {
    std::lock_guard<std::mutex> guard(Lock);
    for (size_t i = 0; i < Logs.size() && i < 5; ++i) oldest.push_back(Logs[i]);
  }
  for (const std::string& message : oldest) engine::Log::Info(message);
}

void ThreadLog::ResetForTests() {
  std::lock_guard<std::mutex> guard(Lock);
  Logs.clear();
}

}  // namespace KOVA
