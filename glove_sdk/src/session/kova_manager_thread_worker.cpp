// The session worker: connect and close, the worker cycle, reading frames, and the library's
// glove-state and dongle-state callbacks.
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

namespace {
// About 59 cycles a second at most with the fixed sleep (1000 / 17). It is also the longest wait
// in LowLatency mode.
constexpr auto kWorkerSleep = std::chrono::milliseconds(17);
// A library that keeps reporting new frames must not keep the worker from its other work or
// from a stop request; what is left is read in the next cycle.
constexpr int kMaxReadsPerCycle = 4096;
const char* const kWithoutTracker = "WithoutTracker";
}  // namespace

// ---- Library callbacks ----

void KOVA_Manager_Thread::RegisterGloveStateChangedCallback() {
  // No custom object is passed: the handlers are static and look up the shared state themselves.
  KOVA_Device::setGloveStateChangedHandle(nullptr, &KOVA_Manager_Thread::OnGloveStateChanged2);
}

void KOVA_Manager_Thread::RegisterDongleStateChangedHandle() {
  KOVA_Device::setDongleStateChangedHandle(nullptr,
                                           &KOVA_Manager_Thread::DongleStateChangedCallback2Fun);
}

void KOVA_Manager_Thread::RegisterEvent() {
  RegisterGloveStateChangedCallback();
  RegisterDongleStateChangedHandle();
}

void KOVA_Manager_Thread::OnGloveStateChanged2(void*, GloveMod gloveMod, GloveEvent gloveEvent) {
  // Called from the library's thread through C code: nothing may escape.
  try {
    magneticStatus().OnEventChanged(gloveMod, gloveEvent);
    m_KOVAStatus().OnEventChanged(gloveMod, gloveEvent);
  } catch (...) {
  }
}

void KOVA_Manager_Thread::DongleStateChangedCallback2Fun(void*, void*, DongleEvent action) {
  // Only a removal matters: it clears the sensor information, which described devices behind the
  // dongle that is gone. The null test below covers an event that comes when there is no manager.
  if (action != DongleEvent::DE_Removed) return;
  if (KOVA_Manager_Thread* m = Existing()) m->_sensorInfor.CleanData();
}

void KOVA_Manager_Thread::OnGloveStateChanged(void* cutomObject, GloveMod gloveMod,
                                              GloveEvent gloveEvent) {
  OnGloveStateChanged2(cutomObject, gloveMod, gloveEvent);
}

void KOVA_Manager_Thread::DongleStateChangedCallback(void* customObject, void* hid,
                                                     DongleEvent action) {
  DongleStateChangedCallback2Fun(customObject, hid, action);
}

// ---- Connect, close and the worker ----

void KOVA_Manager_Thread::StartThread() {
  // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
  // stopped first.
  if (phread.joinable()) StopThread();
  isStop.store(false);
  // Set before the thread exists, so a WakeWorkerForFrame() straight after the start already
  // counts on the worker.
  _workerRunning.store(true);
  phread = std::thread([this] { AsynUpdateThread(); });
}

void KOVA_Manager_Thread::StopThread() {
  if (!phread.joinable()) return;
  // The flag must be set before the interrupt. In the other order the worker could wake, still
  // read false and go back to waiting, without any time limit in OnDemand mode.
  isStop.store(true);
  _wake.Interrupt();
  try {
    phread.join();
  } catch (const std::system_error& e) {
    engine::Log::Error(std::string("StopMethod1: ") + e.what());
    // join() throws, for example, when the worker tries to join itself. Detaching leaves the
    // object non-joinable, so the assignment below does not end the program.
    phread.detach();
  }
  phread = std::thread();
}

void KOVA_Manager_Thread::SynConnectEquipment(bool inertia) {
  // The flag follows the argument on each connect: one left over from an earlier inertia session
  // is removed before the dongle starts.
  if (inertia) {
    KOVA_Device::AppendSupportFlags(kWithoutTracker);
  } else if (KOVA_Device::TestSupportFlags(kWithoutTracker)) {
    KOVA_Device::RemoveSupportFlags(kWithoutTracker);
  }
  KOVA_Device::StartKOVADongle();
  KOVA_Device::ForceWorkingHand(WorkingHand::WH_DoubleHands);
  KOVA_Device::SetReducedOutputDataFreq(1);
  KOVA_Device::EnableFingerAdbFixed(enableFingerAdbFixed);
  KOVA_Device::SetWristPositionInTrackerFrame(leftTrackerInitOffset, rightTrackerInitOffset);
  KOVA_Device::EnableFreeVibratorSupport();
  SetBindTrackedObjectInfo(false);
  // Raised after the set-up calls, because the worker tests it before using the library in a
  // cycle.
  IsStartDongle.store(true);
  // Undoes the stop mark left by SynCloseConnectEquipment(). It does not start a worker;
  // StartThread() does.
  isStop.store(false);
  IsLoadData = true;
}

void KOVA_Manager_Thread::SynCloseConnectEquipment() {
  if (KOVA_Device::TestSupportFlags(kWithoutTracker))
    KOVA_Device::RemoveSupportFlags(kWithoutTracker);
  // Both flags change before the dongle is stopped, so the worker's tests of them fail from here
  // on. The thread is not joined here; that is StopThread()'s part.
  isStop.store(true);
  IsStartDongle.store(false);
  KOVA_Device::StopKOVADongle();
  m_KOVAStatus().ReleaseBothTimerThread();
}

void KOVA_Manager_Thread::AsynUpdateThread() {
  // The try block surrounds the whole loop, so an exception ends the worker and not just one
  // cycle. Letting it leave the thread function would end the program.
  try {
    while (!isStop.load()) {
      // While either flag is false the cycle leaves the queues alone, but it still finishes below
      // and releases a waiting engine step.
      if (isConnectedTem.load() && IsStartDongle.load()) {
        // Sending commands takes the place of the progress poll, so a pose started here is first
        // polled in a later cycle.
        if (std::optional<KOVA_Operate_Command::KOVA_Calibration_Send_Data> batch =
                _Commands.GetSendCalibration()) {
          while (batch->IsHas()) AsynOperateCalibrationThread(batch->Get());
          batch->Clean();
        } else {
          const ECalibrationState state = _CalibrationState.load();
          if (state == ECalibrationState::ECalibrationVing ||
              state == ECalibrationState::ECalibrationBing ||
              state == ECalibrationState::ECalibrationPing)
            _calibrationpercent.exchange(AsyGetClibrationPercent());
        }
        if (_Commands.GetSendOpticData(_opticBatch)) {
          while (_opticBatch.IsHas()) AsynSendOpticData(_opticBatch.Get());
          _opticBatch.Clean();
        }
        if (std::optional<OptiSensorBindDataS> bindings = _Commands.GetSenserOpticData()) {
          while (bindings->IsHas()) AsynSendOpticBindData(bindings->Get());
          bindings->Clean();
        }
        AsynReceivThreadData();
      }
      // The engine step waiting for this cycle goes on once the whole cycle is done (also when
      // it read nothing), so no library call of the cycle overlaps the engine's next steps.
      _cycles.fetch_add(1, std::memory_order_release);
      // Reports the request taken before this cycle began, not the newest one. If 8 arrives while
      // 7 is served, this finishes 7, the next wait returns 8 at once, and 8 gets a full cycle of
      // its own.
      _wake.FinishCycle(_servingRequest);
      const WorkerWait wait = workerWait.load();
      if (wait == WorkerWait::LowLatency) {
        _servingRequest = _wake.WaitForRequest(kWorkerSleep);
      } else if (wait == WorkerWait::OnDemand) {
        _servingRequest = _wake.WaitForRequest();
      } else {
        // This sleep does not react to _wake, so a stop request is noticed only when it is over.
        std::this_thread::sleep_for(kWorkerSleep);
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Glove session worker stopped: ") + e.what());
  } catch (...) {
    engine::Log::Error("Glove session worker stopped: unknown error");
  }
  // Also reached after an exception, so that WakeWorkerForFrame() stops waiting for a worker that
  // has ended.
  _workerRunning.store(false);
}

void KOVA_Manager_Thread::AsynReceivThreadData() {
  KOVA_Device::ReadBVHData(gloveData);
  for (int reads = 0; gloveData.bUpdate == 1; ++reads) {
    const GloveMod glove = gloveData.glove;
    m_Kova_BVHDataQuene.WriteBvhData(gloveData);
    // Counted after the frame is queued, with release order: a reader that loads the new count
    // with acquire also sees the queue write.
    if (glove == GloveMod::GM_LeftGlove) framesReadLeft.fetch_add(1, std::memory_order_release);
    if (glove == GloveMod::GM_RightGlove) framesReadRight.fetch_add(1, std::memory_order_release);
    // The test comes before the next read, because a frame read but not queued would be lost. At
    // reads = 4095 the 4096th frame has just been queued, and the loop ends.
    if (reads + 1 >= kMaxReadsPerCycle || isStop.load()) break;
    KOVA_Device::ReadBVHData(gloveData);
  }
  // The flags may have changed during the reads, so they are tested again before the status calls.
  if (!isConnectedTem.load() || !IsStartDongle.load() || isStop.load()) return;

  const GloveStatus status = ConvertKOVAGloveStatus(KOVA_Device::ReadDeviceStatus());
  KOVA_GloveStatus& gloveStatus = m_KOVAStatus();
  // Only a change of status is queued, while the visibility update below runs on each pass.
  if (status != gloveStatus.currentStatus.load()) {
    gloveStatus.currentStatus.store(status);
    m_Kova_StatueData->WriteStatueData(status);
  }
  gloveStatus.UpdateGloveVisible(status);

  KOVA_Device::ReadSensorStatus(_SensorModulestatus);
  _sensorInfor.Set(_SensorModulestatus);
}

void KOVA_Manager_Thread::WakeWorkerForFrame() {
  // With a fixed sleep or no running worker nobody would answer the request, and the engine would
  // wait out the whole limit.
  if (workerWait.load() == WorkerWait::FixedSleep || !_workerRunning.load()) return;
  if (!_wake.WaitForCycle(_wake.RequestCycle(),
                          std::chrono::microseconds(engineWaitLimitUs.load()))) {
    // A timeout is only counted; the engine step goes on without the finished cycle.
    ++_missedWakes;
  }
}

void KOVA_Manager_Thread::AsynSendOpticData(const KOVA_Optic_Data& data) {
  KOVA_Device::PushOpticalSensorData(data._sensorIdentity, data._type, data._fpos, data._frot);
}

void KOVA_Manager_Thread::AsynSendOpticBindData(const OptiSensorBindData& data) {
  KOVA_Device::SetOptiSensorBindState(data._mod, data._trackerID, data._sensorType);
}

}  // namespace KOVA
