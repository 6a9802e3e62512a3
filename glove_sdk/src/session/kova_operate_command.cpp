/*
 * Holds requests for the session worker until its next cycle, in one slot per command key under a
 * single lock. Adding a request appends it to the batch in its slot, or starts a batch if there is
 * none. Taking empties the slot and hands over the whole batch, so the worker can step through it
 * with IsHas and Get without holding the lock. Optical samples arrive most heavily in storage
 * terms, so their batches trade buffers between the two sides instead of being freed.
 */
#include "glove_sdk/session/kova_operate_command.h"

namespace KOVA {

// Copies both spans, so the record does not depend on the caller's arrays staying alive.
KOVA_Optic_Data KOVA_Optic_Data::Creat(const std::string& sensorIdentity, OpticalSensorType type,
                                       std::span<const float> fpos, std::span<const float> frot) {
  return KOVA_Optic_Data{sensorIdentity, type, std::vector<float>(fpos.begin(), fpos.end()),
                         std::vector<float>(frot.begin(), frot.end())};
}

void KOVA_Optic_DataS::Add(const std::string& sensorIdentity, OpticalSensorType type,
                           std::span<const float> fpos, std::span<const float> frot) {
  // _count is the number of samples in use, and _OpticQue may hold more slots than that. With 3
  // slots and _count at 1, the sample overwrites slot 1 and _count becomes 2; the list grows only
  // once _count has reached 3.
  if (_count == _OpticQue.size()) _OpticQue.emplace_back();
  KOVA_Optic_Data& slot = _OpticQue[_count++];
  // assign writes into the slot's existing string and vectors, reusing their capacity where it
  // suffices.
  slot._sensorIdentity.assign(sensorIdentity);
  slot._type = type;
  slot._fpos.assign(fpos.begin(), fpos.end());
  slot._frot.assign(frot.begin(), frot.end());
}

// Returns a reference into the batch, to be used before the batch is changed. Reading advances
// _head and erases nothing, which keeps the slot's buffers for reuse. With nothing left it refers
// to a shared empty record.
const KOVA_Optic_Data& KOVA_Optic_DataS::Get() {
  static const KOVA_Optic_Data kEmpty{};
  if (!IsHas()) return kEmpty;
  return _OpticQue[_head++];
}

OptiSensorBindData OptiSensorBindData::Creat(GloveMod mod, const std::string& trackerID,
                                             OpticalSensorType sensorType) {
  return OptiSensorBindData{mod, trackerID, sensorType};
}

OptiSensorBindData OptiSensorBindDataS::Get() {
  if (_OpticQue.empty()) return {};
  OptiSensorBindData item = std::move(_OpticQue.front());
  _OpticQue.pop_front();
  return item;
}

KOVA_Operate_Command::ECalibration_Command KOVA_Operate_Command::KOVA_Calibration_Send_Data::Get() {
  // An empty queue yields the value 0 cast to the enum, so callers test IsHas first to tell it
  // from a queued command.
  if (_CalibrationQue.empty()) return static_cast<ECalibration_Command>(0);
  const ECalibration_Command item = _CalibrationQue.front();
  _CalibrationQue.pop_front();
  return item;
}

void KOVA_Operate_Command::init() {
  std::lock_guard lock(_lock);
  for (auto& slot : _CommandDic) slot.reset();
}

void KOVA_Operate_Command::clean() {
  std::lock_guard lock(_lock);
  for (auto& slot : _CommandDic) slot.reset();
}

// Keys count from 1, so key 1 maps to slot 0; a key of 0 would wrap to a huge index. The reference
// points into shared state, so the caller must hold _lock for as long as it uses it.
std::optional<KOVA_Operate_Command::KOVA_Operate_Data>& KOVA_Operate_Command::Slot(
    EOperate_Command key) {
  return _CommandDic[static_cast<std::size_t>(key) - 1];
}

namespace {
// The batch stored in `slot` under `key`, started from `fresh` when the slot has none.
template <class Batch, class Record, class Key>
Batch& BatchFor(std::optional<Record>& slot, Key key, Batch&& fresh = Batch{}) {
  // fresh is moved from only in this branch. When the slot already has its batch, the caller's
  // object, such as _spareOptic, stays untouched.
  if (!slot || !std::holds_alternative<Batch>(slot->_Data)) {
    // A recycled batch may still carry old records, so it is emptied before it goes into the slot.
    fresh.Clean();
    slot.emplace(Record{key, std::move(fresh)});
  }
  return std::get<Batch>(slot->_Data);
}
}  // namespace

void KOVA_Operate_Command::AddCalibrationCommand(ECalibration_Command command) {
  std::lock_guard lock(_lock);
  BatchFor<KOVA_Calibration_Send_Data>(Slot(EOperate_Command::ECalibrationOper),
                                       EOperate_Command::ECalibrationOper)
      .Add(command);
}

void KOVA_Operate_Command::AddOpticData(const std::string& sensorIdentity, OpticalSensorType type,
                                        std::span<const float> fpos, std::span<const float> frot) {
  std::lock_guard lock(_lock);
  BatchFor<KOVA_Optic_DataS>(Slot(EOperate_Command::ESendOpticData),
                             EOperate_Command::ESendOpticData, std::move(_spareOptic))
      .Add(sensorIdentity, type, fpos, frot);
}

void KOVA_Operate_Command::AddOptiSensorBindData(GloveMod mod, const std::string& trackerID,
                                                 OpticalSensorType sensorType) {
  // Built before locking, so the copy of the tracker name does not lengthen the time the lock is
  // held.
  OptiSensorBindData binding = OptiSensorBindData::Creat(mod, trackerID, sensorType);
  std::lock_guard lock(_lock);
  BatchFor<OptiSensorBindDataS>(Slot(EOperate_Command::EOptiSensorBindData),
                                EOperate_Command::EOptiSensorBindData)
      .Add(std::move(binding));
}

std::optional<KOVA_Operate_Command::KOVA_Operate_Data> KOVA_Operate_Command::TakeRecord(
    EOperate_Command key) {
  std::lock_guard lock(_lock);
  std::optional<KOVA_Operate_Data>& slot = Slot(key);
  std::optional<KOVA_Operate_Data> d = std::move(slot);
  // Moving out of an optional leaves it engaged with a moved-from value. Without the reset, the
  // slot would still look filled and a second take would return that remnant.
  slot.reset();
  return d;
}

template <class Batch>
std::optional<Batch> KOVA_Operate_Command::Take(EOperate_Command key) {
  std::optional<KOVA_Operate_Data> record = TakeRecord(key);
  if (!record) return std::nullopt;
  // A record of another batch type has already left its slot by now, so it is dropped and the
  // caller sees nothing.
  if (auto* b = std::get_if<Batch>(&record->_Data)) return std::move(*b);
  return std::nullopt;
}

std::optional<KOVA_Operate_Command::KOVA_Calibration_Send_Data>
KOVA_Operate_Command::GetSendCalibration() {
  return Take<KOVA_Calibration_Send_Data>(EOperate_Command::ECalibrationOper);
}

bool KOVA_Operate_Command::GetSendOpticData(KOVA_Optic_DataS& batch) {
  batch.Clean();
  std::lock_guard lock(_lock);
  std::optional<KOVA_Operate_Data>& slot = Slot(EOperate_Command::ESendOpticData);
  auto* stored = slot ? std::get_if<KOVA_Optic_DataS>(&slot->_Data) : nullptr;
  if (stored == nullptr) return false;
  // The worker's emptied batch is parked before being overwritten. If the worker brings A and the
  // slot holds B, the worker leaves with B, A becomes the spare, and the next AddOpticData puts A
  // into the slot.
  _spareOptic = std::move(batch);
  batch = std::move(*stored);
  slot.reset();
  return true;
}

std::optional<OptiSensorBindDataS> KOVA_Operate_Command::GetSenserOpticData() {
  return Take<OptiSensorBindDataS>(EOperate_Command::EOptiSensorBindData);
}

std::optional<KOVA_Operate_Command::KOVA_Operate_Data>
KOVA_Operate_Command::GetConnectEquipmentCommand() {
  return TakeRecord(EOperate_Command::EConnectEquipment);
}

std::optional<KOVA_Operate_Command::KOVA_Operate_Data>
KOVA_Operate_Command::GetCloseConnectEquipmentCommand() {
  return TakeRecord(EOperate_Command::ECloseConnectEquipment);
}

}  // namespace KOVA
