// Copies every engine log message into "/outLog.txt" in the persistent data folder and keeps
// recent errors for an on-screen list.
#pragma once

#include <array>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/log.h"

namespace KOVA {

// Scene component. On its first run it starts a fresh log file and listens to the engine log;
// every frame, and when it is destroyed, it appends the pending messages, one per line, in the
// order they were logged. A file that cannot be written keeps its messages pending for the next
// frame, and says why (WriteProblem).
class OutLog : public engine::Component {
 public:
  ~OutLog() override;

  std::string outpath;  // the log file, set on the first run

  void OnStart() override;
  void OnUpdate() override;
  void OnDrawDebug() override;
  void OnDestroy() override;

  // Listener of the engine log; may be called on any thread that logs.
  void HandleLog(const std::string& logString, const std::string& stackTrace,
                 engine::LogLevel type);

  // Adds the objects' texts, joined with ", ", to the on-screen list while the application is
  // playing; the list keeps the newest 21 entries.
  template <class... T>
  static void Log(const T&... objects) {
    std::ostringstream text;
    const char* separator = "";
    ((text << separator << objects, separator = ", "), ...);
    AddLine(text.str());
  }

  // Copies of the on-screen list and of the messages not yet written.
  static std::vector<std::string> mLines();
  static std::vector<std::string> mWriteTxt();
  // Why the latest lines could not go into the file ("/x/outLog.txt: No space left on device");
  // empty once they have.
  static std::string WriteProblem();
  static void ResetForTests();

 private:
  static void Receive(const std::string& logString, const std::string& stackTrace,
                      engine::LogLevel type);
  static void AddLine(std::string_view text);
  void WritePending();

  static constexpr size_t kScreenLines = 21;

  // Both lists are touched by whichever thread logs, so they share one lock. Their strings
  // are kept and written over, so a line costs no allocation once they have grown to fit.
  static inline std::mutex lock_;
  // On screen: a ring of the newest lines, the oldest at lineStart_.
  static inline std::array<std::string, kScreenLines> lines_;
  static inline size_t lineStart_ = 0, lineCount_ = 0;
  // Not yet in the file, oldest first: the first pendingCount_ entries.
  static inline std::vector<std::string> pending_;
  static inline size_t pendingCount_ = 0;
  static inline std::string writeProblem_;  // the latest batch's failure, empty when written
  bool listening_ = false;
  // Engine thread: the entries being written (the first writingCount_), taken from pending_
  // whole by a swap, so that the list and its strings change hands without a copy.
  std::vector<std::string> writing_;
  size_t writingCount_ = 0;
};

}  // namespace KOVA
