// The SQLite side of a recording: the schema, the statements that store each kind of record,
// and the meta table.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "frame_codec.h"
#include "record_ring.h"
#include "recorder/recording_schema.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kova_rec {

class RecordingFile {
 public:
  ~RecordingFile();
  // Creates the database at `path` with every table, in WAL mode. Null with `error` on failure.
  static std::unique_ptr<RecordingFile> Create(const std::string& path, std::string& error);

  bool Begin();
  bool Commit();
  // Stores one record in its table(s).
  bool Insert(const RecordSlot& slot);
  bool SetMeta(const std::string& key, const std::string& value);
  // Folds the write-ahead log into the file and closes it.
  bool Close();
  std::string LastError() const;

 private:
  explicit RecordingFile(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql);
  bool Prepare();

  sqlite3* db_ = nullptr;
  enum Statement {
    kFrame,
    kPose,
    kInput,
    kScene,
    kMark,
    kGlove,
    kStatus,
    kModules,
    kProgress,
    kFile,
    kCallback,
    kCall,
    kMeta,
    kStatementCount
  };
  std::array<sqlite3_stmt*, kStatementCount> statements_{};
  bool sceneNamed_ = false;  // the meta table names the first scene loaded
  // A poll whose answer repeats the one stored before it is not stored again: a replay
  // answers with the latest answer of the poll. Keyed by (kind, entry, key).
  bool Repeats(const RecordSlot& slot);
  std::map<std::tuple<int, int, int>, std::vector<uint8_t>> lastAnswers_;
  std::optional<PoseRecord> lastPoses_[3];  // poses and input are stored when they change
  std::optional<EngineFrameRecord> lastInput_;
  FrameDeltaEncoder frames_;
  std::vector<uint8_t> answer_;  // scratch of Repeats
};

}  // namespace kova_rec
