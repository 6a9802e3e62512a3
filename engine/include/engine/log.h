#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/callback_list.h"

namespace engine {

enum class LogLevel { kInfo, kWarning, kError, kException };

const char* ToString(LogLevel level);

// The process-wide engine log. Every message goes to each registered listener with its text, a
// stack text (the hook and object an exception came from; empty for plain messages) and level,
// and is echoed to stderr unless echo is switched off.
// Threading: any thread may log and (un)register listeners. Listeners run on the logging thread,
// outside the log's lock, so a listener may log; listeners that collect messages from several
// threads need their own lock.
class Log {
 public:
  using Listener = void(const std::string& text, const std::string& stack, LogLevel level);

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text, std::string_view stack = {});
  static void Write(LogLevel level, std::string_view text, std::string_view stack = {});

  // Listeners are matched by (receiver, key) like CallbackList entries.
  static void AddListener(const void* receiver, CallbackKey key, std::function<Listener> listener);
  static bool RemoveListener(const void* receiver, const CallbackKey& key);
  template <class C>
  static void AddListener(C* receiver,
                          void (C::*op)(const std::string&, const std::string&, LogLevel)) {
    AddListener(static_cast<const void*>(receiver), CallbackKey(op),
                [receiver, op](const std::string& t, const std::string& s, LogLevel l) {
                  (receiver->*op)(t, s, l);
                });
  }
  template <class C>
  static bool RemoveListener(C* receiver,
                             void (C::*op)(const std::string&, const std::string&, LogLevel)) {
    return RemoveListener(static_cast<const void*>(receiver), CallbackKey(op));
  }

  static void SetEchoToStderr(bool echo);
  // Tests: drops every listener and restores echo.
  static void ResetForTests();
};

// Test helper: records every message logged while it exists. Thread-safe.
class LogCapture {
 public:
  struct Message {
    std::string text;
    std::string stack;
    LogLevel level;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Message> messages() const;
  // Texts only, optionally of one level.
  std::vector<std::string> texts() const;
  std::vector<std::string> texts(LogLevel level) const;
  void Clear();

 private:
  void Record(const std::string& text, const std::string& stack, LogLevel level);
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
};

}  // namespace engine
