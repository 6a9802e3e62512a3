// A locked message queue any thread may fill and the engine thread prints.
#pragma once

#include <deque>
#include <mutex>
#include <string>

namespace KOVA {

class ThreadLog {
 public:
  static inline std::mutex Lock;               // guards Logs
  static inline std::deque<std::string> Logs;  // oldest first

  // Any thread: queues a message.
  static void addLog(const std::string& content);
  // Engine thread: logs the oldest queued messages, at most 5, at information level. The queue
  // keeps them.
  static void WriteLog();

  static void ResetForTests();
};

}  // namespace KOVA
