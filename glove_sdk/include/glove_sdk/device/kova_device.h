// The only code that calls the native glove library. Entry points are bound by name at run
// time, each on its first use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "kova_glove.h"

namespace KOVA {

// Raised when the glove library or one of its entry points cannot be bound. The message
// names the library file, the entry point (when one was asked for) and the loader's reason.
class KOVA_LibraryError : public std::runtime_error {
 public:
  KOVA_LibraryError(std::string file, std::string symbol, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& symbol() const { return symbol_; }  // empty: the library itself
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string symbol_;
  std::string reason_;
};

// Static facade of the glove library. Holds no state but the bound entry points. Binding is
// idempotent and thread-safe: the engine thread and the session worker may bind the same entry
// point at the same moment. Every call may raise KOVA_LibraryError; nothing here catches it.
class KOVA_Device {
 public:
  // Module name every entry point is bound from.
  static constexpr const char* ReaderImportor = "libKovaGlove";
  // Environment variable naming another library file (a real driver) to load instead.
  static constexpr const char* kLibraryVariable = "KOVA_GLOVE_LIBRARY";

  // The file that is (or will be) loaded: $KOVA_GLOVE_LIBRARY, else "libKovaGlove.so" (found
  // by the loader's search, else beside the program).
  static std::string LibraryFileName();
  // The loaded library, loading it first if need be, for functions a library exports beyond
  // the glove interface (the simulator's control functions). Throws KOVA_LibraryError.
  static void* NativeLibraryHandle();
  // Loads the library and binds every entry point now; the names of those it lacks, in the
  // header's order (empty: it is a complete glove library). Throws KOVA_LibraryError when the
  // library itself cannot be loaded.
  static std::vector<std::string> MissingEntryPoints();
  static const size_t kEntryPointCount;  // the entry points a glove library has
  // Forgets the loaded library and every bound entry point, so the next call loads again
  // (and reads $KOVA_GLOVE_LIBRARY again). For tests; safe while other threads call in, which
  // then bind again from the newly named file.
  static void ResetBindingsForTests();
  // A layer between the session and the library (a recording): told each entry point's name
  // and the library's function as it is bound, it returns the function the session calls
  // instead. Null: the library's own. Setting it forgets the bound entry points, so it applies
  // to every call from then on; set it before the session starts.
  using EntryPointWrapper = void* (*)(const char* name, void* libraryFunction);
  static void SetEntryPointWrapper(EntryPointWrapper wrapper);

  // ---- Entry points called directly ----
  static void setDongleStateChangedHandle(void* userData, DongleStateChangedCallback2 handle);
  static void setGloveStateChangedHandle(void* userData, GloveStateChangedCallback2 handle);
  static void setBPoseCalibrationResultHandle(void* userData,
                                              BPoseCalibrationResultCallback handle);
  static void restartCapture();
  static void enableFingerAdbFixed(bool enable);
  static void queuedFreeVibratorVibration(const VibrationParam& vibrationParam);

  // ---- Wrappers ----
  static void ReConnect();
  // Logs "StartKOVADongle" and starts the dongle with the application's handle.
  static void StartKOVADongle();
  static bool IsDongleAvailable();
  // Copy of the library's serial number string (released with free), or none.
  static std::optional<std::string> GetDongleSerialNumber();
  static void StopKOVADongle();
  static void SetReducedOutputDataFreq(int reduceCount);
  static void EnableFingerAdbFixed(bool enable);
  static void SetHandThickness(float handThickness);
  static float GetHandThickness();
  // Both offsets are float[3]; a shorter array is refused with an error line.
  static void SetWristPositionInTrackerFrame(std::span<const float> leftTrackerOffset,
                                             std::span<const float> rightTrackerOffset);
  // Fills up to three floats of each array with what the library reports.
  static void GetWristPositionInTrackerFrame(std::span<float> leftTrackerOffset,
                                             std::span<float> rightTrackerOffset);
  // float[4]; a shorter array is refused with an error line.
  static void SetBvhToOpt(std::span<const float> in_q_bvh_to_opt);
  static void GetBvhToOpt(std::span<float> out_q_bvh_to_opt);
  static void SetOptiSensorBindState(GloveMod mod, const std::string& trackerID,
                                     OpticalSensorType sensorType);
  // The tracker identity bound to the glove (at most 63 bytes), or none.
  static std::optional<std::string> GetOptiSensorBindState(GloveMod hand,
                                                           OpticalSensorType& sensorType);
  // A zeroed record of its own filled by the library; the argument is neither read nor
  // written and the library's result is dropped.
  static DongleFirmwareVersion GetDongleFirmwareVersion(DongleFirmwareVersion& ignored);
  static void GetGloveFirmwareVersion(GloveFirmwareVersion& left, GloveFirmwareVersion& right);
  static void GetLeftGlovePowerLevel(int& left, int& right);
  static int GetCurrentRadioFrequency();
  static DongleRunningMode GetDongleRunningMode();
  static void EnableLeftGloveVibration(int timeSpan);
  static void EnableRightGloveVibration(int timeSpan);
  static void EnableGlovesVibration(int leftTimeSpan, int rightTimeSpan);
  // Copies the library's table into the array (at most its length); returns the library's
  // result.
  static int GetDongleRadioFrequencyTable(std::span<int32_t> freqTabArray);
  static bool SetDongleRadioFrequency(int freq, bool save);
  // fpos is float[3], frot float[4]; shorter arrays are refused with an error line.
  static void PushOpticalSensorData(const std::string& sensorIdentity, OpticalSensorType type,
                                    std::span<const float> fpos, std::span<const float> frot);
  static void PushOpticalSensorDataWithHandType(GloveMod handType, OpticalSensorType type,
                                                std::span<const float> fpos,
                                                std::span<const float> frot);
  // The library receives a zeroed record; what it writes replaces the caller's record.
  static void ReadBVHData(GloveBVHData& dataBuff);
  // DV_Unknown unless the library writes a status.
  static KOVAGloveStatus ReadDeviceStatus();
  static void PrepareCalibration();
  static void StartCalibration(CalibrationPose pose);
  // The percent field of the library's answer.
  static int GetCalibratingPercent(CalibrationPose pose);
  static bool LoadCalibrationData(const std::string& fileName);
  static bool SaveCalibrationData(const std::string& fileName);
  static void AppendSupportFlags(const std::string& support);
  static void RemoveSupportFlags(const std::string& support);
  static bool TestSupportFlags(const std::string& support);
  // The record goes in and comes back whole.
  static int ReadSensorStatus(SensorModulesOfDeviceStatus& status);
  static void ForceWorkingHand(WorkingHand workingHand);
  static void EnableFreeVibratorSupport();
  static void DisableFreeVibratorSupport();
  static bool IsFreeVibratorSupportEnabled();
  static void QueuedFreeVibratorVibration(const VibrationParam& vibrationParam);

  // A zeroed sensor module record with cbSize 260.
  static SensorModulesOfDeviceStatus CreateSensorModulesOfDeviceStatus();
};

}  // namespace KOVA
