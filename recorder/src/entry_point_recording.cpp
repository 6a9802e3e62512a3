/*
 * Puts a wrapper between the session and each library function it binds. RecordingEntryPoint
 * stores the real function and hands out the wrapper, which calls the library first, then packs
 * arguments, result and outputs into a Record and sends it to the active SessionRecorder.
 * Callbacks go the other way: the library is given the functions here, which record the event and
 * pass it to the session's own handle. With no active recorder, calls and callbacks are still
 * forwarded and nothing is stored.
 */
#include "recorder/entry_point_recording.h"

#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "frame_codec.h"
#include "record_ring.h"
#include "recorder/recording_schema.h"
#include "recorder/session_recorder.h"

namespace kova_rec {

namespace {

using E = EntryPoint;

// The library's functions, stored as each is bound; read by the wrappers on any thread.
std::array<std::atomic<void*>, kEntryPointCount> g_library{};

// The acquire load pairs with the release store in RecordingEntryPoint. The result is null for an
// entry that was never bound, and the wrappers call it unchecked, so a wrapper may be used only
// after its entry is bound.
template <class F>
F Library(E e) {
  return reinterpret_cast<F>(g_library[static_cast<size_t>(e)].load(std::memory_order_acquire));
}
// One name gives both the function type and the table index, so the cast cannot be paired with
// another entry's pointer.
#define KOVA_LIB(name) Library<PFN_##name>(E::name)

// The callbacks the session registered, called from the library's thread through ours.
std::atomic<void*> g_dongleUser{nullptr}, g_gloveUser{nullptr}, g_bposeUser{nullptr};
// Atomic because the session sets them on its own thread while the library's thread may be reading
// them in a callback.
std::atomic<DongleStateChangedCallback2> g_dongleHandle{nullptr};
std::atomic<GloveStateChangedCallback2> g_gloveHandle{nullptr};
std::atomic<BPoseCalibrationResultCallback> g_bposeHandle{nullptr};

// One record under construction; sent to the active recorder, if any, when complete.
class Record {
 public:
  // Records that are not plain calls leave the entry at kCount; their kind alone says what they
  // are.
  explicit Record(RecordKind kind, E entry = E::kCount) {
    slot_.kind = kind;
    slot_.entry = static_cast<int32_t>(entry);
  }
  template <class T>
  Record& Put(const T& value) {
    // Stores the value's raw bytes, so this is for plain numbers, enums and structs without
    // pointers. The order of the Put calls is the layout that a reader of the record must follow.
    slot_.Put(&value, sizeof value);
    return *this;
  }
  Record& Floats(const float* values, size_t count) {
    if (values != nullptr) slot_.Put(values, count * sizeof(float));
    return *this;
  }
  // The terminator is stored too, so "abc" takes 4 bytes and a text that follows fixed fields has
  // a clear end. A null pointer adds no bytes.
  Record& Text(const char* text) {
    if (text != nullptr) slot_.Put(text, std::strlen(text) + 1);
    return *this;
  }
  // What follows are the call's outputs, not its arguments.
  Record& Outputs() {
    // aux becomes the offset at which the outputs start: 0 when nothing was put before, 4 after
    // one uint32_t argument. Setting Aux afterwards would lose the mark.
    slot_.aux = static_cast<int32_t>(slot_.size);
    return *this;
  }
  Record& Key(int32_t key) {
    slot_.key = key;
    return *this;
  }
  Record& Result(int32_t result) {
    slot_.result = result;
    return *this;
  }
  Record& Aux(int32_t aux) {
    slot_.aux = aux;
    return *this;
  }
  RecordSlot& slot() { return slot_; }
  // The recorder is looked up once per record, so the test and the push use the same one.
  void Send() {
    if (SessionRecorder* r = SessionRecorder::Active()) r->Push(slot_);
  }

 private:
  RecordSlot slot_;
};

// A call's bytes are all arguments until Outputs() marks where its outputs begin.
Record Call(E e) {
  // The -1 cannot be mistaken for an offset, as 0 could, which means that the outputs start at the
  // first byte. Aux returns an lvalue reference, so the move is needed to avoid copying the slot
  // out of the temporary.
  return std::move(Record(RecordKind::kCall, e).Aux(-1));
}

// Lets a wrapper skip the work of collecting outputs when nobody records. Send still makes its own
// check, because the recorder may be cleared in between.
bool Recording() {
  return SessionRecorder::Active() != nullptr;
}

// ---- callbacks ----

void OnDongle(void*, void* hid, DongleEvent action) {
  // Recorded before the session's handle runs, so calls that the handle makes come after their
  // cause in the recording. The device pointer is passed on but not stored, as it would mean
  // nothing in a replay.
  Record(RecordKind::kCallback)
      .Key(static_cast<int32_t>(CallbackKind::kDongleState))
      .Result(static_cast<int32_t>(action))
      .Send();
  if (auto h = g_dongleHandle.load()) h(g_dongleUser.load(), hid, action);
}

void OnGlove(void*, GloveMod glove, GloveEvent event) {
  Record(RecordKind::kCallback)
      .Key(static_cast<int32_t>(CallbackKind::kGloveState))
      .Aux(static_cast<int32_t>(glove))
      .Result(static_cast<int32_t>(event))
      .Send();
  // The handle is read once into h, so a session that clears it at this moment cannot turn the
  // tested pointer into a null call. The user pointer comes from our own store, as the library was
  // given null for it.
  if (auto h = g_gloveHandle.load()) h(g_gloveUser.load(), glove, event);
}

void OnBPose(void*, BPoseCalibrationErrors result) {
  Record(RecordKind::kCallback)
      .Key(static_cast<int32_t>(CallbackKind::kBPoseResult))
      .Result(static_cast<int32_t>(result))
      .Send();
  if (auto h = g_bposeHandle.load()) h(g_bposeUser.load(), result);
}

// ---- entry points ----

void W_setDongleStateChangedHandle(void* userData, DongleStateChangedCallback2 handle) {
  // The user pointer and handle are stored before the library is called, so a callback fired
  // during registration already finds them. A null handle is passed on as null, which unregisters
  // our function as well. The record keeps only 1 or 0 for set or cleared, not the address.
  g_dongleUser.store(userData);
  g_dongleHandle.store(handle);
  KOVA_LIB(setDongleStateChangedHandle)(nullptr, handle ? &OnDongle : nullptr);
  Call(E::setDongleStateChangedHandle).Put(int32_t{handle != nullptr}).Send();
}

void W_setGloveStateChangedHandle(void* userData, GloveStateChangedCallback2 handle) {
  g_gloveUser.store(userData);
  g_gloveHandle.store(handle);
  KOVA_LIB(setGloveStateChangedHandle)(nullptr, handle ? &OnGlove : nullptr);
  Call(E::setGloveStateChangedHandle).Put(int32_t{handle != nullptr}).Send();
}

void W_setBPoseCalibrationResultHandle(void* userData, BPoseCalibrationResultCallback handle) {
  g_bposeUser.store(userData);
  g_bposeHandle.store(handle);
  KOVA_LIB(setBPoseCalibrationResultHandle)(nullptr, handle ? &OnBPose : nullptr);
  Call(E::setBPoseCalibrationResultHandle).Put(int32_t{handle != nullptr}).Send();
}

void W_restartCapture() {
  KOVA_LIB(restartCapture)();
  Call(E::restartCapture).Send();
}

void W_kovaDongleStart(void* context) {
  // The library is called before the record is made, here as in the other wrappers, so results and
  // outputs are known by then. A callback that the library fires inside the call is therefore
  // recorded ahead of the call itself.
  KOVA_LIB(kovaDongleStart)(context);
  Call(E::kovaDongleStart).Send();
}

kova_bool32 W_isDongleAvailable() {
  const kova_bool32 r = KOVA_LIB(isDongleAvailable)();
  Call(E::isDongleAvailable).Result(r).Send();
  return r;
}

char* W_getDongleSN() {
  char* sn = KOVA_LIB(getDongleSN)();
  // The text is copied into the record and the library's pointer goes back unchanged, so who frees
  // it stays as it was. Result 0 is what the replay turns back into a null serial.
  Call(E::getDongleSN).Outputs().Text(sn).Result(sn != nullptr).Send();
  return sn;
}

void W_kovaDongleStop() {
  KOVA_LIB(kovaDongleStop)();
  Call(E::kovaDongleStop).Send();
}

void W_setReducedOutputDataFreq(uint32_t reduceCount) {
  KOVA_LIB(setReducedOutputDataFreq)(reduceCount);
  Call(E::setReducedOutputDataFreq).Put(reduceCount).Send();
}

void W_enableFingerAdbFixed(kova_bool32 enable) {
  KOVA_LIB(enableFingerAdbFixed)(enable);
  Call(E::enableFingerAdbFixed).Put(enable).Send();
}

void W_setHandThickness(float handThickness) {
  KOVA_LIB(setHandThickness)(handThickness);
  Call(E::setHandThickness).Put(handThickness).Send();
}

float W_getHandThickness() {
  const float r = KOVA_LIB(getHandThickness)();
  // The result field is an integer, so the float travels as output bytes instead.
  Call(E::getHandThickness).Outputs().Put(r).Send();
  return r;
}

void W_setWristPositionInTrackerFrame(const float* left, const float* right) {
  KOVA_LIB(setWristPositionInTrackerFrame)(left, right);
  Call(E::setWristPositionInTrackerFrame).Floats(left, 3).Floats(right, 3).Send();
}

void W_getWristPositionInTrackerFrame(float* left, float* right) {
  KOVA_LIB(getWristPositionInTrackerFrame)(left, right);
  Call(E::getWristPositionInTrackerFrame).Outputs().Floats(left, 3).Floats(right, 3).Send();
}

void W_setBvhToOpt(const float* q) {
  KOVA_LIB(setBvhToOpt)(q);
  Call(E::setBvhToOpt).Floats(q, KOVA_BVH_TO_OPT_FLOATS).Send();
}

void W_getBvhToOpt(float* q) {
  KOVA_LIB(getBvhToOpt)(q);
  Call(E::getBvhToOpt).Outputs().Floats(q, KOVA_BVH_TO_OPT_FLOATS).Send();
}

void W_setOptiSensorBindState(GloveMod hand, const char* identity, OpticalSensorType type) {
  KOVA_LIB(setOptiSensorBindState)(hand, identity, type);
  // The fixed-size fields go first and the text last, so its varying length does not shift them.
  Call(E::setOptiSensorBindState).Put(hand).Put(type).Text(identity).Send();
}

int32_t W_getOptiSensorBindState(GloveMod hand, char* buffer, uint32_t buffLen,
                                 OpticalSensorType* sensorType) {
  const int32_t r = KOVA_LIB(getOptiSensorBindState)(hand, buffer, buffLen, sensorType);
  if (!Recording()) return r;
  Record call = Call(E::getOptiSensorBindState);
  call.Key(static_cast<int32_t>(hand)).Result(r).Put(buffLen).Outputs();
  // A type is stored even when the caller passed no pointer for it, so the text after it begins at
  // the same offset in each record.
  call.Put(sensorType ? *sensorType : OpticalSensorType::OST_Unknown);
  if (buffer != nullptr && buffLen > 0) {
    // strnlen stops at the buffer's end, for a library that filled it without a terminator. The
    // terminator is not stored; the replay writes its own.
    const size_t n = strnlen(buffer, buffLen);
    call.slot().Put(buffer, n);
  }
  call.Send();
  return r;
}

kova_bool32 W_getDongleFirmwareVersion(DongleFirmwareVersion* data) {
  const kova_bool32 r = KOVA_LIB(getDongleFirmwareVersion)(data);
  Record call = Call(E::getDongleFirmwareVersion).Result(r).Outputs();
  if (data != nullptr) call.Put(*data);
  call.Send();
  return r;
}

kova_bool32 W_getGloveFirmwareVersion(GloveFirmwareVersion* left, GloveFirmwareVersion* right) {
  const kova_bool32 r = KOVA_LIB(getGloveFirmwareVersion)(left, right);
  Record call = Call(E::getGloveFirmwareVersion).Result(r).Outputs();
  // Both or neither: the replay finds the right glove at the offset just after the left one, so a
  // single struct could not be told apart.
  if (left != nullptr && right != nullptr) call.Put(*left).Put(*right);
  call.Send();
  return r;
}

kova_bool32 W_getGlovesPowerLevel(int32_t* left, int32_t* right) {
  const kova_bool32 r = KOVA_LIB(getGlovesPowerLevel)(left, right);
  Record call = Call(E::getGlovesPowerLevel).Result(r).Outputs();
  if (left != nullptr && right != nullptr) call.Put(*left).Put(*right);
  call.Send();
  return r;
}

int32_t W_getCurrentRadioFrequency() {
  const int32_t r = KOVA_LIB(getCurrentRadioFrequency)();
  Call(E::getCurrentRadioFrequency).Result(r).Send();
  return r;
}

DongleRunningMode W_getDongleRunningMode() {
  const DongleRunningMode r = KOVA_LIB(getDongleRunningMode)();
  Call(E::getDongleRunningMode).Result(static_cast<int32_t>(r)).Send();
  return r;
}

void W_enableLeftGloveVibrator(int32_t timeSpan) {
  KOVA_LIB(enableLeftGloveVibrator)(timeSpan);
  Call(E::enableLeftGloveVibrator).Put(timeSpan).Send();
}

void W_enableRightGloveVibrator(int32_t timeSpan) {
  KOVA_LIB(enableRightGloveVibrator)(timeSpan);
  Call(E::enableRightGloveVibrator).Put(timeSpan).Send();
}

void W_enableGlovesVibrator(int32_t left, int32_t right) {
  KOVA_LIB(enableGlovesVibrator)(left, right);
  Call(E::enableGlovesVibrator).Put(left).Put(right).Send();
}

int32_t W_getDongleRadioFrequencyTable(int32_t* table) {
  const int32_t r = KOVA_LIB(getDongleRadioFrequencyTable)(table);
  Record call = Call(E::getDongleRadioFrequencyTable).Result(r).Outputs();
  // The result is the number of table entries. Testing for a positive value comes before the cast,
  // since -1 as a size_t would be huge and the cap would then store the full table. A result of 3
  // stores 12 bytes.
  if (table != nullptr && r > 0) {
    call.slot().Put(table, sizeof(int32_t) * std::min<size_t>(static_cast<size_t>(r),
                                                              KOVA_RADIO_FREQUENCY_TABLE));
  }
  call.Send();
  return r;
}

kova_bool32 W_setDongleRadioFrequency(int32_t freq, kova_bool32 save) {
  const kova_bool32 r = KOVA_LIB(setDongleRadioFrequency)(freq, save);
  Call(E::setDongleRadioFrequency).Put(freq).Put(save).Result(r).Send();
  return r;
}

void W_pushOpticalSensorData(const char* identity, OpticalSensorType type, const float* pos,
                             const float* quat) {
  KOVA_LIB(pushOpticalSensorData)(identity, type, pos, quat);
  Call(E::pushOpticalSensorData).Put(type).Floats(pos, 3).Floats(quat, 4).Text(identity).Send();
}

void W_pushOpticalSensorDataWithHandType(GloveMod hand, OpticalSensorType type, const float* pos,
                                         const float* quat) {
  KOVA_LIB(pushOpticalSensorDataWithHandType)(hand, type, pos, quat);
  Call(E::pushOpticalSensorDataWithHandType)
      .Put(hand)
      .Put(type)
      .Floats(pos, 3)
      .Floats(quat, 4)
      .Send();
}

void W_readBVHData(GloveBVHData* buffer) {
  KOVA_LIB(readBVHData)(buffer);
  // Nothing is encoded without a recorder. A poll that finds nothing new is still recorded, with
  // bUpdate as the result, and the replay hands out only those where it is 1.
  if (buffer == nullptr || !Recording()) return;
  Record frame(RecordKind::kGloveFrame);
  frame.Result(buffer->bUpdate).Aux(static_cast<int32_t>(buffer->glove));
  frame.slot().Put(buffer, EncodedFrameSize(*buffer));
  frame.Send();
}

void W_readDeviceStatus(KOVAGloveStatus* status) {
  // Kept because the library may leave the status as it was. Comparing afterwards gives aux 1 for
  // a changed value and 0 otherwise, and on 0 the replay leaves its caller's value alone.
  const KOVAGloveStatus before = status ? *status : KOVAGloveStatus::DV_Unknown;
  KOVA_LIB(readDeviceStatus)(status);
  if (status == nullptr) return;
  Record(RecordKind::kDeviceStatus)
      .Result(static_cast<int32_t>(*status))
      .Aux(*status != before)
      .Send();
}

void W_calibrationPrepare() {
  KOVA_LIB(calibrationPrepare)();
  Call(E::calibrationPrepare).Send();
}

void W_startCalibration(CalibrationPose pose) {
  KOVA_LIB(startCalibration)(pose);
  Call(E::startCalibration).Put(pose).Send();
}

CalibrationPercent W_getCalibratingPercent(CalibrationPose pose) {
  const CalibrationPercent r = KOVA_LIB(getCalibratingPercent)(pose);
  // Key is the pose asked for, aux the pose the library answered with and result the percentage;
  // the replay looks the record up by the first and returns the other two.
  Record(RecordKind::kCalibrationProgress)
      .Key(static_cast<int32_t>(pose))
      .Aux(static_cast<int32_t>(r.pos))
      .Result(r.percent)
      .Send();
  return r;
}

// Called after the library's load or save, with its result. The key is 1 for a save and 0 for a
// load, the path goes into the slot without a terminator, and the file's contents are added only
// after a save that succeeded.
void FileRecord(bool save, const char* path, kova_bool32 ok) {
  if (!Recording()) return;
  Record file(RecordKind::kCalibrationFile);
  file.Key(save).Result(ok);
  if (path != nullptr) file.slot().Put(path, std::strlen(path));
  if (save && ok && path != nullptr) {
    // The library's own file, kept so a replay writes the same bytes. Rare (a finished
    // calibration), and the library has just written it on this thread.
    std::ifstream in(path, std::ios::binary);
    // The contents are kept in a string of their own, apart from the path in the slot's bytes,
    // because a file can be of any length.
    file.slot().big =
        new std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  file.Send();
}

kova_bool32 W_loadCalibrationData(const char* path) {
  const kova_bool32 r = KOVA_LIB(loadCalibrationData)(path);
  FileRecord(false, path, r);
  return r;
}

kova_bool32 W_saveCalibrationData(const char* path) {
  const kova_bool32 r = KOVA_LIB(saveCalibrationData)(path);
  FileRecord(true, path, r);
  return r;
}

void W_appendSupportFlags(const char* support) {
  KOVA_LIB(appendSupportFlags)(support);
  Call(E::appendSupportFlags).Text(support).Send();
}

void W_removeSupportFlags(const char* support) {
  KOVA_LIB(removeSupportFlags)(support);
  Call(E::removeSupportFlags).Text(support).Send();
}

kova_bool32 W_testSupportFlags(const char* support) {
  const kova_bool32 r = KOVA_LIB(testSupportFlags)(support);
  // The key lets the replay find the answer for this very text; the text itself is stored as the
  // argument.
  Call(E::testSupportFlags).Key(StringKey(support)).Text(support).Result(r).Send();
  return r;
}

int32_t W_readSensorModulesOfDeviceStatus(SensorModulesOfDeviceStatus* status) {
  const int32_t r = KOVA_LIB(readSensorModulesOfDeviceStatus)(status);
  Record modules(RecordKind::kSensorModules);
  modules.Result(r);
  // The struct is stored whatever the result, so the replay can give back both as they were.
  if (status != nullptr) modules.Put(*status);
  modules.Send();
  return r;
}

void W_forceWorkingHand(WorkingHand hand) {
  KOVA_LIB(forceWorkingHand)(hand);
  Call(E::forceWorkingHand).Put(hand).Send();
}

void W_enableFreeVibratorSupport() {
  KOVA_LIB(enableFreeVibratorSupport)();
  Call(E::enableFreeVibratorSupport).Send();
}

void W_disableFreeVibratorSupport() {
  KOVA_LIB(disableFreeVibratorSupport)();
  Call(E::disableFreeVibratorSupport).Send();
}

kova_bool32 W_isFreeVibratorSupportEnabled() {
  const kova_bool32 r = KOVA_LIB(isFreeVibratorSupportEnabled)();
  Call(E::isFreeVibratorSupportEnabled).Result(r).Send();
  return r;
}

void W_queuedFreeVibratorVibration(const VibrationParam* param) {
  KOVA_LIB(queuedFreeVibratorVibration)(param);
  Record call = Call(E::queuedFreeVibratorVibration);
  // A null parameter is recorded as a call without argument bytes, so the call still shows in the
  // recording.
  if (param != nullptr) call.Put(*param);
  call.Send();
}

// Every wrapper, in the interface's order; the compiler checks each against its PFN_ type.
const std::array<void*, kEntryPointCount> kWrappers{
#define KOVA_REC_WRAPPER_(result, name, params) \
  reinterpret_cast<void*>(static_cast<PFN_##name>(&W_##name)),
    KOVA_GLOVE_ENTRY_POINTS(KOVA_REC_WRAPPER_)
#undef KOVA_REC_WRAPPER_
};

}  // namespace

void* RecordingEntryPoint(const char* name, void* libraryFunction) {
  const EntryPoint e = EntryPointNamed(name ? name : "");
  // An unknown name or a null function comes back as it was given. A function the library lacks
  // thus stays null for the code that binds it, instead of being hidden behind a wrapper with
  // nothing to call.
  if (e == EntryPoint::kCount || libraryFunction == nullptr) return libraryFunction;
  // Stored before the wrapper is returned, so whoever receives the wrapper finds its target in
  // place. The same index serves both tables, so the wrappers must keep the order of the
  // EntryPoint values.
  g_library[static_cast<size_t>(e)].store(libraryFunction, std::memory_order_release);
  return kWrappers[static_cast<size_t>(e)];
}

}  // namespace kova_rec
