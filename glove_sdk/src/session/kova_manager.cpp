/*
 * Runs the dongle session from static state shared by all callers. Connect hooks the glove events,
 * starts the dongle and launches a receive thread that polls until exitFlag is set; DisConnect
 * stops the thread before the dongle. Glove events are forwarded to two status objects. Wrist
 * offsets are queried from the device on request, with the last usable value kept as fallback.
 */
#include "glove_sdk/session/kova_manager.h"

#include <chrono>
#include <exception>
#include <glm/geometric.hpp>

#include "engine/log.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/calibration/kova_pico_tracked_device_interface.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/device/kova_type_conversion.h"
#include "glove_sdk/skeleton/kova_bones.h"
#include "session/wrist_offsets.h"

namespace KOVA {
KOVA_GloveStatus& KOVA_Manager::m_KOVAStatus() {
  // A function-local static is built on the first call, and the language makes that construction
  // thread-safe.
  static KOVA_GloveStatus status;
  return status;
}

KOVA_MagneticStatus& KOVA_Manager::magneticStatus() {
  static KOVA_MagneticStatus status;
  return status;
}

KOVA_Source& KOVA_Manager::m_KOVASource() {
  static KOVA_Source source;
  return source;
}

void KOVA_Manager::Connect() {
  // Holding the lock across the test and the start keeps two simultaneous calls from both starting
  // the dongle.
  std::lock_guard<std::mutex> guard(connectLock);
  if (isConnected.load()) return;
  // Registered before the dongle starts, so state changes during startup already have a handler.
  RegisterGloveStateChangedCallback();
  KOVA_Device::StartKOVADongle();
  isConnected.store(true);
  KOVA_Device::SetReducedOutputDataFreq(1);
  StartDataStreaming();
  SetDefaultHandOffset();
  SetBindTrackedObjectInfo();
  LoadCalibrationData();
}

void KOVA_Manager::DisConnect() {
  if (!isConnected.load()) return;
  // This joins the receive thread, so it makes no more ReadBVHData calls once the dongle is being
  // stopped.
  StopDataStreaming();
  ReleaseGloveStatusCallBack();
  KOVA_Device::StopKOVADongle();
  isConnected.store(false);
}

glm::vec3 KOVA_Manager::GetLeftWristPositionOffset() {
  glm::vec3 l, r;
  // The query fills both hands at once; the other hand's value is discarded.
  detail::QueryWristOffsets(l, r);
  return l;
}

glm::vec3 KOVA_Manager::GetRightWristPositionOffset() {
  glm::vec3 l, r;
  detail::QueryWristOffsets(l, r);
  return r;
}

void KOVA_Manager::SetLeftWristPositionOffset() {
  // A report of nearly zero length leaves the stored offset alone: with (-0.025, 0.063, -0.04)
  // stored, a reported (0, 0, 0) changes nothing.
  leftOffset = WristOffsetOrCurrent(GetLeftWristPositionOffset(), leftOffset);
}

void KOVA_Manager::SetRightWristPositionOffset() {
  rightOffset = WristOffsetOrCurrent(GetRightWristPositionOffset(), rightOffset);
}

glm::vec3 KOVA_Manager::LeftOffset() {
  // Reading the offset also refreshes it, so this getter queries the device and writes shared
  // state.
  SetLeftWristPositionOffset();
  return leftOffset;
}

glm::vec3 KOVA_Manager::RightOffset() {
  SetRightWristPositionOffset();
  return rightOffset;
}

void KOVA_Manager::SetDefaultHandOffset() {
  KOVA_Device::SetWristPositionInTrackerFrame(leftTrackerInitOffset, rightTrackerInitOffset);
}

bool KOVA_Manager::SetBindTrackedObjectInfo() {
  LoadBindTrackedObjectsInfo();
  KOVA_Device::SetOptiSensorBindState(GloveMod::GM_LeftGlove,
                                      KOVA_PicoTrackedDeviceInterface::kLeftIdentity,
                                      OpticalSensorType::OST_HTC_VIVE_Tracker);
  KOVA_Device::SetOptiSensorBindState(GloveMod::GM_RightGlove,
                                      KOVA_PicoTrackedDeviceInterface::kRightIdentity,
                                      OpticalSensorType::OST_HTC_VIVE_Tracker);
  return true;
}

bool KOVA_Manager::LoadBindTrackedObjectsInfo() {
  KOVA_BindInfoManager::LoadItems(false);
  return false;
}

bool KOVA_Manager::LoadCalibrationData() {
  return true;
}

int KOVA_Manager::BindBones(engine::Transform* root,
                            std::span<engine::Ref<engine::Transform>> bones,
                            std::string_view prefix, Hand handType) {
  return KOVA_Bones::Bind(root, bones, prefix, handType);
}

bool KOVA_Manager::IsDongleAvailable() {
  return KOVA_Device::IsDongleAvailable();
}

void KOVA_Manager::EnableLeftVibration(int time) {
  // Counted before the device call, so the total is of requests, not of vibrations carried out.
  // Relaxed order is enough because the counter does not publish other data.
  leftVibrationRequests.fetch_add(1, std::memory_order_relaxed);
  KOVA_Device::EnableLeftGloveVibration(time);
}

void KOVA_Manager::EnableRightVibration(int time) {
  rightVibrationRequests.fetch_add(1, std::memory_order_relaxed);
  KOVA_Device::EnableRightGloveVibration(time);
}

void KOVA_Manager::EnableBothGlovesVibration(int leftTime, int rightTime) {
  leftVibrationRequests.fetch_add(1, std::memory_order_relaxed);
  rightVibrationRequests.fetch_add(1, std::memory_order_relaxed);
  KOVA_Device::EnableGlovesVibration(leftTime, rightTime);
}

uint64_t KOVA_Manager::VibrationRequests(Hand hand) {
  return (hand == Hand::LEFT ? leftVibrationRequests : rightVibrationRequests)
      .load(std::memory_order_relaxed);
}

OpticalSensorType KOVA_Manager::DeviceTypeToSensorType(OPTDeviceType type) {
  return ToOpticalSensorType(type);
}

void KOVA_Manager::Update(float frameTime) {
  magneticStatus().Update(frameTime);
}

void KOVA_Manager::RegisterGloveStateChangedCallback() {
  KOVA_Device::setGloveStateChangedHandle(nullptr, &KOVA_Manager::OnGloveStateChanged);
}

void KOVA_Manager::RegisterDongleStateChangedCallback() {
  // The flag makes repeated calls do nothing. Despite its name it tracks the dongle handler; the
  // glove registration neither reads nor sets it.
  if (m_GloveStateCallBackRegistered) return;
  KOVA_Device::setDongleStateChangedHandle(nullptr, &KOVA_Manager::OnDongleStateChanged);
  m_GloveStateCallBackRegistered = true;
}

void KOVA_Manager::ReleaseGloveStatusCallBack() {
  m_KOVAStatus().ReleaseGloveStatusChangedCallBack();
}

void KOVA_Manager::OnGloveStateChanged(void* /*cutomObject*/, GloveMod gloveMod,
                                       GloveEvent gloveEvent) {
  magneticStatus().OnEventChanged(gloveMod, gloveEvent);
  m_KOVAStatus().OnEventChanged(gloveMod, gloveEvent);
}

void KOVA_Manager::OnDongleStateChanged(void* /*customObject*/, void* /*hid*/, DongleEvent action) {
  // Other dongle events are ignored here.
  if (action == DongleEvent::DE_Removed) magneticStatus().RemoveDongle();
}

void KOVA_Manager::StartDataStreaming() {
  // Assigning to a std::thread that is still joinable terminates the program, so a running stream
  // is joined first.
  if (recvThread.thread.joinable()) StopDataStreaming();
  exitFlag.store(false);  // before the thread runs, so its loop does not end at once
  recvThread.thread = std::thread(&KOVA_Manager::DoReceive);
}

void KOVA_Manager::StopDataStreaming() {
  // The flag must be set before the join, or the loop would not end and the join would wait
  // forever. The receive thread itself must not call this, as it would be joining itself.
  exitFlag.store(true);
  if (recvThread.thread.joinable()) recvThread.thread.join();
  recvThread.thread = std::thread();
}

void KOVA_Manager::DoReceive() {
  try {
    while (!exitFlag.load()) {
      // The frames only drain the library's output; nothing reads them.
      KOVA_Device::ReadBVHData(m_GloveData);
      // The pause keeps the loop from spinning; it also means a stop takes effect after the
      // current read and sleep.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } catch (const std::exception& e) {
    // An exception must not leave a thread; the stream just ends.
    engine::Log::Error(std::string("KOVA_Manager: the receive thread ended: ") + e.what());
  }
}

void KOVA_Manager::ResetForTests() {
  DisConnect();
  // DisConnect returns early when not connected, so a stream started on its own is stopped here.
  StopDataStreaming();
  exitFlag.store(false);
  isConnected.store(false);
  m_GloveStateCallBackRegistered = false;
  modifyThreadSave = true;
  leftOffset = {-0.025f, 0.063f, -0.04f};
  rightOffset = {0.04f, -0.052f, -0.04f};
  // These start offsets, which SetDefaultHandOffset sends to the device, share x and y with the
  // fallback offsets above but have z of the opposite sign.
  leftTrackerInitOffset = {-0.025f, 0.063f, 0.04f};
  rightTrackerInitOffset = {0.04f, -0.052f, 0.04f};
  // The receive thread has been joined by now, so it cannot be writing this frame.
  m_GloveData = GloveBVHData{};
  m_KOVAStatus().ResetForTests();
  magneticStatus().ResetForTests();
  m_KOVASource() = KOVA_Source{};
  leftVibrationRequests.store(0);
  rightVibrationRequests.store(0);
}

}  // namespace KOVA
