// The single glove session manager: connects the dongle, runs the session worker thread and
// offers the engine thread its thread-safe operations.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/transform.h"

#include "glove_sdk/calibration/kova_pose.h"
#include "glove_sdk/frames/kova_bvh_data_quene.h"
#include "glove_sdk/frames/kova_source.h"
#include "glove_sdk/session/kova_operate_command.h"
#include "glove_sdk/session/worker_wake.h"
#include "glove_sdk/status/kova_glove_status.h"
#include "glove_sdk/status/kova_magnetic_status.h"
#include "glove_sdk/status/kova_status.h"
#include "glove_sdk/status/sensor_infor.h"
#include "kova_glove.h"

namespace KOVA {

class Kova_Thread_Behaviour;

// Threads: "engine" is the engine's main thread, "worker" this manager's worker thread,
// "library" a thread of the glove library delivering callbacks. Only the members marked as
// shared cross threads, each through its own lock or atomic; no thread holds two locks.
class KOVA_Manager_Thread {
 public:
  enum class ECalibrationState : int32_t {
    ECalibrationNone = 0,
    ECalibrationVing = 1,
    ECalibrationVend = 2,
    ECalibrationBing = 3,
    ECalibrationBend = 4,
    ECalibrationPing = 5,
    ECalibrationPend = 6
  };
  using ECalibration_Command = KOVA_Operate_Command::ECalibration_Command;

  // ---- Static state (engine thread unless noted) ----
  static inline glm::vec3 leftOffset{-0.025f, 0.063f, -0.04f};  // scene axes (m)
  static inline glm::vec3 rightOffset{0.04f, -0.052f, -0.04f};  // scene axes (m)
  static inline std::array<float, 3> leftTrackerInitOffset{-0.025f, 0.063f, 0.04f};  // library
  static inline std::array<float, 3> rightTrackerInitOffset{0.04f, -0.052f, 0.04f};  // library
  // Calibration file folder; the application's persistent data folder when first used. Any
  // thread; a copy, so that no caller holds the shared text.
  static std::string m_Path();
  static inline const std::string m_Name = "/CalibrationData.xml";
  static inline const std::string m_InertiaName = "/CalibrationInertiaData.xml";
  // Magnetic and glove status of the session; shared with the library callback thread, the
  // worker and the timer thread, each guarded inside.
  static KOVA_MagneticStatus& magneticStatus();
  static KOVA_GloveStatus& m_KOVAStatus();

  // The single manager, created on first call under the creation lock and published only
  // after init() has finished. Any thread.
  static KOVA_Manager_Thread& Instance();
  // The manager if one has been created (and not forgotten), else nullptr. Any thread.
  static KOVA_Manager_Thread* Existing();
  // Forgets the single manager (the next Instance() makes a new one); stops nothing. The old
  // manager stays alive until the process ends, since its worker may still run.
  static void Clean();
  // Tests: closes every session, joins every worker, drops all managers and puts the static
  // state (offsets, status holders, calibration folder) back to its initial values.
  static void ResetForTests();

  ~KOVA_Manager_Thread();
  KOVA_Manager_Thread(const KOVA_Manager_Thread&) = delete;
  KOVA_Manager_Thread& operator=(const KOVA_Manager_Thread&) = delete;

  // ---- Instance fields ----
  bool isInertia = false;             // engine thread; copied from the host every frame
  bool enableFingerAdbFixed = false;  // engine thread; sent at connect
  // Calibration state; the worker writes, others may read.
  std::atomic<ECalibrationState> _CalibrationState{ECalibrationState::ECalibrationNone};
  std::atomic<bool> isStop{false};                 // asks the worker loop to end
  std::atomic<bool> IsStartDongle{false};          // the dongle was started by this manager
  std::atomic<bool> IsCalibrationComplete{false};  // the P-pose reached 100; never cleared
  bool IsLoadData = false;                         // engine thread; set at connect
  bool IsHaveLoadFile = false;                     // engine thread; a file existed at creation
  std::atomic<bool> isConnectedTem{false};         // dongle available (engine writes)
  // How the worker waits between cycles; any thread may change it, the worker reads it every
  // cycle.
  std::atomic<WorkerWait> workerWait{DefaultWorkerWait()};
  // Low-latency mode: the longest the engine step waits for the worker's cycle (microseconds).
  // A worker held up by a slow library call costs the engine at most this; its frames are
  // taken a frame later. Tests raise it so that a busy machine cannot change what they see.
  std::atomic<int64_t> engineWaitLimitUs{1000};

  KOVA_Operate_Command& GetCommand() { return _Commands; }
  KOVA_Source& GetKOVASource() { return m_KOVASource; }
  KOVA_Source m_KOVASource;  // engine thread only
  Kova_BVHDataQuene& BVHDataQuene() { return m_Kova_BVHDataQuene; }
  SensorInforS& sensorInfor() { return _sensorInfor; }
  std::shared_ptr<Kova_status> m_Kova_StatueData = std::make_shared<Kova_status>();

  // ---- Session (engine thread) ----
  void RequestConnect(bool inertia);
  void RequestCloseConnect();
  void GamePause(bool isPause);
  // The per-frame engine step; `deltaTime` is the frame time (s) for the magnetic countdown.
  void Update(float deltaTime);

  // ---- Requests (engine thread); dropped unless started and connected ----
  void AddCalibrationCommand(ECalibration_Command param);
  void AddOpticData(const std::string& sensorIdentity, OpticalSensorType type,
                    std::span<const float> fpos, std::span<const float> frot);
  void AddOptiSensorBindData(GloveMod mod, const std::string& trackerID,
                             OpticalSensorType sensorType);
  bool SetBindTrackedObjectInfo(bool isLoad);

  // ---- Calibration files (engine thread) ----
  // Outcome of the last SaveCalibrationData(), for the finish screen and the program's status.
  enum class ECalibrationSave : int32_t { ENone = 0, ESaved = 1, EFailed = 2 };
  bool LoadCalibrationData();
  // Saves the calibration file of the current mode; records (and on failure logs) the outcome.
  bool SaveCalibrationData();
  // Saves the calibration the worker has completed (its P-pose reached 100) since the last such
  // save, once; does nothing when there is none. The engine step calls it every frame, so a
  // completed calibration is saved whatever the menu shows, and callers that must see the
  // outcome may call it too.
  void SaveCompletedCalibration();
  ECalibrationSave LastCalibrationSave() const { return _lastCalibrationSave; }
  bool CheckLoadFile();
  std::string DefaultPathAndName() const;
  static bool CheckDirectoryExists(const std::string& path);
  static bool CheckFileExists(const std::string& path);
  static void CreateDirectory(const std::string& path);

  // ---- Progress ----
  // Worker: asks the library for the pose's progress and records completion.
  int GetCalibrationProgress(KOVA_Pose pose);
  int64_t Calibrationpercent() const { return _calibrationpercent.load(); }
  void SetCalibrationpercent(int64_t v) { _calibrationpercent.exchange(v); }
  bool IsConected() const { return isConnectedTem.load(); }
  void SetIsConected(bool v) { isConnectedTem.store(v); }

  // ---- Direct library requests (engine thread) ----
  void SetHandThickness(float param);
  void SetVibratorSupport(bool isVibrator);
  void Vibrate(int vibrationIndex, int vibrateLevel, uint32_t duration, uint32_t times);
  static VibrationParam MakeVibrationParam(int vibrationIndex, int vibrateLevel, uint32_t duration,
                                           uint32_t times);

  static KOVA_GloveStatus& GetGloveStatus() { return m_KOVAStatus(); }
  // Engine thread: the binding store's load (it keeps its record in memory); returns false.
  static bool LoadBindTrackedObjectsInfo();
  // Engine thread: finds the bones of a hand under `root` by name (see KOVA_Bones::Bind).
  static int BindBones(engine::Transform* root, std::span<engine::Ref<engine::Transform>> bones,
                       std::string_view prefix, Hand handType);
  static GloveStatus ConvertKOVAGloveStatus(KOVAGloveStatus status);
  static OpticalSensorType DeviceTypeToSensorType(OPTDeviceType type);

  // ---- Wrist offsets (engine thread) ----
  static glm::vec3 LeftOffset();
  static glm::vec3 RightOffset();
  static void SetLeftWristPositionOffset();
  static void SetRightWristPositionOffset();
  static glm::vec3 GetLeftWristPositionOffset();
  static glm::vec3 GetRightWristPositionOffset();

  // ---- Library callbacks ----
  void RegisterGloveStateChangedCallback();
  void RegisterDongleStateChangedHandle();
  void RegisterEvent();
  static void OnGloveStateChanged2(void* cutomObject, GloveMod gloveMod, GloveEvent gloveEvent);
  static void DongleStateChangedCallback2Fun(void* customObject, void* hid, DongleEvent action);
  static void OnGloveStateChanged(void* cutomObject, GloveMod gloveMod, GloveEvent gloveEvent);
  static void DongleStateChangedCallback(void* customObject, void* hid, DongleEvent action);

  // ---- Host link ----
  // The host component; set when it wakes, cleared when it is destroyed. The worker reaches
  // it only under _hostLock, to request the hand-root reset.
  void SetThreadBehaviour(Kova_Thread_Behaviour* host);
  Kova_Thread_Behaviour* mKovaThreadBehaviour();

  // ---- Steps of connect, close and the worker cycle ----
  void StartThread();
  void StopThread();
  void SynConnectEquipment(bool inertia);
  void SynCloseConnectEquipment();
  void AsynUpdateThread();
  void AsynOperateCalibrationThread(ECalibration_Command cmd);
  int64_t AsyGetClibrationPercent();
  void AsynReceivThreadData();
  void AsynSendOpticData(const KOVA_Optic_Data& data);
  void AsynSendOpticBindData(const OptiSensorBindData& data);
  // Engine step, low-latency and on-demand modes: wakes the worker and waits up to
  // engineWaitLimitUs for its cycle.
  void WakeWorkerForFrame();
  // Engine thread: engine steps whose wait for the worker's cycle ran out.
  uint64_t MissedWorkerWakes() const { return _missedWakes; }
  // Worker waits that ended by their 17 ms limit rather than by an engine request. Any thread.
  uint64_t WorkerTimedOutWaits() const { return _wake.TimedOutWaits(); }

  // Whether the worker thread is running its loop now (tests, monitor). Any thread.
  bool IsWorkerRunning() const { return _workerRunning.load(); }
  // Frames the worker has written into the mailbox per hand (before coalescing). Any thread;
  // a count read here is never ahead of the frames in the mailbox.
  uint64_t FramesRead(Hand hand) const {
    return (hand == Hand::LEFT ? framesReadLeft : framesReadRight).load(std::memory_order_acquire);
  }
  // Worker cycles completed since the manager was created. Any thread.
  uint64_t WorkerCycles() const { return _cycles.load(std::memory_order_acquire); }
  // Engine thread: the last frame the engine step took for a hand, and how many it took.
  const GloveBVHData& LastFrame(Hand hand) const {
    return hand == Hand::LEFT ? _engineLeft : _engineRight;
  }
  uint64_t FramesTaken(Hand hand) const { return hand == Hand::LEFT ? _takenLeft : _takenRight; }

 private:
  KOVA_Manager_Thread();
  void init();

  KOVA_Operate_Command _Commands;  // shared: every access under its own lock
  KOVA_Optic_DataS _opticBatch;    // worker only: the optical batch it drains, recycled each cycle
  std::thread phread;              // engine thread starts and joins it
  Kova_BVHDataQuene m_Kova_BVHDataQuene;        // shared: one lock per hand
  SensorInforS _sensorInfor;                    // shared: one lock for the table
  std::atomic<int64_t> _calibrationpercent{0};  // shared: atomic exchange and read only
  // Set by the worker when the P-pose completes, before the 100 reaches _calibrationpercent;
  // taken by the engine thread, which saves.
  std::atomic<bool> _calibrationSavePending{false};
  ECalibrationSave _lastCalibrationSave = ECalibrationSave::ENone;  // engine thread only
  std::atomic<bool> _workerRunning{false};
  std::atomic<uint64_t> framesReadLeft{0};  // worker writes, any thread reads
  std::atomic<uint64_t> framesReadRight{0};
  std::atomic<uint64_t> _cycles{0};  // worker writes, any thread reads
  WorkerWake _wake;                  // shared: engine requests cycles, worker serves them

  // Worker only.
  SensorModulesOfDeviceStatus _SensorModulestatus{};  // size field 0 on the first read
  GloveBVHData gloveData{};
  uint64_t _servingRequest = 0;  // the engine request this cycle serves (low-latency mode)
  uint64_t _missedWakes = 0;     // engine thread only

  // Engine thread only: the frames taken from the mailbox.
  GloveBVHData _engineLeft{};
  GloveBVHData _engineRight{};
  uint64_t _takenLeft = 0;
  uint64_t _takenRight = 0;

  std::mutex _hostLock;  // guards _host
  Kova_Thread_Behaviour* _host = nullptr;

  friend struct SessionStatics;
};

}  // namespace KOVA
