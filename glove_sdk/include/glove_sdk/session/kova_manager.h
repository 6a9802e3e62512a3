// A second, simpler glove session front: a static class with one receive thread and direct
// library calls from the caller's thread. The application uses it for vibration; it must not run
// a session while KOVA_Manager_Thread does, since both start and stop the same dongle.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/transform.h"
#include "glove_sdk/frames/kova_source.h"
#include "glove_sdk/status/kova_glove_status.h"
#include "glove_sdk/status/kova_magnetic_status.h"
#include "kova_glove.h"

namespace KOVA {

class KOVA_Manager {
 public:
  KOVA_Manager() = delete;

  // ---- Static state ----
  static inline bool modifyThreadSave = true;  // declared with the class; nothing reads it
  // Wrist offsets in the tracker frame: scene axes, and library axes as sent at connect (the
  // third component differs in sign). Engine thread.
  static inline glm::vec3 leftOffset{-0.025f, 0.063f, -0.04f};
  static inline glm::vec3 rightOffset{0.04f, -0.052f, -0.04f};
  static inline std::array<float, 3> leftTrackerInitOffset{-0.025f, 0.063f, 0.04f};
  static inline std::array<float, 3> rightTrackerInitOffset{0.04f, -0.052f, 0.04f};
  static inline bool m_GloveStateCallBackRegistered = false;  // the dongle callback is set

  // Glove status and magnetic status of this front; written by the library's callback thread.
  static KOVA_GloveStatus& m_KOVAStatus();
  static KOVA_MagneticStatus& magneticStatus();
  // Tracking data source of this front; never filled by it.
  static KOVA_Source& m_KOVASource();

  // ---- Session ----
  // Opens the session (serialized; a second call while connected does nothing): registers the
  // glove callback, starts the dongle, starts the receive thread, sends the default wrist
  // offsets and both tracker bindings. Library errors propagate to the caller.
  static void Connect();
  // Closes the session when one is open: stops the receive thread, releases the warning timers
  // and stops the dongle. Meant for the thread that connected.
  static void DisConnect();
  static bool IsConnected() { return isConnected.load(); }

  // ---- Wrist offsets (engine thread) ----
  static glm::vec3 LeftOffset();   // refreshed from the library first
  static glm::vec3 RightOffset();  // refreshed from the library first
  static void SetLeftWristPositionOffset();
  static void SetRightWristPositionOffset();
  static glm::vec3 GetLeftWristPositionOffset();
  static glm::vec3 GetRightWristPositionOffset();
  static void SetDefaultHandOffset();

  // ---- Bindings, calibration ----
  // Both tracker bindings, straight to the library on the caller's thread; returns true.
  static bool SetBindTrackedObjectInfo();
  static bool LoadBindTrackedObjectsInfo();  // reads nothing; false
  static bool LoadCalibrationData();         // loads nothing; true

  static KOVA_GloveStatus& GetGloveStatus() { return m_KOVAStatus(); }
  static KOVA_Source& GetKOVASource() { return m_KOVASource(); }
  static int BindBones(engine::Transform* root, std::span<engine::Ref<engine::Transform>> bones,
                       std::string_view prefix, Hand handType);
  static bool IsDongleAvailable();

  // ---- Vibration, at once, connected or not ----
  static void EnableLeftVibration(int time);
  static void EnableRightVibration(int time);
  static void EnableBothGlovesVibration(int leftTime, int rightTime);
  // The vibration requests made through this front for the hand's glove, counted on entry of
  // the calls above (a request for both gloves counts for each), so that a tool can tell when
  // one was made. Any thread.
  static uint64_t VibrationRequests(Hand hand);

  static OpticalSensorType DeviceTypeToSensorType(OPTDeviceType type);

  // Counts the magnetic warning down by the frame time (seconds); for the application to call
  // every frame while this front runs a session.
  static void Update(float frameTime);

  // ---- Library callbacks ----
  static void RegisterGloveStateChangedCallback();
  static void RegisterDongleStateChangedCallback();  // once
  static void RegisterGloveStatusCallback() {}
  static void ReleaseGloveStatusCallBack();
  // Library thread: the magnetic status, then the glove status.
  static void OnGloveStateChanged(void* cutomObject, GloveMod gloveMod, GloveEvent gloveEvent);
  // Library thread: on removal both gloves' magnetic state becomes Good.
  static void OnDongleStateChanged(void* customObject, void* hid, DongleEvent action);

  // ---- Receive thread ----
  // Ends a running receive thread first, then starts a new one draining the library's frames.
  static void StartDataStreaming();
  // Asks the receive thread to end and waits for it.
  static void StopDataStreaming();
  // The receive thread's loop: read a frame, sleep 1 ms, until asked to end. A library error
  // ends the loop with an error log line.
  static void DoReceive();
  static bool IsReceiving() { return recvThread.thread.joinable(); }

  // Tests: closes any session and puts every static value back to its initial state.
  static void ResetForTests();

 private:
  static inline std::atomic<bool> isConnected{false};  // written under connectLock or by
                                                       // DisConnect; read anywhere
  static inline std::atomic<bool> exitFlag{false};     // set by the caller, read by the thread
  // The receive thread, caller's thread only. Ending the process with streaming still on stops
  // the thread instead of aborting on a joinable thread.
  struct ReceiveThread {
    std::thread thread;
    ~ReceiveThread() {
      if (thread.joinable()) {
        exitFlag.store(true);
        thread.join();
      }
    }
  };
  static inline ReceiveThread recvThread;
  static inline GloveBVHData m_GloveData{};  // the receive thread's buffer
  static inline std::mutex connectLock;      // serializes Connect
  static inline std::atomic<uint64_t> leftVibrationRequests{0};
  static inline std::atomic<uint64_t> rightVibrationRequests{0};
};

}  // namespace KOVA
