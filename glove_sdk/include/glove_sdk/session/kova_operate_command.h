// The locked, keyed command queue between the engine thread and the session worker.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kova_glove.h"

namespace KOVA {

// One optical tracker sample; the arrays are copies, so a caller may reuse its own.
struct KOVA_Optic_Data {
  std::string _sensorIdentity;
  OpticalSensorType _type = OpticalSensorType::OST_Unknown;
  std::vector<float> _fpos;  // position (3 floats)
  std::vector<float> _frot;  // rotation quaternion (4 floats)

  static KOVA_Optic_Data Creat(const std::string& sensorIdentity, OpticalSensorType type,
                               std::span<const float> fpos, std::span<const float> frot);
};

// First-in first-out batch of optical samples. Not locked: a batch is touched by one thread
// at a time (the producer under the queue's lock, then the worker alone).
struct KOVA_Optic_DataS {
  std::deque<KOVA_Optic_Data> _OpticQue;

  void init() { _OpticQue.clear(); }
  void Add(KOVA_Optic_Data item) { _OpticQue.push_back(std::move(item)); }
  // Removes and returns the oldest sample; an empty batch gives an empty sample.
  KOVA_Optic_Data Get();
  bool IsHas() const { return !_OpticQue.empty(); }
  void Clean() { _OpticQue.clear(); }
};

// One tracker binding for a glove.
struct OptiSensorBindData {
  GloveMod _mod = GloveMod::GM_Unknown;
  std::string _trackerID;
  OpticalSensorType _sensorType = OpticalSensorType::OST_Unknown;

  static OptiSensorBindData Creat(GloveMod mod, const std::string& trackerID,
                                  OpticalSensorType sensorType);
};

struct OptiSensorBindDataS {
  std::deque<OptiSensorBindData> _OpticQue;

  void init() { _OpticQue.clear(); }
  void Add(OptiSensorBindData item) { _OpticQue.push_back(std::move(item)); }
  OptiSensorBindData Get();
  bool IsHas() const { return !_OpticQue.empty(); }
  void Clean() { _OpticQue.clear(); }
};

class KOVA_Operate_Command {
 public:
  enum class EOperate_Command : int32_t {
    EConnectEquipment = 1,
    ECalibrationOper = 2,
    ESendOpticData = 3,
    EOptiSensorBindData = 4,
    ECloseConnectEquipment = 5
  };

  // First-in first-out batch of calibration commands.
  struct KOVA_Calibration_Send_Data {
    enum class ECalibration_Command : int32_t {
      EPreCalibration = 1,
      EVCalibration = 2,
      EBCalibration = 3,
      EPCalibration = 4
    };
    std::deque<ECalibration_Command> _CalibrationQue;

    void init() { _CalibrationQue.clear(); }
    void Add(ECalibration_Command item) { _CalibrationQue.push_back(item); }
    // Removes and returns the oldest command; an empty batch gives code 0 (no command).
    ECalibration_Command Get();
    bool IsHas() const { return !_CalibrationQue.empty(); }
    void Clean() { _CalibrationQue.clear(); }
  };
  using ECalibration_Command = KOVA_Calibration_Send_Data::ECalibration_Command;

  // A stored batch; _Command always equals the key it is stored under.
  struct KOVA_Operate_Data {
    EOperate_Command _Command;
    std::variant<std::monostate, KOVA_Calibration_Send_Data, KOVA_Optic_DataS, OptiSensorBindDataS>
        _Data;
  };

  // Every operation takes _lock for its whole body.
  void init();
  void clean();
  void AddCalibrationCommand(ECalibration_Command command);
  void AddOpticData(const std::string& sensorIdentity, OpticalSensorType type,
                    std::span<const float> fpos, std::span<const float> frot);
  void AddOptiSensorBindData(GloveMod mod, const std::string& trackerID,
                             OpticalSensorType sensorType);

  // Each Get removes its whole batch from the map under the lock, so the caller drains a
  // batch no other thread can reach; a producer adding afterwards starts a new batch.
  std::optional<KOVA_Calibration_Send_Data> GetSendCalibration();
  std::optional<KOVA_Optic_DataS> GetSendOpticData();
  std::optional<OptiSensorBindDataS> GetSenserOpticData();
  // Nothing stores these kinds; both always give no batch.
  std::optional<KOVA_Operate_Data> GetConnectEquipmentCommand();
  std::optional<KOVA_Operate_Data> GetCloseConnectEquipmentCommand();

 private:
  template <class Batch>
  std::optional<Batch> Take(EOperate_Command key);
  std::optional<KOVA_Operate_Data> TakeRecord(EOperate_Command key);

  std::mutex _lock;                                           // guards _CommandDic
  std::map<EOperate_Command, KOVA_Operate_Data> _CommandDic;  // under _lock
};

}  // namespace KOVA
