/*
 * Calls the native glove library through function pointers looked up at run time, so the program
 * starts without the library being present. A wrapper method reaches its function through KOVA_FN,
 * which asks Bind for the cached pointer; on first use Bind has LoadLibrary open the file and then
 * resolves the symbol. A failed load or lookup throws KOVA_LibraryError from that call and is not
 * cached, so the next call tries again. The methods also convert between C++ and C types: flags
 * become 0 or 1, and float spans pass through fixed-size buffers so the library never sees a short
 * array.
 */
#include "glove_sdk/device/kova_device.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/log.h"

namespace KOVA {

namespace {

// Every entry point of the library, in the header's order.
enum class Entry : int {
// Expands the header's entry point list into one enumerator each, numbered from 0, so kCount
// equals the number of entry points.
#define KOVA_ENTRY_ENUM_(result, name, params) name,
  KOVA_GLOVE_ENTRY_POINTS(KOVA_ENTRY_ENUM_)
#undef KOVA_ENTRY_ENUM_
      kCount
};

// Built from the same list as Entry, so an enumerator's number is also the index of its symbol
// name.
constexpr const char* kEntryNames[] = {
#define KOVA_ENTRY_NAME_(result, name, params) #name,
    KOVA_GLOVE_ENTRY_POINTS(KOVA_ENTRY_NAME_)
#undef KOVA_ENTRY_NAME_
};

constexpr size_t kEntryCount = static_cast<size_t>(Entry::kCount);

// The loaded library and the bound entry points. A bound pointer is published with a release
// store after dlsym, so a reader that sees it non-null may call it; two threads binding the
// same entry point at once both store the same address.
struct Binder {
  std::mutex loadLock;  // serialises dlopen
  std::atomic<void*> handle{nullptr};
  std::string file;  // written under loadLock before `handle` is published
  // Null until bound. Holds the wrapper's result instead of the library's own address when a
  // wrapper was installed at binding time.
  std::array<std::atomic<void*>, kEntryCount> entries{};
  std::atomic<KOVA_Device::EntryPointWrapper> wrapper{nullptr};
};

// A function-local static is constructed on first use, once even with several threads, so it also
// works for calls made during static initialisation.
Binder& TheBinder() {
  static Binder binder;
  return binder;
}

// dlerror clears the pending error as it returns it, so it is called once per failure, and the
// text is copied because a later loader call may overwrite it.
std::string LoaderReason() {
  const char* e = dlerror();
  return e != nullptr ? std::string(e) : std::string("unknown reason");
}

// Double-checked locking: once the library is loaded, callers take only the atomic read and never
// wait on loadLock.
void* LoadLibrary(Binder& b) {
  void* h = b.handle.load(std::memory_order_acquire);
  if (h != nullptr) return h;
  std::lock_guard lock(b.loadLock);
  // Another thread may have finished loading while this one waited for the lock.
  h = b.handle.load(std::memory_order_acquire);
  if (h != nullptr) return h;
  const std::string file = KOVA_Device::LibraryFileName();
  // Drops any stale error, so the reason read below belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
  // the library's symbols from being used to resolve those of libraries loaded afterwards.
  h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    // Saved before the second attempt, so if that fails too the exception still gives the reason
    // of the first, ordinary search.
    const std::string reason = LoaderReason();
    // A bare name is also looked for beside the program. The loader's own search does this
    // through the program's run path, but not when dlopen is reached through an interposer
    // (sanitizer runtimes, preloaded tools), whose run path is the one consulted.
    if (file.find('/') == std::string::npos) {
      std::error_code ec;
      const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
      // For a program at /opt/app/bin/run and the file name a.so, this tries /opt/app/bin/a.so.
      // When the link cannot be read, h stays null and the exception below follows.
      if (!ec) h = dlopen((exe.parent_path() / file).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (h == nullptr) throw KOVA_LibraryError(file, "", reason);
  }
  // Must precede the release store of the handle: Bind reads b.file without the lock and relies on
  // that order to see the finished string.
  b.file = file;
  b.handle.store(h, std::memory_order_release);
  return h;
}

// Returns the cached pointer with a single atomic read after the first call. Nothing is stored
// until the lookup and the optional wrapping have succeeded, so a throw leaves the slot null. The
// result is untyped; KOVA_FN casts it to the matching function type.
void* Bind(Entry entry) {
  Binder& b = TheBinder();
  std::atomic<void*>& slot = b.entries[static_cast<size_t>(entry)];
  void* fn = slot.load(std::memory_order_acquire);
  if (fn != nullptr) return fn;
  void* h = LoadLibrary(b);
  const char* name = kEntryNames[static_cast<size_t>(entry)];
  dlerror();
  fn = dlsym(h, name);
  if (fn == nullptr) throw KOVA_LibraryError(b.file, name, LoaderReason());
  // The wrapper receives the symbol name and the real address, and what it returns is cached and
  // called in its place. It must therefore return something callable with the same signature.
  if (KOVA_Device::EntryPointWrapper wrap = b.wrapper.load(std::memory_order_acquire)) {
    fn = wrap(name, fn);
  }
  slot.store(fn, std::memory_order_release);
  return fn;
}

}  // namespace

// The function of entry point `name`, bound on first use.
#define KOVA_FN(name) reinterpret_cast<PFN_##name>(Bind(Entry::name))

// An empty symbol means the library itself could not be loaded, and selects the first message. The
// base class is initialised before the members, so the message is built before the strings are
// moved from.
KOVA_LibraryError::KOVA_LibraryError(std::string file, std::string symbol, std::string reason)
    : std::runtime_error(symbol.empty()
                             ? "cannot load the glove library \"" + file + "\": " + reason
                             : "the glove library \"" + file + "\" has no entry point \"" + symbol +
                                   "\": " + reason),
      file_(std::move(file)),
      symbol_(std::move(symbol)),
      reason_(std::move(reason)) {}

// Loads the library if needed, and throws when it cannot. The handle stays owned here; callers
// must not close it.
void* KOVA_Device::NativeLibraryHandle() {
  return LoadLibrary(TheBinder());
}

const size_t KOVA_Device::kEntryPointCount = kEntryCount;

std::vector<std::string> KOVA_Device::MissingEntryPoints() {
  // Loading first lets a missing library throw out of this method. Inside the loop the same error
  // would be caught and listed as an empty name for each entry point.
  LoadLibrary(TheBinder());
  std::vector<std::string> missing;
  for (size_t i = 0; i < kEntryCount; ++i) {
    try {
      // Run for its effect: an entry point that is found stays bound, so its later calls skip the
      // lookup.
      Bind(static_cast<Entry>(i));
    } catch (const KOVA_LibraryError& e) {
      missing.push_back(e.symbol());
    }
  }
  return missing;
}

// Read again for each load attempt, so a change to the environment variable counts until the
// library is loaded. A value containing a slash is used as a path and gets no second search beside
// the program.
std::string KOVA_Device::LibraryFileName() {
  const char* configured = std::getenv(kLibraryVariable);
  // A variable that is set but empty counts as unset and gives the default name.
  if (configured != nullptr && configured[0] != '\0') return configured;
  return std::string(ReaderImportor) + ".so";
}

void KOVA_Device::ResetBindingsForTests() {
  Binder& b = TheBinder();
  // Holding loadLock keeps a load from publishing a handle while the slots are being cleared. The
  // installed wrapper is kept.
  std::lock_guard lock(b.loadLock);
  for (auto& e : b.entries) e.store(nullptr, std::memory_order_release);
  // The library stays mapped: its threads may still run, and a later load finds it again.
  b.handle.store(nullptr, std::memory_order_release);
}

// Takes effect for functions that are already bound too, because their cached pointers are dropped
// and the next call binds again. Passing nullptr goes back to the library's own functions.
void KOVA_Device::SetEntryPointWrapper(EntryPointWrapper wrapper) {
  Binder& b = TheBinder();
  std::lock_guard lock(b.loadLock);
  // Stored before the slots are cleared, so a call that finds its slot empty afterwards picks up
  // the new wrapper.
  b.wrapper.store(wrapper, std::memory_order_release);
  for (auto& e : b.entries) e.store(nullptr, std::memory_order_release);
}

void KOVA_Device::setDongleStateChangedHandle(void* userData, DongleStateChangedCallback2 handle) {
  KOVA_FN(setDongleStateChangedHandle)(userData, handle);
}

void KOVA_Device::setGloveStateChangedHandle(void* userData, GloveStateChangedCallback2 handle) {
  KOVA_FN(setGloveStateChangedHandle)(userData, handle);
}

void KOVA_Device::setBPoseCalibrationResultHandle(void* userData,
                                                  BPoseCalibrationResultCallback handle) {
  KOVA_FN(setBPoseCalibrationResultHandle)(userData, handle);
}

void KOVA_Device::restartCapture() {
  KOVA_FN(restartCapture)();
}

void KOVA_Device::enableFingerAdbFixed(bool enable) {
  KOVA_FN(enableFingerAdbFixed)(enable ? 1 : 0);
}

void KOVA_Device::queuedFreeVibratorVibration(const VibrationParam& vibrationParam) {
  KOVA_FN(queuedFreeVibratorVibration)(&vibrationParam);
}

void KOVA_Device::ReConnect() {
  restartCapture();
}

namespace {
// Handle of the running application handed to kovaDongleStart. There is no Java runtime
// here; the library only needs a stable, non-null handle to the running application.
struct ApplicationContext {
  const char name[16] = "kova_app";
};
// Static storage keeps the address valid for as long as the process runs, even if the library
// holds on to it after kovaDongleStart returns.
ApplicationContext g_applicationContext;
}  // namespace

void KOVA_Device::StartKOVADongle() {
  void* context = &g_applicationContext;
  // Logged before the entry point is bound, so the attempt shows in the log even when the library
  // cannot be loaded.
  engine::Log::Info("StartKOVADongle");
  KOVA_FN(kovaDongleStart)(context);
}

bool KOVA_Device::IsDongleAvailable() {
  return KOVA_FN(isDongleAvailable)() != 0;
}

std::optional<std::string> KOVA_Device::GetDongleSerialNumber() {
  char* sn = KOVA_FN(getDongleSN)();
  // Null becomes nullopt, while an empty string from the library is returned as an empty string.
  if (sn == nullptr) return std::nullopt;
  std::string copy(sn);
  // The library hands over a heap string that the caller must free, which is why it is copied
  // first.
  std::free(sn);
  return copy;
}

void KOVA_Device::StopKOVADongle() {
  KOVA_FN(kovaDongleStop)();
}

void KOVA_Device::SetReducedOutputDataFreq(int reduceCount) {
  // reduceCount has to be zero or more: the conversion to unsigned would turn -1 into 4294967295.
  KOVA_FN(setReducedOutputDataFreq)(static_cast<uint32_t>(reduceCount));
}

void KOVA_Device::EnableFingerAdbFixed(bool enable) {
  enableFingerAdbFixed(enable);
}

void KOVA_Device::SetHandThickness(float handThickness) {
  KOVA_FN(setHandThickness)(handThickness);
}

float KOVA_Device::GetHandThickness() {
  return KOVA_FN(getHandThickness)();
}

namespace {
// Copies `from` into a fixed native buffer of `N` floats; false (with an error line) when the
// array is shorter than the library will read.
template <size_t N>
bool ToNative(std::span<const float> from, std::array<float, N>& to, const char* what) {
  // A longer array is accepted and only its first N floats are used. On failure `to` is left as it
  // was, and the caller must not go on to the library call.
  if (from.size() < N) {
    engine::Log::Error(std::string(what) + ": needs " + std::to_string(N) + " floats, got " +
                       std::to_string(from.size()) + "; not sent");
    return false;
  }
  std::copy_n(from.begin(), N, to.begin());
  return true;
}

// Copies as much as fits. With N = 3, a span of 2 gets the first two values, and a span of 5 gets
// three and keeps its last two.
template <size_t N, class T>
void FromNative(const std::array<T, N>& from, std::span<T> to) {
  std::copy_n(from.begin(), std::min(N, to.size()), to.begin());
}
}  // namespace

void KOVA_Device::SetWristPositionInTrackerFrame(std::span<const float> leftTrackerOffset,
                                                 std::span<const float> rightTrackerOffset) {
  std::array<float, 3> left{};
  std::array<float, 3> right{};
  // Both offsets are checked before the call, so a short array on one side means neither side is
  // sent.
  if (!ToNative(leftTrackerOffset, left, "SetWristPositionInTrackerFrame") ||
      !ToNative(rightTrackerOffset, right, "SetWristPositionInTrackerFrame"))
    return;
  KOVA_FN(setWristPositionInTrackerFrame)(left.data(), right.data());
}

void KOVA_Device::GetWristPositionInTrackerFrame(std::span<float> leftTrackerOffset,
                                                 std::span<float> rightTrackerOffset) {
  // The library writes three floats per hand into these local buffers, so a caller's shorter span
  // is never overrun. The zeros are what the caller gets for anything the library leaves
  // unwritten.
  std::array<float, 3> left{};
  std::array<float, 3> right{};
  KOVA_FN(getWristPositionInTrackerFrame)(left.data(), right.data());
  FromNative(left, leftTrackerOffset);
  FromNative(right, rightTrackerOffset);
}

void KOVA_Device::SetBvhToOpt(std::span<const float> in_q_bvh_to_opt) {
  std::array<float, KOVA_BVH_TO_OPT_FLOATS> q{};
  // A short array is logged and dropped, leaving the library's current rotation in place.
  if (!ToNative(in_q_bvh_to_opt, q, "SetBvhToOpt")) return;
  KOVA_FN(setBvhToOpt)(q.data());
}

void KOVA_Device::GetBvhToOpt(std::span<float> out_q_bvh_to_opt) {
  std::array<float, KOVA_BVH_TO_OPT_FLOATS> q{};
  KOVA_FN(getBvhToOpt)(q.data());
  FromNative(q, out_q_bvh_to_opt);
}

void KOVA_Device::SetOptiSensorBindState(GloveMod mod, const std::string& trackerID,
                                         OpticalSensorType sensorType) {
  KOVA_FN(setOptiSensorBindState)(mod, trackerID.c_str(), sensorType);
}

// Returns nullopt when the library reports failure. sensorType is handed to the library directly,
// so use it only when a string comes back.
std::optional<std::string> KOVA_Device::GetOptiSensorBindState(GloveMod hand,
                                                               OpticalSensorType& sensorType) {
  char buffer[KOVA_BIND_IDENTITY_BUFFER] = {};
  const int32_t ok = KOVA_FN(getOptiSensorBindState)(hand, buffer, sizeof(buffer), &sensorType);
  if (ok == 0) return std::nullopt;
  buffer[sizeof(buffer) - 1] = '\0';  // never read past the buffer, whatever the library wrote
  return std::string(buffer);
}

DongleFirmwareVersion KOVA_Device::GetDongleFirmwareVersion(DongleFirmwareVersion&) {
  DongleFirmwareVersion v{};
  (void)KOVA_FN(getDongleFirmwareVersion)(&v);
  return v;
}

void KOVA_Device::GetGloveFirmwareVersion(GloveFirmwareVersion& left, GloveFirmwareVersion& right) {
  (void)KOVA_FN(getGloveFirmwareVersion)(&left, &right);
}

void KOVA_Device::GetLeftGlovePowerLevel(int& left, int& right) {
  // The library takes int32_t pointers, so local copies stand in for the int references. They
  // start from the caller's values, which therefore survive if the library writes nothing.
  int32_t l = left;
  int32_t r = right;
  (void)KOVA_FN(getGlovesPowerLevel)(&l, &r);
  left = l;
  right = r;
}

int KOVA_Device::GetCurrentRadioFrequency() {
  return KOVA_FN(getCurrentRadioFrequency)();
}

DongleRunningMode KOVA_Device::GetDongleRunningMode() {
  return KOVA_FN(getDongleRunningMode)();
}

void KOVA_Device::EnableLeftGloveVibration(int timeSpan) {
  KOVA_FN(enableLeftGloveVibrator)(timeSpan);
}

void KOVA_Device::EnableRightGloveVibration(int timeSpan) {
  KOVA_FN(enableRightGloveVibrator)(timeSpan);
}

void KOVA_Device::EnableGlovesVibration(int leftTimeSpan, int rightTimeSpan) {
  KOVA_FN(enableGlovesVibrator)(leftTimeSpan, rightTimeSpan);
}

int KOVA_Device::GetDongleRadioFrequencyTable(std::span<int32_t> freqTabArray) {
  // The library may write its whole table, whatever the caller's array holds.
  std::array<int32_t, KOVA_RADIO_FREQUENCY_TABLE> table{};
  // Starts from the caller's values, so entries the library leaves alone come back unchanged. An
  // array shorter than the table sends its own entries followed by zeros and gets back only as
  // many as it holds.
  std::copy_n(freqTabArray.begin(), std::min(table.size(), freqTabArray.size()), table.begin());
  const int32_t result = KOVA_FN(getDongleRadioFrequencyTable)(table.data());
  FromNative(table, freqTabArray);
  return result;
}

bool KOVA_Device::SetDongleRadioFrequency(int freq, bool save) {
  return KOVA_FN(setDongleRadioFrequency)(freq, save ? 1 : 0) != 0;
}

void KOVA_Device::PushOpticalSensorData(const std::string& sensorIdentity, OpticalSensorType type,
                                        std::span<const float> fpos, std::span<const float> frot) {
  std::array<float, 3> pos{};
  std::array<float, 4> quat{};
  // Position needs 3 floats and rotation 4. If either is short, the whole sample is dropped with
  // an error line, so the library never gets a position without its rotation.
  if (!ToNative(fpos, pos, "PushOpticalSensorData") ||
      !ToNative(frot, quat, "PushOpticalSensorData"))
    return;
  KOVA_FN(pushOpticalSensorData)(sensorIdentity.c_str(), type, pos.data(), quat.data());
}

void KOVA_Device::PushOpticalSensorDataWithHandType(GloveMod handType, OpticalSensorType type,
                                                    std::span<const float> fpos,
                                                    std::span<const float> frot) {
  std::array<float, 3> pos{};
  std::array<float, 4> quat{};
  if (!ToNative(fpos, pos, "PushOpticalSensorDataWithHandType") ||
      !ToNative(frot, quat, "PushOpticalSensorDataWithHandType"))
    return;
  KOVA_FN(pushOpticalSensorDataWithHandType)(handType, type, pos.data(), quat.data());
}

void KOVA_Device::ReadBVHData(GloveBVHData& dataBuff) {
  // Bound before the buffer is cleared, so a failed load or lookup throws with the caller's
  // previous data intact. The clearing then keeps old values from passing as new where the library
  // writes nothing.
  PFN_readBVHData read = KOVA_FN(readBVHData);
  std::memset(&dataBuff, 0, sizeof(dataBuff));
  read(&dataBuff);
}

KOVAGloveStatus KOVA_Device::ReadDeviceStatus() {
  // The value returned if the library leaves the status unwritten.
  KOVAGloveStatus status = KOVAGloveStatus::DV_Unknown;
  KOVA_FN(readDeviceStatus)(&status);
  return status;
}

void KOVA_Device::PrepareCalibration() {
  KOVA_FN(calibrationPrepare)();
}

void KOVA_Device::StartCalibration(CalibrationPose pose) {
  KOVA_FN(startCalibration)(pose);
}

int KOVA_Device::GetCalibratingPercent(CalibrationPose pose) {
  // The library returns a small struct by value; only its percent field is passed on.
  return KOVA_FN(getCalibratingPercent)(pose).percent;
}

// Returns false when the library reports failure, but still throws KOVA_LibraryError when the
// library or the entry point is missing, so callers have two failure paths to handle.
bool KOVA_Device::LoadCalibrationData(const std::string& fileName) {
  return KOVA_FN(loadCalibrationData)(fileName.c_str()) != 0;
}

bool KOVA_Device::SaveCalibrationData(const std::string& fileName) {
  return KOVA_FN(saveCalibrationData)(fileName.c_str()) != 0;
}

void KOVA_Device::AppendSupportFlags(const std::string& support) {
  KOVA_FN(appendSupportFlags)(support.c_str());
}

void KOVA_Device::RemoveSupportFlags(const std::string& support) {
  KOVA_FN(removeSupportFlags)(support.c_str());
}

bool KOVA_Device::TestSupportFlags(const std::string& support) {
  return KOVA_FN(testSupportFlags)(support.c_str()) != 0;
}

// Passes the record on as it is, including cbSize, so start from one made by
// CreateSensorModulesOfDeviceStatus. The library's result code is returned unchanged.
int KOVA_Device::ReadSensorStatus(SensorModulesOfDeviceStatus& status) {
  return KOVA_FN(readSensorModulesOfDeviceStatus)(&status);
}

void KOVA_Device::ForceWorkingHand(WorkingHand workingHand) {
  KOVA_FN(forceWorkingHand)(workingHand);
}

void KOVA_Device::EnableFreeVibratorSupport() {
  KOVA_FN(enableFreeVibratorSupport)();
}

void KOVA_Device::DisableFreeVibratorSupport() {
  KOVA_FN(disableFreeVibratorSupport)();
}

bool KOVA_Device::IsFreeVibratorSupportEnabled() {
  return KOVA_FN(isFreeVibratorSupportEnabled)() != 0;
}

void KOVA_Device::QueuedFreeVibratorVibration(const VibrationParam& vibrationParam) {
  queuedFreeVibratorVibration(vibrationParam);
}

SensorModulesOfDeviceStatus KOVA_Device::CreateSensorModulesOfDeviceStatus() {
  SensorModulesOfDeviceStatus s{};
  // The rest of the record is zero; cbSize must hold the structure's own size before the record
  // goes to ReadSensorStatus, which does not set it.
  s.cbSize = sizeof(SensorModulesOfDeviceStatus);
  return s;
}

}  // namespace KOVA
