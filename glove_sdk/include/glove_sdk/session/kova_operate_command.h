// The locked, keyed command queue between the engine thread and the session worker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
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
// at a time (the producer under the queue's lock, then the worker alone). Cleaning keeps the
// slots and their strings' and arrays' storage, so a batch recycled between the producer and
// the worker takes no heap block once it has grown to one cycle's samples.
struct KOVA_Optic_DataS {
  std::vector<KOVA_Optic_Data> _OpticQue;  // slots [_head, _count) hold the waiting samples
  std::size_t _head = 0;
  std::size_t _count = 0;

  void init() { Clean(); }
  // Copies the sample into the next slot, reusing that slot's storage.
  void Add(const std::string& sensorIdentity, OpticalSensorType type, std::span<const float> fpos,
           std::span<const float> frot);
  void Add(const KOVA_Optic_Data& item) {
    Add(item._sensorIdentity, item._type, item._fpos, item._frot);
  }
  // Removes and returns the oldest sample, valid until the batch's next Add or Clean; an empty
  // batch gives an empty sample.
  const KOVA_Optic_Data& Get();
  bool IsHas() const { return _head < _count; }
  void Clean() { _head = _count = 0; }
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
  // The optical batch goes into `batch`, whose old storage the queue keeps for the next
  // producer (one lock for both); false, with `batch` empty, when nothing is stored.
  bool GetSendOpticData(KOVA_Optic_DataS& batch);
  std::optional<OptiSensorBindDataS> GetSenserOpticData();
  // Nothing stores these kinds; both always give no batch.
  std::optional<KOVA_Operate_Data> GetConnectEquipmentCommand();
  std::optional<KOVA_Operate_Data> GetCloseConnectEquipmentCommand();

 private:
  template <class Batch>
  std::optional<Batch> Take(EOperate_Command key);
  std::optional<KOVA_Operate_Data> TakeRecord(EOperate_Command key);
  std::optional<KOVA_Operate_Data>& Slot(EOperate_Command key);

  static constexpr std::size_t kCommandKinds = 5;
  std::mutex _lock;  // guards _CommandDic and _spareOptic
  // One slot per command kind, keyed by the command's code less one: a fixed table, so storing
  // and taking batches never allocates a node.
  std::array<std::optional<KOVA_Operate_Data>, kCommandKinds> _CommandDic;  // under _lock
  KOVA_Optic_DataS _spareOptic;  // under _lock: storage the next optical batch starts from
};

}  // namespace KOVA
