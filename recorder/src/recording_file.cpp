/*
 * Writes recorded slots into an SQLite file as typed rows. Create opens the file, makes the tables
 * and prepares the inserts; callers then group Insert calls between Begin and Commit, and Close
 * finishes the file. Insert first lets Repeats drop unchanged poll answers, then fills the
 * prepared statement for the slot's kind through Row. Poses, input and poll answers are written on
 * change and glove frames as differences, so the object remembers earlier values and must get the
 * records in order of arrival.
 */
#include "recording_file.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

#include "recorder/recording_schema.h"

namespace kova_rec {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE engine_frames(frame INTEGER PRIMARY KEY, time REAL NOT NULL, dt REAL NOT NULL,
                           clock REAL NOT NULL);
CREATE TABLE poses(frame INTEGER NOT NULL, device INTEGER NOT NULL, tracked INTEGER NOT NULL,
                   px REAL, py REAL, pz REAL, qx REAL, qy REAL, qz REAL, qw REAL);
CREATE TABLE input(frame INTEGER PRIMARY KEY, keys INTEGER NOT NULL,
                   pointer_held INTEGER NOT NULL, pointer_x REAL, pointer_y REAL);
CREATE TABLE scene_loads(frame INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE marks(frame INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE glove_frames(seq INTEGER PRIMARY KEY, frame INTEGER NOT NULL, clock REAL NOT NULL,
                          glove INTEGER NOT NULL, updated INTEGER NOT NULL, record BLOB);
CREATE TABLE device_status(seq INTEGER PRIMARY KEY, frame INTEGER NOT NULL, clock REAL NOT NULL,
                           written INTEGER NOT NULL, status INTEGER NOT NULL);
CREATE TABLE sensor_modules(seq INTEGER PRIMARY KEY, frame INTEGER NOT NULL,
                            clock REAL NOT NULL, result INTEGER NOT NULL, record BLOB);
CREATE TABLE calibration_progress(seq INTEGER PRIMARY KEY, frame INTEGER NOT NULL,
                                  clock REAL NOT NULL, pose INTEGER NOT NULL,
                                  result_pose INTEGER NOT NULL, percent INTEGER NOT NULL);
CREATE TABLE calibration_files(seq INTEGER PRIMARY KEY, frame INTEGER NOT NULL,
                               clock REAL NOT NULL, save INTEGER NOT NULL, path TEXT NOT NULL,
                               ok INTEGER NOT NULL, content BLOB);
CREATE TABLE callbacks(seq INTEGER PRIMARY KEY, frame INTEGER NOT NULL, clock REAL NOT NULL,
                       kind INTEGER NOT NULL, glove INTEGER NOT NULL, event INTEGER NOT NULL);
CREATE TABLE calls(seq INTEGER PRIMARY KEY, frame INTEGER NOT NULL, clock REAL NOT NULL,
                   entry TEXT NOT NULL, key INTEGER NOT NULL, result INTEGER NOT NULL,
                   args BLOB, outputs BLOB);
)sql";

// Prepare puts entry i into statements_[i], so this order must match the constants from kFrame to
// kMeta. The values have no column names: the binding order in Insert must follow the column order
// in kSchema.
constexpr const char* kStatements[] = {
    "INSERT INTO engine_frames VALUES(?,?,?,?)",
    "INSERT INTO poses VALUES(?,?,?,?,?,?,?,?,?,?)",
    "INSERT INTO input VALUES(?,?,?,?,?)",
    "INSERT INTO scene_loads VALUES(?,?)",
    "INSERT INTO marks VALUES(?,?)",
    "INSERT INTO glove_frames VALUES(?,?,?,?,?,?)",
    "INSERT INTO device_status VALUES(?,?,?,?,?)",
    "INSERT INTO sensor_modules VALUES(?,?,?,?,?)",
    "INSERT INTO calibration_progress VALUES(?,?,?,?,?,?)",
    "INSERT INTO calibration_files VALUES(?,?,?,?,?,?,?)",
    "INSERT INTO callbacks VALUES(?,?,?,?,?,?)",
    "INSERT INTO calls VALUES(?,?,?,?,?,?,?,?)",
    "INSERT OR REPLACE INTO meta VALUES(?,?)",
};

// Binds `values` in order and runs the statement once.
class Row {
 public:
  explicit Row(sqlite3_stmt* s) : s_(s) {}
  Row& Int(int64_t v) {
    // SQLite counts parameters from 1, so i_ is raised before use. A Row only moves forward, which
    // is why each insert starts a new one.
    sqlite3_bind_int64(s_, ++i_, v);
    return *this;
  }
  Row& Real(double v) {
    sqlite3_bind_double(s_, ++i_, v);
    return *this;
  }
  Row& Text(const char* p, size_t n) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may
    // change or go away before Run.
    sqlite3_bind_text(s_, ++i_, p, static_cast<int>(n), SQLITE_TRANSIENT);
    return *this;
  }
  Row& Blob(const void* p, size_t n) {
    sqlite3_bind_blob(s_, ++i_, p, static_cast<int>(n), SQLITE_TRANSIENT);
    return *this;
  }
  bool Run() {
    // The result is kept before the reset. A reset readies the statement for another run but
    // leaves its values bound; clearing them keeps an old value out of the next row.
    const int rc = sqlite3_step(s_);
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3_stmt* s_;
  int i_ = 0;
};

}  // namespace

RecordingFile::~RecordingFile() {
  Close();
}

// The order of the steps matters: the journal mode cannot change inside a transaction, and the
// inserts compile only once their tables exist. Tables and schema_version are committed together,
// so a reader does not meet one without the other. A path that already holds a recording fails at
// CREATE TABLE and its rows stay as they were.
std::unique_ptr<RecordingFile> RecordingFile::Create(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  // Takes the handle before rc is tested, so the early returns close it through the destructor.
  std::unique_ptr<RecordingFile> file(new RecordingFile(db));
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return nullptr;
  }
  // NORMAL with WAL: a committed batch survives the process being killed; only a power cut
  // may lose the last batches, never the file.
  if (!file->Exec("PRAGMA journal_mode=WAL") || !file->Exec("PRAGMA synchronous=NORMAL") ||
      !file->Exec("BEGIN") || !file->Exec(kSchema) || !file->Prepare() ||
      !file->SetMeta("schema_version", std::to_string(kSchemaVersion)) || !file->Commit()) {
    // Must be read before the return, which destroys file and closes the database that holds the
    // message.
    error = file->LastError();
    return nullptr;
  }
  return file;
}

bool RecordingFile::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool RecordingFile::Prepare() {
  for (size_t i = 0; i < kStatementCount; ++i) {
    // The persistent flag tells SQLite that the statement will be kept for long. If one fails to
    // compile, Close still finalizes those made before it.
    if (sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i],
                           nullptr) != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

bool RecordingFile::Begin() {
  return Exec("BEGIN");
}

bool RecordingFile::Commit() {
  return Exec("COMMIT");
}

std::string RecordingFile::LastError() const {
  // SQLite's message belongs to the latest call on the handle, so ask for it right after a
  // failure.
  return db_ ? sqlite3_errmsg(db_) : "the file is closed";
}

// Setting a key again replaces its value. The write joins whatever transaction is open.
bool RecordingFile::SetMeta(const std::string& key, const std::string& value) {
  return Row(statements_[kMeta])
      .Text(key.data(), key.size())
      .Text(value.data(), value.size())
      .Run();
}

namespace {

// The entry points that only ask; their answers are stored when they change.
bool IsQuery(int32_t entry) {
  switch (static_cast<EntryPoint>(entry)) {
    case EntryPoint::isDongleAvailable:
    case EntryPoint::getDongleSN:
    case EntryPoint::getHandThickness:
    case EntryPoint::getWristPositionInTrackerFrame:
    case EntryPoint::getBvhToOpt:
    case EntryPoint::getOptiSensorBindState:
    case EntryPoint::getDongleFirmwareVersion:
    case EntryPoint::getGloveFirmwareVersion:
    case EntryPoint::getGlovesPowerLevel:
    case EntryPoint::getCurrentRadioFrequency:
    case EntryPoint::getDongleRunningMode:
    case EntryPoint::getDongleRadioFrequencyTable:
    case EntryPoint::testSupportFlags:
    case EntryPoint::isFreeVibratorSupportEnabled:
      return true;
    // Also taken by numbers outside the enumeration, so such calls are stored each time.
    default:
      return false;
  }
}

bool SamePose(const PoseRecord& a, const PoseRecord& b) {
  // Compares bits, not values: an unchanged NaN counts as the same pose, while 0.0 and -0.0 count
  // as different.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Tells whether a poll gave the same answer as the last one with the same kind, entry and key, and
// remembers the new answer if not. Frame and clock are left out of the comparison, as they differ
// between otherwise equal polls.
bool RecordingFile::Repeats(const RecordSlot& r) {
  const bool poll = r.kind == RecordKind::kDeviceStatus || r.kind == RecordKind::kSensorModules ||
                    r.kind == RecordKind::kCalibrationProgress ||
                    (r.kind == RecordKind::kCall && IsQuery(r.entry));
  if (!poll) return false;
  // The answer is flattened to result, aux and size in 12 bytes, then the data. A status without
  // data makes 12 bytes, a call with 20 bytes of data makes 32. For calls the data includes the
  // arguments, so other arguments count as a change.
  answer_.resize(3 * sizeof(int32_t) + r.size);
  std::memcpy(answer_.data(), &r.result, sizeof r.result);
  std::memcpy(answer_.data() + 4, &r.aux, sizeof r.aux);
  std::memcpy(answer_.data() + 8, &r.size, sizeof r.size);
  std::memcpy(answer_.data() + 12, r.data.data(), r.size);
  // Only the latest answer is kept per key, so answers going A, B, A are stored three times.
  auto [it, added] = lastAnswers_.try_emplace({int(r.kind), r.entry, r.key}, answer_);
  if (added) return false;
  if (it->second == answer_) return true;
  it->second = answer_;
  return false;
}

bool RecordingFile::Insert(const RecordSlot& r) {
  const uint8_t* d = r.data.data();
  // A skipped repeat reports success; the caller cannot tell it from a stored row.
  if (Repeats(r)) return true;
  switch (r.kind) {
    case RecordKind::kEngineFrame: {
      EngineFrameRecord f;
      std::memcpy(&f, d, std::min<size_t>(sizeof f, r.size));
      bool ok = Row(statements_[kFrame]).Int(f.frame).Real(f.time).Real(f.dt).Real(r.clock).Run();
      for (int i = 0; i < 3; ++i) {
        const PoseRecord& p = f.poses[i];
        // lastPoses_ starts without values, so the first frame stores all three devices. Later a
        // device gets a row only when it changed, and Reader::Engine fills the frames between.
        if (lastPoses_[i] && SamePose(*lastPoses_[i], p)) continue;
        lastPoses_[i] = p;
        // The quaternion is held with w first but the table has qw last, hence rotation[1], [2],
        // [3] and then [0].
        ok = ok && Row(statements_[kPose])
                       .Int(f.frame)
                       .Int(i)
                       .Int(p.tracked)
                       .Real(p.position[0])
                       .Real(p.position[1])
                       .Real(p.position[2])
                       .Real(p.rotation[1])
                       .Real(p.rotation[2])
                       .Real(p.rotation[3])
                       .Real(p.rotation[0])
                       .Run();
      }
      // Only keys and pointer are compared, although the whole frame is remembered; time and dt do
      // not cause an input row.
      if (lastInput_ && lastInput_->keys == f.keys && lastInput_->pointerHeld == f.pointerHeld &&
          std::memcmp(lastInput_->pointer, f.pointer, sizeof f.pointer) == 0) {
        return ok;
      }
      lastInput_ = f;
      return ok && Row(statements_[kInput])
                       .Int(f.frame)
                       .Int(static_cast<int64_t>(f.keys))
                       .Int(f.pointerHeld)
                       .Real(f.pointer[0])
                       .Real(f.pointer[1])
                       .Run();
    }
    case RecordKind::kSceneLoad: {
      const char* name = reinterpret_cast<const char*>(d);
      // The first scene is also put into meta, where Recording::scene() finds it; later loads go
      // only into scene_loads.
      if (!sceneNamed_) {
        sceneNamed_ = true;
        if (!SetMeta("scene", std::string(name, r.size))) return false;
      }
      return Row(statements_[kScene]).Int(r.frame).Text(name, r.size).Run();
    }
    case RecordKind::kMark:
      return Row(statements_[kMark])
          .Int(r.frame)
          .Text(reinterpret_cast<const char*>(d), r.size)
          .Run();
    case RecordKind::kGloveFrame: {
      GloveBVHData frame;
      if (!DecodeFrame(d, r.size, frame)) return false;
      // Encode needs the whole record, so the trimmed zeros were put back first. Each call moves
      // the glove's history on, so it must run once per stored row. The bytes sit in the encoder's
      // own buffer and last until its next call.
      const std::vector<uint8_t>& runs = frames_.Encode(r.aux, frame);
      return Row(statements_[kGlove])
          .Int(r.seq)
          .Int(r.frame)
          .Real(r.clock)
          .Int(r.aux)
          .Int(r.result)
          .Blob(runs.data(), runs.size())
          .Run();
    }
    case RecordKind::kDeviceStatus:
      return Row(statements_[kStatus])
          .Int(r.seq)
          .Int(r.frame)
          .Real(r.clock)
          .Int(r.aux)
          .Int(r.result)
          .Run();
    case RecordKind::kSensorModules:
      return Row(statements_[kModules])
          .Int(r.seq)
          .Int(r.frame)
          .Real(r.clock)
          .Int(r.result)
          .Blob(d, r.size)
          .Run();
    case RecordKind::kCalibrationProgress:
      return Row(statements_[kProgress])
          .Int(r.seq)
          .Int(r.frame)
          .Real(r.clock)
          .Int(r.key)
          .Int(r.aux)
          .Int(r.result)
          .Run();
    case RecordKind::kCalibrationFile: {
      Row row(statements_[kFile]);
      row.Int(r.seq).Int(r.frame).Real(r.clock).Int(r.key);
      row.Text(reinterpret_cast<const char*>(d), r.size).Int(r.result);
      if (r.big) {
        row.Blob(r.big->data(), r.big->size());
      } else {
        // A null pointer binds NULL, which the reader turns into empty content.
        row.Blob(nullptr, 0);
      }
      return row.Run();
    }
    case RecordKind::kCallback:
      return Row(statements_[kCallback])
          .Int(r.seq)
          .Int(r.frame)
          .Real(r.clock)
          .Int(r.key)
          .Int(r.aux)
          .Int(r.result)
          .Run();
    case RecordKind::kCall: {
      // An entry outside the table of names is stored as "?" so that the lookup stays in bounds.
      const std::string_view name = r.entry >= 0 && static_cast<size_t>(r.entry) < kEntryPointCount
                                        ? kEntryPointNames[static_cast<size_t>(r.entry)]
                                        : std::string_view("?");
      // aux says how many bytes of data are arguments; the rest are outputs. With 20 bytes, aux 8
      // gives 8 and 12, aux 30 is cut to 20 and 0, and a negative aux makes everything arguments.
      const uint32_t split =
          r.aux < 0 ? r.size : std::min<uint32_t>(static_cast<uint32_t>(r.aux), r.size);
      return Row(statements_[kCall])
          .Int(r.seq)
          .Int(r.frame)
          .Real(r.clock)
          .Text(name.data(), name.size())
          .Int(r.key)
          .Int(r.result)
          .Blob(d, split)
          .Blob(d + split, r.size - split)
          .Run();
    }
  }
  // Reached only by a kind outside the enumeration.
  return false;
}

// May be called twice: the destructor calls it again and finds db_ null. Commit first, since
// closing rolls back a transaction that is still open.
bool RecordingFile::Close() {
  if (db_ == nullptr) return true;
  // Statements go first, because sqlite3_close refuses to close a database that still has some;
  // finalizing a null one does nothing.
  for (sqlite3_stmt*& s : statements_) {
    sqlite3_finalize(s);
    s = nullptr;
  }
  // Back to a single file for sending: the log folded in and removed.
  Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  Exec("PRAGMA journal_mode=DELETE");
  const bool ok = sqlite3_close(db_) == SQLITE_OK;
  db_ = nullptr;
  return ok;
}

}  // namespace kova_rec
