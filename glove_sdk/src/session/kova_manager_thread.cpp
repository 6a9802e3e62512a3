#include "glove_sdk/session/kova_manager_thread.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/application.h"
#include "engine/log.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/calibration/kova_pico_tracked_device_interface.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/device/kova_type_conversion.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "glove_sdk/skeleton/kova_bones.h"
#include "session/wrist_offsets.h"

namespace KOVA {

// Process-wide session state. Created on first use and never destroyed: the glove library's
// callback thread may still deliver events while the process ends, and must find live status
// holders. Every manager ever created stays alive for the same reason; only their workers are
// stopped at exit (see WorkerReaper).
struct SessionStatics {
  SessionStatics() { KOVA_TimerPool::Get(); }  // the timer pool outlives the status holders
  KOVA_MagneticStatus magneticStatus;
  KOVA_GloveStatus gloveStatus;
  std::mutex _lockPath;  // guards path and pathSet; never held with another lock
  std::string path;
  bool pathSet = false;

  std::mutex _lockInstance;                              // guards creation and `managers`
  std::atomic<KOVA_Manager_Thread*> _instance{nullptr};  // published after init()
  std::vector<std::unique_ptr<KOVA_Manager_Thread>> managers;

  static SessionStatics& Get() {
    static SessionStatics* statics = new SessionStatics();
    return *statics;
  }

  // Stops every session and worker; used at process exit and by ResetForTests.
  void StopAll() {
    std::vector<KOVA_Manager_Thread*> all;
    {
      std::lock_guard lock(_lockInstance);
      for (auto& m : managers) all.push_back(m.get());
    }
    for (KOVA_Manager_Thread* m : all) {
      try {
        if (m->IsStartDongle.load()) m->SynCloseConnectEquipment();
      } catch (const std::exception&) {
        // The library cannot be reached; the worker is stopped all the same.
      }
      m->StopThread();
      m->IsStartDongle.store(false);
      m->isConnectedTem.store(false);
    }
  }
};

namespace {
// Joins the session workers when the process ends, before the libraries they call go away.
struct WorkerReaper {
  ~WorkerReaper() { SessionStatics::Get().StopAll(); }
};
void EnsureReaper() {
  static WorkerReaper reaper;
}
}  // namespace

// ---- Static state ----

std::string KOVA_Manager_Thread::m_Path() {
  SessionStatics& s = SessionStatics::Get();
  {
    std::lock_guard lock(s._lockPath);
    if (s.pathSet) return s.path;
  }
  // Asked without our lock held (the application takes its own); two first callers may both
  // ask, and the first to come back sets the folder for good.
  std::string found = engine::Application::persistentDataPath();
  std::lock_guard lock(s._lockPath);
  if (!s.pathSet) {
    s.path = std::move(found);
    s.pathSet = true;
  }
  return s.path;
}

KOVA_MagneticStatus& KOVA_Manager_Thread::magneticStatus() {
  return SessionStatics::Get().magneticStatus;
}

KOVA_GloveStatus& KOVA_Manager_Thread::m_KOVAStatus() {
  return SessionStatics::Get().gloveStatus;
}

KOVA_Manager_Thread& KOVA_Manager_Thread::Instance() {
  SessionStatics& s = SessionStatics::Get();
  KOVA_Manager_Thread* m = s._instance.load(std::memory_order_acquire);
  if (m != nullptr) return *m;
  // init() looks for the calibration file; the folder is found first, so that the creation
  // lock is never held together with the application's own lock.
  m_Path();
  std::lock_guard lock(s._lockInstance);
  m = s._instance.load(std::memory_order_acquire);
  if (m == nullptr) {
    std::unique_ptr<KOVA_Manager_Thread> created(new KOVA_Manager_Thread());
    created->init();
    m = created.get();
    s.managers.push_back(std::move(created));
    s._instance.store(m, std::memory_order_release);
  }
  return *m;
}

KOVA_Manager_Thread* KOVA_Manager_Thread::Existing() {
  return SessionStatics::Get()._instance.load(std::memory_order_acquire);
}

void KOVA_Manager_Thread::Clean() {
  SessionStatics::Get()._instance.store(nullptr);
}

void KOVA_Manager_Thread::ResetForTests() {
  SessionStatics& s = SessionStatics::Get();
  s.StopAll();
  s._instance.store(nullptr);
  s.magneticStatus.ResetForTests();
  s.gloveStatus.ResetForTests();
  {
    std::lock_guard lock(s._lockPath);
    s.pathSet = false;
    s.path.clear();
  }
  leftOffset = glm::vec3(-0.025f, 0.063f, -0.04f);
  rightOffset = glm::vec3(0.04f, -0.052f, -0.04f);
  leftTrackerInitOffset = {-0.025f, 0.063f, 0.04f};
  rightTrackerInitOffset = {0.04f, -0.052f, 0.04f};
}

KOVA_Manager_Thread::KOVA_Manager_Thread() = default;

KOVA_Manager_Thread::~KOVA_Manager_Thread() {
  StopThread();
}

void KOVA_Manager_Thread::init() {
  _Commands.init();
  IsStartDongle.store(false);
  isConnectedTem.store(false);
  _CalibrationState.store(ECalibrationState::ECalibrationNone);
  _sensorInfor.init();
  std::memset(&_SensorModulestatus, 0, sizeof(_SensorModulestatus));
  m_KOVAStatus().m_Kova_StatueData = m_Kova_StatueData;
  IsHaveLoadFile = CheckLoadFile();
}

// ---- Session ----

void KOVA_Manager_Thread::RequestConnect(bool inertia) {
  if (IsStartDongle.load()) return;
  StartThread();
  try {
    RegisterGloveStateChangedCallback();
    RegisterDongleStateChangedHandle();
    SynConnectEquipment(inertia);
  } catch (...) {
    // The session did not open (the library cannot be bound): the worker has nothing to do.
    StopThread();
    throw;
  }
  IsStartDongle.store(true);
  // Registered after the library has been reached, so that at exit the workers are joined
  // before the library's own state goes away.
  EnsureReaper();
}

void KOVA_Manager_Thread::RequestCloseConnect() {
  if (IsStartDongle.load()) {
    try {
      SynCloseConnectEquipment();
    } catch (...) {
      StopThread();
      IsStartDongle.store(false);
      isConnectedTem.store(false);
      throw;
    }
    StopThread();
    IsStartDongle.store(false);
  }
  if (isConnectedTem.load()) isConnectedTem.store(false);
}

void KOVA_Manager_Thread::GamePause(bool isPause) {
  if (isPause) {
    SynCloseConnectEquipment();
    IsStartDongle.store(false);
  } else {
    RegisterEvent();
    SynConnectEquipment(false);
    // Closing asked the worker loop to end, so it may be ending right now; a resumed session
    // gets a fresh one (the old one is joined first).
    StartThread();
    IsStartDongle.store(true);
    EnsureReaper();
  }
}

void KOVA_Manager_Thread::Update(float deltaTime) {
  // The magnetic countdown advances every frame, whatever happens to the library calls.
  struct MagneticStep {
    float dt;
    ~MagneticStep() { magneticStatus().Update(dt); }
  } magneticStep{deltaTime};
  SaveCompletedCalibration();

  isConnectedTem.store(KOVA_Device::IsDongleAvailable());
  if (!isConnectedTem.load() || !IsStartDongle.load()) return;
  WakeWorkerForFrame();
  KOVA_GloveStatus& status = m_KOVAStatus();
  if (status.m_Kova_StatueData && status.m_Kova_StatueData->isChange())
    status.UpdateGloveStatus(status.m_Kova_StatueData->GetstatusData());
  if (m_Kova_BVHDataQuene.GetBvhtemLeft(_engineLeft)) {
    m_KOVASource.UpdateTrackingData(_engineLeft);
    ++_takenLeft;
  }
  if (m_Kova_BVHDataQuene.GetBvhtemRight(_engineRight)) {
    m_KOVASource.UpdateTrackingData(_engineRight);
    ++_takenRight;
  }
}

// ---- Requests ----

void KOVA_Manager_Thread::AddCalibrationCommand(ECalibration_Command param) {
  _calibrationpercent.exchange(0);
  if (IsStartDongle.load() && isConnectedTem.load()) _Commands.AddCalibrationCommand(param);
}

void KOVA_Manager_Thread::AddOpticData(const std::string& sensorIdentity, OpticalSensorType type,
                                       std::span<const float> fpos, std::span<const float> frot) {
  if (IsStartDongle.load() && isConnectedTem.load())
    _Commands.AddOpticData(sensorIdentity, type, fpos, frot);
}

void KOVA_Manager_Thread::AddOptiSensorBindData(GloveMod mod, const std::string& trackerID,
                                                OpticalSensorType sensorType) {
  if (IsStartDongle.load() && isConnectedTem.load())
    _Commands.AddOptiSensorBindData(mod, trackerID, sensorType);
}

bool KOVA_Manager_Thread::SetBindTrackedObjectInfo(bool) {
  AddOptiSensorBindData(GloveMod::GM_LeftGlove, KOVA_PicoTrackedDeviceInterface::kLeftIdentity,
                        OpticalSensorType::OST_HTC_VIVE_Tracker);
  AddOptiSensorBindData(GloveMod::GM_RightGlove, KOVA_PicoTrackedDeviceInterface::kRightIdentity,
                        OpticalSensorType::OST_HTC_VIVE_Tracker);
  return true;
}

// ---- Direct library requests ----

void KOVA_Manager_Thread::SetHandThickness(float param) {
  KOVA_Device::SetHandThickness(param);
}

void KOVA_Manager_Thread::SetVibratorSupport(bool isVibrator) {
  if (isVibrator) {
    KOVA_Device::EnableFreeVibratorSupport();
  } else {
    KOVA_Device::DisableFreeVibratorSupport();
  }
}

VibrationParam KOVA_Manager_Thread::MakeVibrationParam(int vibrationIndex, int vibrateLevel,
                                                       uint32_t duration, uint32_t times) {
  VibrationParam p{};
  p.vibratorTag = vibrationIndex >= 1 && vibrationIndex <= 4
                      ? static_cast<VibratorTag>(vibrationIndex)
                      : VibratorTag::VT_All;
  p.vibrationEffect.vibratingLevel = vibrateLevel >= 1 && vibrateLevel <= 3
                                         ? static_cast<VibratingLevel>(4 - vibrateLevel)
                                         : VibratingLevel::VL_High;
  p.vibrationEffect.duration = duration;
  p.vibrationEffect.times = times;
  return p;
}

void KOVA_Manager_Thread::Vibrate(int vibrationIndex, int vibrateLevel, uint32_t duration,
                                  uint32_t times) {
  KOVA_Device::QueuedFreeVibratorVibration(
      MakeVibrationParam(vibrationIndex, vibrateLevel, duration, times));
}

GloveStatus KOVA_Manager_Thread::ConvertKOVAGloveStatus(KOVAGloveStatus status) {
  return KOVA_GloveStatus::ConvertKOVAGloveStatus(status);
}

OpticalSensorType KOVA_Manager_Thread::DeviceTypeToSensorType(OPTDeviceType type) {
  return ToOpticalSensorType(type);
}

bool KOVA_Manager_Thread::LoadBindTrackedObjectsInfo() {
  KOVA_BindInfoManager::LoadItems(false);
  return false;
}

int KOVA_Manager_Thread::BindBones(engine::Transform* root,
                                   std::span<engine::Ref<engine::Transform>> bones,
                                   std::string_view prefix, Hand handType) {
  return KOVA_Bones::Bind(root, bones, prefix, handType);
}

// ---- Wrist offsets ----

glm::vec3 KOVA_Manager_Thread::GetLeftWristPositionOffset() {
  glm::vec3 l, r;
  detail::QueryWristOffsets(l, r);
  return l;
}

glm::vec3 KOVA_Manager_Thread::GetRightWristPositionOffset() {
  glm::vec3 l, r;
  detail::QueryWristOffsets(l, r);
  return r;
}

void KOVA_Manager_Thread::SetLeftWristPositionOffset() {
  leftOffset = WristOffsetOrCurrent(GetLeftWristPositionOffset(), leftOffset);
}

void KOVA_Manager_Thread::SetRightWristPositionOffset() {
  rightOffset = WristOffsetOrCurrent(GetRightWristPositionOffset(), rightOffset);
}

glm::vec3 KOVA_Manager_Thread::LeftOffset() {
  SetLeftWristPositionOffset();
  return leftOffset;
}

glm::vec3 KOVA_Manager_Thread::RightOffset() {
  SetRightWristPositionOffset();
  return rightOffset;
}

// ---- Host link ----

void KOVA_Manager_Thread::SetThreadBehaviour(Kova_Thread_Behaviour* host) {
  std::lock_guard lock(_hostLock);
  _host = host;
}

Kova_Thread_Behaviour* KOVA_Manager_Thread::mKovaThreadBehaviour() {
  std::lock_guard lock(_hostLock);
  return _host;
}

}  // namespace KOVA
