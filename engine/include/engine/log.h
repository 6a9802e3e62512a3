#pragma once

#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "engine/callback_list.h"

namespace engine {

enum class LogLevel { kInfo, kWarning, kError, kException };

const char* ToString(LogLevel level);

// One message as the richer listeners see it: besides its text, stack and level, where it was
// written and whether it is one of a layer's diagnostic lines, which the layers write at error
// level as part of their normal behaviour (a pinch started, a release angle reached), as
// opposed to a failure.
struct LogLine {
  LogLevel level = LogLevel::kInfo;
  std::string_view text;
  std::string_view stack;
  std::source_location where;
  bool diagnostic = false;

  // Information and diagnostic lines: a trace of what happened, not something gone wrong.
  bool routine() const { return level == LogLevel::kInfo || diagnostic; }
  // The file (without its folders) and line the message was written at: "world.cpp:108".
  std::string source() const;
};

// The terminal's form of a line, appended to `out`, stamped with the scene time:
// "[   2.54 s] error kova_glove_states.cpp:22: [pinch]AnglePinchRelease", then "  at STACK"
// on a line of its own when there is a stack. No line break at the end.
void FormatLogLine(std::string& out, const LogLine& line, double sceneTime);

// The process-wide engine log. Every message goes to each registered listener with its text, a
// stack text (the hook and object an exception came from; empty for plain messages) and level,
// and is echoed to the terminal unless echo is switched off.
// Threading: any thread may log and (un)register listeners. Listeners run on the logging thread,
// outside the log's lock, so a listener may log; listeners that collect messages from several
// threads need their own lock.
class Log {
 public:
  using Listener = void(const std::string& text, const std::string& stack, LogLevel level);

  using Where = std::source_location;
  static void Info(std::string_view text, Where where = Where::current());
  static void Warning(std::string_view text, Where where = Where::current());
  static void Error(std::string_view text, Where where = Where::current());
  // An error-level line that is a diagnostic of normal behaviour (see LogLine).
  static void Diagnostic(std::string_view text, Where where = Where::current());
  static void Exception(std::string_view text, std::string_view stack = {},
                        Where where = Where::current());
  static void Write(LogLevel level, std::string_view text, std::string_view stack = {},
                    Where where = Where::current(), bool diagnostic = false);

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

  // Listeners of the whole line, matched by (receiver, key) like the others.
  static void AddLineListener(const void* receiver, CallbackKey key,
                              std::function<void(const LogLine&)> listener);
  static bool RemoveLineListener(const void* receiver, const CallbackKey& key);

  // The echo writes each line as FormatLogLine does: information lines on stdout, the others
  // on stderr; routine lines (LogLine::routine) only while routine echo is on (the default).
  static void SetEchoToStderr(bool echo);
  static bool EchoToStderr();
  static void SetEchoRoutine(bool routine);
  // The scene time the echo stamps lines with: each World sets it as a frame starts.
  static void SetSceneTime(double seconds);
  static double SceneTime();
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
