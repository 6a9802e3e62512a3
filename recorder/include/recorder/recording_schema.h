// The recording file: an SQLite database, one table per kind of record. Schema version 1:
//
//   meta(key TEXT PRIMARY KEY, value TEXT)          schema_version, program, program_version,
//                                                   scene (the first scene loaded), command,
//                                                   glove_library, complete (1 once closed),
//                                                   dropped (records lost to a full queue)
//   engine_frames(frame INTEGER PRIMARY KEY, time REAL, dt REAL, clock REAL)
//                                                   every engine frame: its number (1 first),
//                                                   the engine clock after it began (s), its
//                                                   frame time (s), the recording's clock (s)
//   poses(frame, device, tracked, px, py, pz, qx, qy, qz, qw)
//                                                   the head (device 0) and the left (1) and
//                                                   right (2) controller poses of each frame
//   input(frame, keys, pointer_held, pointer_x, pointer_y)
//                                                   keys held (bit per engine::Key), pointer
//   scene_loads(frame, name)                        the frame at whose end a scene was built
//   marks(frame, name)                              moments the program marked, such as
//                                                   "trace on" / "trace off": the frames in
//                                                   which its event trace listened
//   glove_frames(seq, frame, clock, glove, updated, record)
//                                                   every readBVHData answer; `record` is the
//                                                   GloveBVHData (see frame_codec.h)
//   device_status(seq, frame, clock, written, status)
//   sensor_modules(seq, frame, clock, result, record)      SensorModulesOfDeviceStatus bytes
//   calibration_progress(seq, frame, clock, pose, result_pose, percent)
//   calibration_files(seq, frame, clock, save, path, ok, content)
//                                                   loadCalibrationData / saveCalibrationData,
//                                                   with the bytes the library saved
//   callbacks(seq, frame, clock, kind, glove, event)        kind: CallbackKind
//   calls(seq, frame, clock, entry, key, result, args, outputs)
//                                                   every other entry point by name
//
// `seq` orders every call and callback of the library; `frame` is the engine frame under way
// when it happened (0 before the first), `clock` seconds since the recording began. Records
// cross as the interface's packed little-endian bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kova_glove.h"

namespace kova_rec {

inline constexpr int kSchemaVersion = 1;

// Every entry point of the glove interface, in the header's order.
enum class EntryPoint : int32_t {
#define KOVA_REC_ENTRY_ENUM_(result, name, params) name,
  KOVA_GLOVE_ENTRY_POINTS(KOVA_REC_ENTRY_ENUM_)
#undef KOVA_REC_ENTRY_ENUM_
      kCount
};
inline constexpr size_t kEntryPointCount = static_cast<size_t>(EntryPoint::kCount);

inline constexpr std::array<std::string_view, kEntryPointCount> kEntryPointNames{
#define KOVA_REC_ENTRY_NAME_(result, name, params) #name,
    KOVA_GLOVE_ENTRY_POINTS(KOVA_REC_ENTRY_NAME_)
#undef KOVA_REC_ENTRY_NAME_
};

// The entry point with this name, or kCount.
EntryPoint EntryPointNamed(std::string_view name);

// What a library callback was: kGloveState (glove, event), kDongleState (event) or
// kBPoseResult (event: the BPoseCalibrationErrors code).
enum class CallbackKind : int32_t { kGloveState = 0, kDongleState = 1, kBPoseResult = 2 };

// The key a call with a string argument is filed under (testSupportFlags): FNV-1a of its bytes.
int32_t StringKey(const char* text);

// The tables every recording has; a file without one of them is refused.
inline constexpr std::array<std::string_view, 13> kTables{"meta",
                                                          "engine_frames",
                                                          "poses",
                                                          "input",
                                                          "scene_loads",
                                                          "marks",
                                                          "glove_frames",
                                                          "device_status",
                                                          "sensor_modules",
                                                          "calibration_progress",
                                                          "calibration_files",
                                                          "callbacks",
                                                          "calls"};

// One tracked device's pose as the engine applied it.
struct PoseRecord {
  int32_t tracked = 0;
  float position[3]{};
  float rotation[4]{1, 0, 0, 0};  // w, x, y, z
};

// One engine frame: its clock, the poses and the input of the frame.
struct EngineFrameRecord {
  int64_t frame = 0;  // 1 for the first
  double time = 0;    // engine seconds since start, this frame included
  float dt = 0;       // the frame's time (s)
  PoseRecord poses[3];
  uint64_t keys = 0;  // bit per engine::Key held
  int32_t pointerHeld = 0;
  float pointer[2]{};
};

}  // namespace kova_rec
