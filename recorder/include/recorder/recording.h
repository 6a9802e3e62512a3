// A recording read back whole: the engine's frames and scene loads for the program, the
// library's calls and callbacks for the replay library. Reading checks the file first and
// refuses, with a message naming the problem, a file that is not a recording, one of a newer
// schema, and a damaged one (truncated, corrupted, a table missing).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "recorder/recording_schema.h"

namespace kova_rec {

enum class LibraryRecordKind : int32_t {
  kCall,                 // `entry`, key, result; args and outputs as recorded
  kGloveFrame,           // readBVHData: outputs the whole GloveBVHData, result its bUpdate
  kDeviceStatus,         // readDeviceStatus: result the status, aux 1 when written
  kSensorModules,        // readSensorModulesOfDeviceStatus: result, outputs the record
  kCalibrationProgress,  // getCalibratingPercent: key the pose asked, aux the pose, result %
  kCalibrationFile,      // key 1 save / 0 load, result ok, text the path, outputs the content
  kCallback,             // key CallbackKind, aux the glove, result the event
};

struct LibraryRecord {
  int64_t seq = 0;
  int64_t frame = 0;  // the engine frame under way when it happened
  LibraryRecordKind kind = LibraryRecordKind::kCall;
  EntryPoint entry = EntryPoint::kCount;
  int32_t key = 0, result = 0, aux = 0;
  std::vector<uint8_t> args, outputs;
  std::string text;
};

struct SceneLoadRecord {
  int64_t frame = 0;  // built at the end of this frame
  std::string name;
};

struct Recording {
  std::map<std::string, std::string> meta;
  std::vector<EngineFrameRecord> frames;  // in frame order
  std::vector<SceneLoadRecord> sceneLoads;
  std::vector<SceneLoadRecord> marks;  // the frame under way and the mark's name
  std::vector<LibraryRecord> library;  // in seq order

  // meta "scene": the first scene the recording loaded ("" when it loaded none).
  std::string scene() const;
};

// Reads `path` into `out`; false with `error` ("... is not a recording: ...") otherwise. The
// file is opened read-only and never changed. `withLibrary` false leaves out the library's
// records (the program needs only the engine's).
bool ReadRecording(const std::string& path, Recording& out, std::string& error,
                   bool withLibrary = true);

}  // namespace kova_rec
