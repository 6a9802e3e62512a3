#include "engine/log.h"

#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // guards listeners and lineListeners
  CallbackList<const std::string&, const std::string&, LogLevel> listeners;
  CallbackList<const LogLine&> lineListeners;
  std::atomic<bool> echo{true};
  std::atomic<bool> echoRoutine{true};
  std::atomic<double> sceneTime{0.0};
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
  std::string echo;  // the echoed line; echoing logs nothing, so one is enough
  int depth = 0;
  ThreadTexts() {
    // Room for the usual line at once, rather than in whichever frame logs the first long one.
    for (std::string& s : texts) s.reserve(160);
    echo.reserve(200);
  }
  ~ThreadTexts();
};
thread_local bool threadTextsGone = false;  // trivially destroyed: readable to the end
thread_local ThreadTexts threadTexts;
ThreadTexts::~ThreadTexts() {
  threadTextsGone = true;
}

// The name of the file `where` lies in, without its folders (the build's paths say nothing to a
// reader of the terminal).
std::string_view FileName(const std::source_location& where) {
  std::string_view file = where.file_name();
  if (const size_t slash = file.rfind('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  return file;
}

// Said on stderr in the log's form, not through the log: its listeners are what failed.
void ListenerThrew(std::string_view what) {
  std::string text = "a log listener threw";
  if (!what.empty()) text.append(": ").append(what);
  std::string line;
  FormatLogLine(line, LogLine{LogLevel::kError, text, {}, std::source_location::current(), false},
                State().sceneTime.load(std::memory_order_relaxed));
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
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

std::string LogLine::source() const {
  const std::string_view file = FileName(where);
  if (file.empty()) return {};
  return std::string(file) + ":" + std::to_string(where.line());
}

void FormatLogLine(std::string& out, const LogLine& line, double sceneTime) {
  char head[64];
  std::snprintf(head, sizeof head, "[%7.2f s] %s ", sceneTime, ToString(line.level));
  out.append(head);
  if (const std::string_view file = FileName(line.where); !file.empty()) {
    std::snprintf(head, sizeof head, ":%u: ", static_cast<unsigned>(line.where.line()));
    out.append(file).append(head);
  }
  out.append(line.text);
  if (!line.stack.empty()) out.append("\n  at ").append(line.stack);
}

void Log::Info(std::string_view text, Where where) {
  Write(LogLevel::kInfo, text, {}, where);
}
void Log::Warning(std::string_view text, Where where) {
  Write(LogLevel::kWarning, text, {}, where);
}
void Log::Error(std::string_view text, Where where) {
  Write(LogLevel::kError, text, {}, where);
}
void Log::Diagnostic(std::string_view text, Where where) {
  Write(LogLevel::kError, text, {}, where, true);
}
void Log::Exception(std::string_view text, std::string_view stack, Where where) {
  Write(LogLevel::kException, text, stack, where);
}

void Log::Write(LogLevel level, std::string_view text, std::string_view stack, Where where,
                bool diagnostic) {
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
  const LogLine line{level, t, st, where, diagnostic};
  if (s.echo.load(std::memory_order_relaxed) &&
      (!line.routine() || s.echoRoutine.load(std::memory_order_relaxed))) {
    std::string ownEcho;
    std::string& e = own != nullptr ? own->echo : ownEcho;
    e.clear();
    FormatLogLine(e, line, s.sceneTime.load(std::memory_order_relaxed));
    e += '\n';
    // One call, so lines from different threads do not interleave.
    std::fwrite(e.data(), 1, e.size(), level == LogLevel::kInfo ? stdout : stderr);
  }
  CallbackList<const std::string&, const std::string&, LogLevel> snapshot;
  CallbackList<const LogLine&> lineSnapshot;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    snapshot = s.listeners;  // shares the entries; listeners run outside the lock
    lineSnapshot = s.lineListeners;
  }
  try {
    snapshot.Invoke(t, st, level);
    lineSnapshot.Invoke(line);
  } catch (const std::exception& e) {
    ListenerThrew(e.what());
  } catch (...) {
    ListenerThrew("");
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

void Log::AddLineListener(const void* receiver, CallbackKey key,
                          std::function<void(const LogLine&)> listener) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.lineListeners.Add(receiver, std::move(key), std::move(listener));
}

bool Log::RemoveLineListener(const void* receiver, const CallbackKey& key) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.lineListeners.Remove(receiver, key);
}

void Log::SetEchoToStderr(bool echo) {
  State().echo = echo;
}
bool Log::EchoToStderr() {
  return State().echo;
}
void Log::SetEchoRoutine(bool routine) {
  State().echoRoutine = routine;
}
void Log::SetSceneTime(double seconds) {
  State().sceneTime.store(seconds, std::memory_order_relaxed);
}
double Log::SceneTime() {
  return State().sceneTime.load(std::memory_order_relaxed);
}

void Log::ResetForTests() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.listeners.Clear();
  s.lineListeners.Clear();
  s.echo = true;
  s.echoRoutine = true;
  s.sceneTime = 0.0;
}

LogCapture::LogCapture() {
  // The receiver and key identify the registration, so the destructor must pass the same pair to
  // remove it.
  Log::AddListener(
      this, "LogCapture",
      [this](const std::string& t, const std::string& s, LogLevel l) { Record(t, s, l); });
}

LogCapture::~LogCapture() {
  // The listener's lambda holds this, so the registration must end before the object does.
  Log::RemoveListener(this, "LogCapture");
}

void LogCapture::Record(const std::string& text, const std::string& stack, LogLevel level) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back({text, stack, level});
}

// Returns a copy made under the lock, so the caller can read it while other threads still log.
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
