/*
 * Loads a recorded session from an SQLite file into memory. ReadRecording opens the file and runs
 * a Reader in a fixed order: Check vets the database, its version and its tables, Engine fills the
 * frames with poses and input, and Library, when asked for, gathers the glove library's answers.
 * The steps share one database handle and one error string; the first that fails writes the error
 * and the rest do not run. Within Engine the frames are read first, because pose and input rows
 * are attached to frames already in memory.
 */
#include "recorder/recording.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "frame_codec.h"

namespace kova_rec {

namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
  return Statement(s);
}

// Copies the blob, since SQLite's pointer is valid only until the next step. NULL and zero-length
// blobs both give an empty vector.
std::vector<uint8_t> Bytes(sqlite3_stmt* s, int column) {
  const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, column));
  const int n = sqlite3_column_bytes(s, column);
  return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
}

std::string Text(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, column))) : "";
}

// Runs `sql` row by row through `row`; false when the database fails (a damaged page).
template <class Row>
bool EachRow(sqlite3* db, const char* sql, Row row) {
  Statement s = Prepare(db, sql);
  if (!s) return false;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    // A callback that returns false ends the loop with the same false as a database failure, so a
    // caller that refuses rows itself must note why, as Library does with badFrame.
    if (!row(s.get())) return false;
  }
  return rc == SQLITE_DONE;
}

// Holds the state of one load. posed_ and inputSet_ get one entry for each frame appended to the
// Recording and are matched to it by index, so a Reader serves a single Recording.
class Reader {
 public:
  Reader(sqlite3* db, const std::string& path, std::string& error)
      : db_(db), path_(path), error_(error) {}

  bool Damaged(const std::string& why) {
    error_ = path_ + " is damaged (" + why + ")";
    return false;
  }
  bool NotARecording(const std::string& why) {
    error_ = path_ + " is not a recording: " + why;
    return false;
  }
  std::string DbError() const { return sqlite3_errmsg(db_); }

  bool Check(Recording& out) {
    std::string verdict;
    const bool ran = EachRow(db_, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
      // quick_check gives the single row "ok" for a sound file and otherwise rows that describe
      // problems; the first of them goes into the message.
      if (verdict.empty()) verdict = Text(s, 0);
      return true;
    });
    if (!ran) {
      // SQLite looks at the file's header only when a statement needs it, so a file of another
      // format opens without complaint and is found out here.
      if (sqlite3_errcode(db_) == SQLITE_NOTADB) {
        return NotARecording("it is not an SQLite database");
      }
      return Damaged("truncated or corrupted: " + DbError());
    }
    if (verdict != "ok") return Damaged("truncated or corrupted: " + verdict);
    std::set<std::string> tables;
    if (!EachRow(db_, "SELECT name FROM sqlite_master WHERE type='table'", [&](sqlite3_stmt* s) {
          tables.insert(Text(s, 0));
          return true;
        })) {
      return Damaged(DbError());
    }
    // Without meta the file is taken for some other database; once meta and a known version are
    // there, a missing table counts as damage.
    if (!tables.count("meta")) return NotARecording("it has no meta table");
    if (!EachRow(db_, "SELECT key, value FROM meta", [&](sqlite3_stmt* s) {
          out.meta[Text(s, 0)] = Text(s, 1);
          return true;
        })) {
      return Damaged(DbError());
    }
    const auto version = out.meta.find("schema_version");
    if (version == out.meta.end()) return NotARecording("its meta table has no schema_version");
    int v = 0;
    try {
      // stoi throws on text without a leading number and on a value outside int; both end in the
      // same message.
      v = std::stoi(version->second);
    } catch (...) {
      return NotARecording("its schema_version \"" + version->second + "\" is not a number");
    }
    // Tested before the list of tables, so a newer file with different tables gets advice about
    // versions, not a report of damage.
    if (v > kSchemaVersion) {
      error_ = path_ + " was recorded with schema version " + std::to_string(v) +
               ", newer than this program reads (" + std::to_string(kSchemaVersion) +
               "); replay it with a newer kova_app";
      return false;
    }
    if (v < 1) return NotARecording("its schema_version " + std::to_string(v) + " is unknown");
    for (std::string_view t : kTables) {
      if (!tables.count(std::string(t)))
        return Damaged("the table " + std::string(t) + " is missing");
    }
    return true;
  }

  bool Engine(Recording& out) {
    const bool ok =
        EachRow(db_, "SELECT frame, time, dt FROM engine_frames ORDER BY frame",
                [&](sqlite3_stmt* s) {
                  EngineFrameRecord f;
                  f.frame = sqlite3_column_int64(s, 0);
                  f.time = sqlite3_column_double(s, 1);
                  f.dt = static_cast<float>(sqlite3_column_double(s, 2));
                  out.frames.push_back(f);
                  posed_.push_back({false, false, false});
                  inputSet_.push_back(false);
                  return true;
                }) &&
        EachRow(db_,
                "SELECT frame, device, tracked, px, py, pz, qw, qx, qy, qz FROM poses "
                "ORDER BY frame, device",
                [&](sqlite3_stmt* s) {
                  EngineFrameRecord* f = Frame(out, sqlite3_column_int64(s, 0));
                  const int device = sqlite3_column_int(s, 1);
                  // Rows for an unknown frame or a device outside 0 to 2 are passed over and do
                  // not fail the load.
                  if (f == nullptr || device < 0 || device > 2) return true;
                  posed_[static_cast<size_t>(f->frame - 1)][device] = true;
                  PoseRecord& p = f->poses[device];
                  p.tracked = sqlite3_column_int(s, 2);
                  for (int i = 0; i < 3; ++i)
                    p.position[i] = float(sqlite3_column_double(s, 3 + i));
                  // The query names qw first, so rotation[0] takes w from column 6 and x, y, z
                  // follow, although the table keeps qw last.
                  for (int i = 0; i < 4; ++i)
                    p.rotation[i] = float(sqlite3_column_double(s, 6 + i));
                  return true;
                }) &&
        EachRow(db_, "SELECT frame, keys, pointer_held, pointer_x, pointer_y FROM input",
                [&](sqlite3_stmt* s) {
                  EngineFrameRecord* f = Frame(out, sqlite3_column_int64(s, 0));
                  if (f == nullptr) return true;
                  inputSet_[static_cast<size_t>(f->frame - 1)] = true;
                  f->keys = static_cast<uint64_t>(sqlite3_column_int64(s, 1));
                  f->pointerHeld = sqlite3_column_int(s, 2);
                  f->pointer[0] = float(sqlite3_column_double(s, 3));
                  f->pointer[1] = float(sqlite3_column_double(s, 4));
                  return true;
                }) &&
        EachRow(db_, "SELECT frame, name FROM scene_loads ORDER BY rowid",
                [&](sqlite3_stmt* s) {
                  out.sceneLoads.push_back({sqlite3_column_int64(s, 0), Text(s, 1)});
                  return true;
                }) &&
        EachRow(db_, "SELECT frame, name FROM marks ORDER BY rowid", [&](sqlite3_stmt* s) {
          out.marks.push_back({sqlite3_column_int64(s, 0), Text(s, 1)});
          return true;
        });
    if (!ok) return Damaged(DbError());
    // Poses and input are stored when they change: a frame without a row has the frame's
    // before it.
    for (size_t i = 1; i < out.frames.size(); ++i) {
      // Going upward lets a value travel over several frames: with pose rows at frames 1 and 4
      // only, frame 2 copies frame 1 and frame 3 copies the already filled frame 2. The first
      // frame has nothing before it and keeps its initial values where it has no row.
      EngineFrameRecord& f = out.frames[i];
      const EngineFrameRecord& before = out.frames[i - 1];
      for (int d = 0; d < 3; ++d) {
        if (!posed_[i][d]) f.poses[d] = before.poses[d];
      }
      if (!inputSet_[i]) {
        f.keys = before.keys;
        f.pointerHeld = before.pointerHeld;
        std::memcpy(f.pointer, before.pointer, sizeof f.pointer);
      }
    }
    return true;
  }

  // Gathers seven tables into one list. Only the glove rows need an order while they are read, for
  // the decoder's sake; the others rely on the sort at the end.
  bool Library(Recording& out) {
    using K = LibraryRecordKind;
    // The queries below all start with seq and frame, which base takes from columns 0 and 1; a
    // table's own columns begin at 2.
    auto base = [](sqlite3_stmt* s, K kind) {
      LibraryRecord r;
      r.seq = sqlite3_column_int64(s, 0);
      r.frame = sqlite3_column_int64(s, 1);
      r.kind = kind;
      return r;
    };
    bool badFrame = false;
    // One decoder serves the whole table. It keeps a history per glove, so rows of two gloves may
    // alternate.
    FrameDeltaDecoder frames;
    const bool ok =
        EachRow(db_, "SELECT seq, frame, updated, record, glove FROM glove_frames ORDER BY seq",
                [&](sqlite3_stmt* s) {
                  LibraryRecord r = base(s, K::kGloveFrame);
                  r.entry = EntryPoint::readBVHData;
                  r.result = sqlite3_column_int(s, 2);
                  GloveBVHData frame;
                  const std::vector<uint8_t> bytes = Bytes(s, 3);
                  // A frame that does not decode ends the load: the glove's later frames are
                  // predicted from it, so skipping it would give them wrong values.
                  if (!frames.Decode(sqlite3_column_int(s, 4), bytes.data(), bytes.size(), frame)) {
                    badFrame = true;
                    return false;
                  }
                  const auto* p = reinterpret_cast<const uint8_t*>(&frame);
                  r.outputs.assign(p, p + sizeof frame);
                  out.library.push_back(std::move(r));
                  return true;
                }) &&
        EachRow(db_, "SELECT seq, frame, written, status FROM device_status",
                [&](sqlite3_stmt* s) {
                  LibraryRecord r = base(s, K::kDeviceStatus);
                  r.entry = EntryPoint::readDeviceStatus;
                  r.aux = sqlite3_column_int(s, 2);
                  r.result = sqlite3_column_int(s, 3);
                  out.library.push_back(std::move(r));
                  return true;
                }) &&
        EachRow(db_, "SELECT seq, frame, result, record FROM sensor_modules",
                [&](sqlite3_stmt* s) {
                  LibraryRecord r = base(s, K::kSensorModules);
                  r.entry = EntryPoint::readSensorModulesOfDeviceStatus;
                  r.result = sqlite3_column_int(s, 2);
                  r.outputs = Bytes(s, 3);
                  out.library.push_back(std::move(r));
                  return true;
                }) &&
        EachRow(db_, "SELECT seq, frame, pose, result_pose, percent FROM calibration_progress",
                [&](sqlite3_stmt* s) {
                  LibraryRecord r = base(s, K::kCalibrationProgress);
                  r.entry = EntryPoint::getCalibratingPercent;
                  r.key = sqlite3_column_int(s, 2);
                  r.aux = sqlite3_column_int(s, 3);
                  r.result = sqlite3_column_int(s, 4);
                  out.library.push_back(std::move(r));
                  return true;
                }) &&
        EachRow(db_, "SELECT seq, frame, save, path, ok, content FROM calibration_files",
                [&](sqlite3_stmt* s) {
                  LibraryRecord r = base(s, K::kCalibrationFile);
                  r.key = sqlite3_column_int(s, 2);
                  r.entry =
                      r.key ? EntryPoint::saveCalibrationData : EntryPoint::loadCalibrationData;
                  r.text = Text(s, 3);
                  r.result = sqlite3_column_int(s, 4);
                  r.outputs = Bytes(s, 5);
                  out.library.push_back(std::move(r));
                  return true;
                }) &&
        EachRow(db_, "SELECT seq, frame, kind, glove, event FROM callbacks",
                [&](sqlite3_stmt* s) {
                  LibraryRecord r = base(s, K::kCallback);
                  r.key = sqlite3_column_int(s, 2);
                  r.aux = sqlite3_column_int(s, 3);
                  r.result = sqlite3_column_int(s, 4);
                  out.library.push_back(std::move(r));
                  return true;
                }) &&
        EachRow(db_, "SELECT seq, frame, entry, key, result, args, outputs FROM calls",
                [&](sqlite3_stmt* s) {
                  LibraryRecord r = base(s, K::kCall);
                  // Calls are stored by name, not number, so renumbering the entry points does not
                  // change what an old row means.
                  r.entry = EntryPointNamed(Text(s, 2));
                  r.key = sqlite3_column_int(s, 3);
                  r.result = sqlite3_column_int(s, 4);
                  r.args = Bytes(s, 5);
                  r.outputs = Bytes(s, 6);
                  // A call of an entry point this program does not know is left unanswered.
                  if (r.entry != EntryPoint::kCount) out.library.push_back(std::move(r));
                  return true;
                });
    // Tested before ok, which is false in this case too, because SQLite's own message would say
    // nothing about the bytes.
    if (badFrame) return Damaged("a glove frame's bytes do not make a frame record");
    if (!ok) return Damaged(DbError());
    // Brings the tables back into the order of recording. The ring numbers records of all kinds
    // from one counter, so numbers do not tie. Gaps are normal: engine frames and scene loads take
    // numbers too, and repeated poll answers are not stored.
    std::sort(out.library.begin(), out.library.end(),
              [](const LibraryRecord& a, const LibraryRecord& b) { return a.seq < b.seq; });
    return true;
  }

 private:
  // With frames 1, 2 and 4 stored, asking for 3 finds 4 in its place and asking for 4 looks beyond
  // the end, so both give null. Callers may therefore use frame - 1 as an index into posed_ and
  // inputSet_ once this has returned a frame.
  static EngineFrameRecord* Frame(Recording& out, int64_t frame) {
    // Frames are numbered from 1 without gaps; the index finds them at once.
    if (frame >= 1 && static_cast<size_t>(frame) <= out.frames.size() &&
        out.frames[static_cast<size_t>(frame - 1)].frame == frame) {
      return &out.frames[static_cast<size_t>(frame - 1)];
    }
    return nullptr;
  }

  sqlite3* db_;
  std::vector<std::array<bool, 3>> posed_;  // per frame: a pose row for each device
  std::vector<bool> inputSet_;              // per frame: an input row
  const std::string& path_;
  std::string& error_;
};

}  // namespace

// The name of the first scene loaded, which RecordingFile::Insert puts under this key; empty when
// there was none.
std::string Recording::scene() const {
  const auto it = meta.find("scene");
  return it == meta.end() ? "" : it->second;
}

// On false, error holds the reason and out may keep what was loaded up to then.
bool ReadRecording(const std::string& path, Recording& out, std::string& error, bool withLibrary) {
  out = Recording{};
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    error = path + ": no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = path + " is not a recording: it is not a regular file";
    return false;
  }
  sqlite3* raw = nullptr;
  // Without the create flag, a wrong path cannot leave an empty database behind.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Owned before rc is tested, because SQLite can hand out a handle even when opening fails, and
  // that one must be closed too. A null handle has no message of its own, so the result code is
  // described instead.
  Db db(raw);
  if (rc != SQLITE_OK) {
    error = path + ": cannot open: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return false;
  }
  Reader reader(db.get(), path, error);
  return reader.Check(out) && reader.Engine(out) && (!withLibrary || reader.Library(out));
}

}  // namespace kova_rec
