#include "glove_sdk/session/kova_operate_command.h"

namespace KOVA {

KOVA_Optic_Data KOVA_Optic_Data::Creat(const std::string& sensorIdentity, OpticalSensorType type,
                                       std::span<const float> fpos, std::span<const float> frot) {
  return KOVA_Optic_Data{sensorIdentity, type, std::vector<float>(fpos.begin(), fpos.end()),
                         std::vector<float>(frot.begin(), frot.end())};
}

KOVA_Optic_Data KOVA_Optic_DataS::Get() {
  if (_OpticQue.empty()) return {};
  KOVA_Optic_Data item = std::move(_OpticQue.front());
  _OpticQue.pop_front();
  return item;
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
  if (_CalibrationQue.empty()) return static_cast<ECalibration_Command>(0);
  const ECalibration_Command item = _CalibrationQue.front();
  _CalibrationQue.pop_front();
  return item;
}

void KOVA_Operate_Command::init() {
  std::lock_guard lock(_lock);
  _CommandDic.clear();
}

void KOVA_Operate_Command::clean() {
  std::lock_guard lock(_lock);
  _CommandDic.clear();
}

namespace {
// The batch stored under `key`, created empty when the map has none.
template <class Batch, class Map, class Key>
Batch& BatchFor(Map& map, Key key) {
  auto it = map.find(key);
  if (it == map.end() || !std::holds_alternative<Batch>(it->second._Data)) {
    it = map.insert_or_assign(key, typename Map::mapped_type{key, Batch{}}).first;
  }
  return std::get<Batch>(it->second._Data);
}
}  // namespace

void KOVA_Operate_Command::AddCalibrationCommand(ECalibration_Command command) {
  std::lock_guard lock(_lock);
  BatchFor<KOVA_Calibration_Send_Data>(_CommandDic, EOperate_Command::ECalibrationOper)
      .Add(command);
}

void KOVA_Operate_Command::AddOpticData(const std::string& sensorIdentity, OpticalSensorType type,
                                        std::span<const float> fpos, std::span<const float> frot) {
  KOVA_Optic_Data sample = KOVA_Optic_Data::Creat(sensorIdentity, type, fpos, frot);
  std::lock_guard lock(_lock);
  BatchFor<KOVA_Optic_DataS>(_CommandDic, EOperate_Command::ESendOpticData).Add(std::move(sample));
}

void KOVA_Operate_Command::AddOptiSensorBindData(GloveMod mod, const std::string& trackerID,
                                                 OpticalSensorType sensorType) {
  OptiSensorBindData binding = OptiSensorBindData::Creat(mod, trackerID, sensorType);
  std::lock_guard lock(_lock);
  BatchFor<OptiSensorBindDataS>(_CommandDic, EOperate_Command::EOptiSensorBindData)
      .Add(std::move(binding));
}

std::optional<KOVA_Operate_Command::KOVA_Operate_Data> KOVA_Operate_Command::TakeRecord(
    EOperate_Command key) {
  std::lock_guard lock(_lock);
  auto it = _CommandDic.find(key);
  if (it == _CommandDic.end()) return std::nullopt;
  KOVA_Operate_Data d = std::move(it->second);
  _CommandDic.erase(it);
  return d;
}

template <class Batch>
std::optional<Batch> KOVA_Operate_Command::Take(EOperate_Command key) {
  std::optional<KOVA_Operate_Data> record = TakeRecord(key);
  if (!record) return std::nullopt;
  if (auto* b = std::get_if<Batch>(&record->_Data)) return std::move(*b);
  return std::nullopt;
}

std::optional<KOVA_Operate_Command::KOVA_Calibration_Send_Data>
KOVA_Operate_Command::GetSendCalibration() {
  return Take<KOVA_Calibration_Send_Data>(EOperate_Command::ECalibrationOper);
}

std::optional<KOVA_Optic_DataS> KOVA_Operate_Command::GetSendOpticData() {
  return Take<KOVA_Optic_DataS>(EOperate_Command::ESendOpticData);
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
