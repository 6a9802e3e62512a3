// The queue between the threads that record (the engine, the session worker, the library's
// callback thread) and the recording's writer thread: a ring of preallocated slots, so a
// record costs a copy under a short lock and never an allocation or a wait on the disk. When
// the writer falls a whole ring behind, new records are dropped and counted.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace kova_rec {

enum class RecordKind : uint8_t {
  kEngineFrame,          // data: EngineFrameRecord
  kSceneLoad,            // text: the scene's name
  kMark,                 // text: the mark's name
  kGloveFrame,           // data: GloveBVHData (encoded), result: updated
  kDeviceStatus,         // result: status, aux: 1 when the library wrote one
  kSensorModules,        // result, data: SensorModulesOfDeviceStatus
  kCalibrationProgress,  // key: pose asked, result: percent, aux: pose answered
  kCalibrationFile,      // key: 1 save / 0 load, result: ok, text: path, big: content
  kCallback,             // key: CallbackKind, result: event, aux: glove
  kCall,                 // entry, key, result; data: arguments then outputs (aux: split)
};

struct RecordSlot {
  RecordKind kind = RecordKind::kCall;
  int32_t entry = -1;
  int64_t seq = 0;
  int64_t frame = 0;
  double clock = 0;
  int32_t key = 0, result = 0, aux = 0;
  uint32_t size = 0;
  std::array<uint8_t, 720> data{};
  // Rare payloads too long for `data` (a saved calibration file); owned by the slot's reader.
  std::string* big = nullptr;

  void Put(const void* bytes, size_t n) {
    n = std::min(n, data.size() - size);
    std::memcpy(data.data() + size, bytes, n);
    size += static_cast<uint32_t>(n);
  }
};

class RecordRing {
 public:
  explicit RecordRing(size_t capacity);
  ~RecordRing();

  enum class Pushed { kStored, kStoredBusy, kDropped };
  // Copies `slot` in, numbered in the order of arrival (its seq). When the ring is full it
  // waits for room if `waitWhenFull`, else drops the record (its big payload freed). kStoredBusy:
  // stored, and the ring is a quarter full or more (time to wake the writer).
  Pushed Push(RecordSlot& slot, bool waitWhenFull);
  // The records waiting, oldest first, up to `max`; they stay valid until Release(count).
  size_t Peek(std::vector<const RecordSlot*>& out, size_t max);
  void Release(size_t count);

  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
  size_t waiting() const;

 private:
  std::vector<RecordSlot> slots_;
  mutable std::mutex lock_;  // guards head_, tail_ and seq_; taken by every thread that records
  std::condition_variable room_;  // Release made room
  uint64_t head_ = 0;             // next slot to fill
  uint64_t tail_ = 0;             // oldest slot the writer has not released
  int64_t seq_ = 0;
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace kova_rec
