#include "engine/log.h"

#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // guards listeners
  CallbackList<const std::string&, const std::string&, LogLevel> listeners;
  std::atomic<bool> echo{true};
};

LogState& State() {
  // Never destroyed: threads may still log while static objects are torn down.
  static LogState* state = new LogState;
  return *state;
}

// The strings one thread hands to the listeners, kept from line to line.
struct ThreadTexts {
  static constexpr int kLevels = 4;
  std::string texts[kLevels], stacks[kLevels];
  int depth = 0;
  ThreadTexts() {
    // Room for the usual line at once, rather than in whichever frame logs the first long one.
    for (std::string& s : texts) s.reserve(160);
  }
  ~ThreadTexts();
};
thread_local bool threadTextsGone = false;  // trivially destroyed: readable to the end
thread_local ThreadTexts threadTexts;
ThreadTexts::~ThreadTexts() {
  threadTextsGone = true;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
    case LogLevel::kException:
      return "exception";
  }
  return "?";
}

void Log::Info(std::string_view text) {
  Write(LogLevel::kInfo, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::kWarning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::kError, text);
}
void Log::Exception(std::string_view text, std::string_view stack) {
  Write(LogLevel::kException, text, stack);
}

void Log::Write(LogLevel level, std::string_view text, std::string_view stack) {
  LogState& s = State();
  // The listeners take strings: each thread keeps a few for the message and its stack, one
  // pair per level of logging from inside a listener, so a line logged in a steady frame
  // allocates nothing once they have grown to fit.
  // A thread that logs while its own thread-local objects are torn down uses strings of its
  // own instead.
  ThreadTexts* own = threadTextsGone ? nullptr : &threadTexts;
  std::string ownText, ownStack;
  const bool pooled = own != nullptr && own->depth < ThreadTexts::kLevels;
  std::string& t = pooled ? own->texts[own->depth] : ownText;
  std::string& st = pooled ? own->stacks[own->depth] : ownStack;
  t.assign(text);
  st.assign(stack);
  struct Level {
    ThreadTexts* texts;
    explicit Level(ThreadTexts* t) : texts(t) {
      if (texts != nullptr) ++texts->depth;
    }
    ~Level() {
      if (texts != nullptr) --texts->depth;
    }
  } nested(own);
  if (s.echo.load(std::memory_order_relaxed)) {
    // One call, so lines from different threads do not interleave.
    if (st.empty()) {
      std::fprintf(stderr, "[%s] %s\n", ToString(level), t.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s\n  at %s\n", ToString(level), t.c_str(), st.c_str());
    }
  }
  CallbackList<const std::string&, const std::string&, LogLevel> snapshot;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    snapshot = s.listeners;  // shares the entries; listeners run outside the lock
  }
  try {
    snapshot.Invoke(t, st, level);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[error] a log listener threw: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "[error] a log listener threw\n");
  }
}

void Log::AddListener(const void* receiver, CallbackKey key, std::function<Listener> listener) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.listeners.Add(receiver, std::move(key), std::move(listener));
}

bool Log::RemoveListener(const void* receiver, const CallbackKey& key) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.listeners.Remove(receiver, key);
}

void Log::SetEchoToStderr(bool echo) {
  State().echo = echo;
}

void Log::ResetForTests() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.listeners.Clear();
  s.echo = true;
}

LogCapture::LogCapture() {
  Log::AddListener(
      this, "LogCapture",
      [this](const std::string& t, const std::string& s, LogLevel l) { Record(t, s, l); });
}

LogCapture::~LogCapture() {
  Log::RemoveListener(this, "LogCapture");
}

void LogCapture::Record(const std::string& text, const std::string& stack, LogLevel level) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back({text, stack, level});
}

std::vector<LogCapture::Message> LogCapture::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& m : messages_) out.push_back(m.text);
  return out;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& m : messages_) {
    if (m.level == level) out.push_back(m.text);
  }
  return out;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.clear();
}

}  // namespace engine
