/*
 * kova_glove.h -- the C interface of the native glove library "libKovaGlove".
 *
 * Valid C (C11) and C++. Boundary rules, binding on both sides:
 *  - every entry point has C linkage and the platform's C calling convention;
 *  - every enumeration is a signed 32-bit integer (in C a typedef of int32_t plus
 *    its named constants, in C++ an `enum class` over int32_t with the same values);
 *  - a boolean crosses as int32_t, nonzero meaning true (see kova_bool32);
 *  - strings are NUL-terminated UTF-8, owned by the caller for the duration of the call;
 *  - records use the packed layout below (4-byte alignment at most, so the doubles of
 *    TimeStamp may sit at 4-byte offsets), checked by static assertions;
 *  - the string returned by getDongleSN is allocated by the library with malloc and
 *    released by the caller with the C allocator's free();
 *  - the two state callbacks may be called on a thread of the library's own at any time
 *    after registration; the user data pointer given at registration is handed back first.
 *
 * For every entry point `name` there is a function pointer typedef `PFN_name`, so a
 * loader that binds entry points by name at run time can cast what it finds.
 */
#ifndef KOVA_GLOVE_H
#define KOVA_GLOVE_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define KOVA_GLOVE_API __attribute__((visibility("default")))
#else
#define KOVA_GLOVE_API
#endif

#ifdef __cplusplus
#define KOVA_ENUM(name) enum class name : int32_t
#define KOVA_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KOVA_ENUM(name) \
  typedef int32_t name; \
  enum name##_values
#define KOVA_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* A boolean as it crosses the boundary: 32 bits, nonzero is true. */
typedef int32_t kova_bool32;

/* Sizes fixed by the frame and status records. */
#define KOVA_GLOVE_BONE_COUNT 21      /* bones of one hand in a frame */
#define KOVA_GLOVE_DATA_FLOATS 160    /* floats in GloveBVHData.data */
#define KOVA_SENSOR_MODULE_COUNT 16   /* entries in SensorModulesOfDeviceStatus */
#define KOVA_BIND_IDENTITY_BUFFER 64  /* buffer the callers give getOptiSensorBindState */
#define KOVA_RADIO_FREQUENCY_TABLE 16 /* entries getDongleRadioFrequencyTable may write */
#define KOVA_BVH_TO_OPT_FLOATS 4      /* quaternion (x, y, z, w) of setBvhToOpt/getBvhToOpt */

/* ---- Enumerations crossing the boundary ---------------------------------------------- */

KOVA_ENUM(GloveMod){GM_Unknown = -1, GM_BothGloves = 0, GM_LeftGlove = 1, GM_RightGlove = 2,
                    GM_MaxNumb = 3};

KOVA_ENUM(CalibrationPose){GCP_Unknown = -1, GCP_TPose = 0, GCP_APose = 1, GCP_PPose = 2,
                           GCP_BPose = 3,    GCP_CPose = 4, GCP_VPose = 5, GCP_MaxNumb = 6};

KOVA_ENUM(DongleRunningMode){Running_In_Unknown = -1, Running_In_App = 0, Running_In_Boot = 1,
                             Running_MaxNumb = 2};

KOVA_ENUM(WorkingHand){WH_Unknown = -1, WH_Auto = 0, WH_SignleHand = 1, WH_DoubleHands = 2,
                       WH_MaxNumb = 3};

/* Device status as the library reports it. */
KOVA_ENUM(KOVAGloveStatus){DV_Unknown = -1,
                           DV_NoDongle = 0,
                           DV_NoGlove = 1,
                           DV_LeftGloveAvailable = 2,
                           DV_RightGloveAvailable = 3,
                           DV_BothGloveAvailable = 4,
                           DV_MaxNumb = 5};

KOVA_ENUM(OpticalSensorType){
    OST_Unknown = -1,         OST_HTC_VIVE_Tracker = 0,        OST_HTC_VIVE_Controller = 1,
    OST_Vonra_Rigid_Body = 2, OST_Microsoft_MR_Controller = 3, OST_MaxNumb = 4};

KOVA_ENUM(BPoseCalibrationErrors){
    BE_NotCalibrated = -1, BE_CalibratedOK = 0,      BE_NoImuData = 1,
    BE_NoOptiData = 2,     BE_WrongBPoseAction = 3,  BE_BindingFailed = 4,
    BE_MatchFailed = 5,    BE_OptiImuCalcFailed = 6, BE_MaxNumb = 7};

KOVA_ENUM(VibratingLevel){VL_High = 1, VL_Middle = 2, VL_Low = 3};

KOVA_ENUM(VibratorTag){VT_All = 0, VT_1 = 1, VT_2 = 2, VT_3 = 3, VT_4 = 4};

KOVA_ENUM(DongleEvent){DE_Insert = 0, DE_Removed = 1};

KOVA_ENUM(GloveEvent){
    GE_Unknown = -1,      GE_LowPower = 0,   GE_NormalPower = 1,           GE_FullPower = 2,
    GE_NotMagneticed = 3, GE_Magneticed = 4, GE_RadioFrequencyChanged = 5, GE_MaxNumb = 6};

/* ---- Records (packed to 4 bytes at most) --------------------------------------------- */

#pragma pack(push, 4)

typedef struct TimeStamp {
  double timeStamp; /* library time stamp, not interpreted by callers */
  double latency;   /* library latency, not interpreted by callers */
} TimeStamp;

/* One frame of one hand. With bWithDisp 1, bone i occupies data[6i..6i+5]: position (3)
 * then rotation triple (a, b, c). Otherwise data[0..2] precede the rotations and bone i's
 * triple is data[3+3i..5+3i]. Bones are in the order ForeArm (0) .. HandPinky3 (20). */
typedef struct GloveBVHData {
  GloveMod glove;      /* GM_LeftGlove or GM_RightGlove */
  TimeStamp timeStamp; /* library time */
  int32_t bUpdate;     /* 1 when the record holds a frame not delivered before */
  int32_t bWithDisp;   /* 1 when the frame carries a position for every bone */
  int32_t frameIndex;  /* library frame counter */
  int32_t dataCount;   /* number of floats of data in use */
  float data[KOVA_GLOVE_DATA_FLOATS];
} GloveBVHData;

typedef struct SensorModuleStatus {
  uint32_t magneticValue; /* magnetic disturbance value of the module */
  uint32_t energyValue;   /* battery charge, percent */
  uint32_t signalValue;   /* radio signal value */
  int32_t online;         /* 1 when the module is present */
} SensorModuleStatus;

/* Entries 0..5: right glove (hand, thumb, index, middle, ring, pinky); 6..11: left glove in
 * the same order; 12..15: vibrators 1..4. */
typedef struct SensorModulesOfDeviceStatus {
  uint32_t cbSize; /* 260 for a record made by its creator */
  SensorModuleStatus sensorModuleStatus[KOVA_SENSOR_MODULE_COUNT];
} SensorModulesOfDeviceStatus;

typedef struct CalibrationPercent {
  CalibrationPose pos;
  int32_t percent; /* 0..100; 100 means the pose is done */
} CalibrationPercent;

typedef struct Ver {
  int32_t major;
  int32_t minor;
  int32_t rev;
  int32_t build;
} Ver;

typedef struct DongleFirmwareVersion {
  Ver bootVer;
  Ver appVer;
} DongleFirmwareVersion;

typedef struct GloveFirmwareVersion {
  GloveMod gloveType;
  Ver bootVer;
  Ver appM0Ver;
  Ver appM4Ver;
} GloveFirmwareVersion;

typedef struct VibrationEffect {
  VibratingLevel vibratingLevel;
  uint32_t duration; /* library units */
  uint32_t times;    /* repetitions */
} VibrationEffect;

typedef struct VibrationParam {
  VibratorTag vibratorTag;
  VibrationEffect vibrationEffect;
} VibrationParam;

/* Identity of a dongle; no entry point takes it. */
typedef struct DongleInentity {
  uint8_t VID;
  uint8_t PID;
  char SerialNumber[260];
  char DevicePath[260];
} DongleInentity;

#pragma pack(pop)

KOVA_STATIC_ASSERT(sizeof(TimeStamp) == 16, "TimeStamp layout");
KOVA_STATIC_ASSERT(offsetof(TimeStamp, latency) == 8, "TimeStamp layout");
KOVA_STATIC_ASSERT(sizeof(GloveBVHData) == 676, "GloveBVHData layout");
KOVA_STATIC_ASSERT(offsetof(GloveBVHData, glove) == 0, "GloveBVHData layout");
KOVA_STATIC_ASSERT(offsetof(GloveBVHData, timeStamp) == 4, "GloveBVHData layout");
KOVA_STATIC_ASSERT(offsetof(GloveBVHData, bUpdate) == 20, "GloveBVHData layout");
KOVA_STATIC_ASSERT(offsetof(GloveBVHData, bWithDisp) == 24, "GloveBVHData layout");
KOVA_STATIC_ASSERT(offsetof(GloveBVHData, frameIndex) == 28, "GloveBVHData layout");
KOVA_STATIC_ASSERT(offsetof(GloveBVHData, dataCount) == 32, "GloveBVHData layout");
KOVA_STATIC_ASSERT(offsetof(GloveBVHData, data) == 36, "GloveBVHData layout");
KOVA_STATIC_ASSERT(sizeof(SensorModuleStatus) == 16, "SensorModuleStatus layout");
KOVA_STATIC_ASSERT(offsetof(SensorModuleStatus, energyValue) == 4, "SensorModuleStatus layout");
KOVA_STATIC_ASSERT(offsetof(SensorModuleStatus, signalValue) == 8, "SensorModuleStatus layout");
KOVA_STATIC_ASSERT(offsetof(SensorModuleStatus, online) == 12, "SensorModuleStatus layout");
KOVA_STATIC_ASSERT(sizeof(SensorModulesOfDeviceStatus) == 260, "SensorModules layout");
KOVA_STATIC_ASSERT(offsetof(SensorModulesOfDeviceStatus, sensorModuleStatus) == 4,
                   "SensorModules layout");
KOVA_STATIC_ASSERT(sizeof(CalibrationPercent) == 8, "CalibrationPercent layout");
KOVA_STATIC_ASSERT(offsetof(CalibrationPercent, percent) == 4, "CalibrationPercent layout");
KOVA_STATIC_ASSERT(sizeof(Ver) == 16, "Ver layout");
KOVA_STATIC_ASSERT(sizeof(DongleFirmwareVersion) == 32, "DongleFirmwareVersion layout");
KOVA_STATIC_ASSERT(offsetof(DongleFirmwareVersion, appVer) == 16, "DongleFirmwareVersion layout");
KOVA_STATIC_ASSERT(sizeof(GloveFirmwareVersion) == 52, "GloveFirmwareVersion layout");
KOVA_STATIC_ASSERT(offsetof(GloveFirmwareVersion, bootVer) == 4, "GloveFirmwareVersion layout");
KOVA_STATIC_ASSERT(offsetof(GloveFirmwareVersion, appM0Ver) == 20, "GloveFirmwareVersion layout");
KOVA_STATIC_ASSERT(offsetof(GloveFirmwareVersion, appM4Ver) == 36, "GloveFirmwareVersion layout");
KOVA_STATIC_ASSERT(sizeof(VibrationEffect) == 12, "VibrationEffect layout");
KOVA_STATIC_ASSERT(offsetof(VibrationEffect, duration) == 4, "VibrationEffect layout");
KOVA_STATIC_ASSERT(offsetof(VibrationEffect, times) == 8, "VibrationEffect layout");
KOVA_STATIC_ASSERT(sizeof(VibrationParam) == 16, "VibrationParam layout");
KOVA_STATIC_ASSERT(offsetof(VibrationParam, vibrationEffect) == 4, "VibrationParam layout");
KOVA_STATIC_ASSERT(sizeof(DongleInentity) == 522, "DongleInentity layout");
KOVA_STATIC_ASSERT(sizeof(GloveMod) == 4 && sizeof(KOVAGloveStatus) == 4, "32-bit enumerations");

/* ---- Callback types ------------------------------------------------------------------- */

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*DongleStateChangedCallback)(void* customObject, void* hid, DongleEvent action);
typedef void (*DongleStateChangedCallback2)(void* customObject, void* hid, DongleEvent action);
typedef void (*GloveStateChangedCallback)(void* cutomObject, GloveMod gloveMod,
                                          GloveEvent gloveEvent);
typedef void (*GloveStateChangedCallback2)(void* cutomObject, GloveMod gloveMod,
                                           GloveEvent gloveEvent);
typedef void (*BPoseCalibrationResultCallback)(void* cutomObject, BPoseCalibrationErrors result);

/* ---- Entry points --------------------------------------------------------------------- */

/* X(result, name, parameter list): every entry point, in one list, so the declarations, the
 * PFN_ typedefs and any table of names a loader or test keeps stay in step. */
#define KOVA_GLOVE_ENTRY_POINTS(X)                                                               \
  X(void, setDongleStateChangedHandle, (void* userData, DongleStateChangedCallback2 handle))     \
  X(void, setGloveStateChangedHandle, (void* userData, GloveStateChangedCallback2 handle))       \
  X(void, setBPoseCalibrationResultHandle,                                                       \
    (void* userData, BPoseCalibrationResultCallback handle))                                     \
  X(void, restartCapture, (void))                                                                \
  X(void, kovaDongleStart, (void* context))                                                      \
  X(kova_bool32, isDongleAvailable, (void))                                                      \
  X(char*, getDongleSN, (void)) /* malloc'ed; the caller free()s it; NULL without dongle */      \
  X(void, kovaDongleStop, (void))                                                                \
  X(void, setReducedOutputDataFreq, (uint32_t reduceCount))                                      \
  X(void, enableFingerAdbFixed, (kova_bool32 enable))                                            \
  X(void, setHandThickness, (float handThickness))                                               \
  X(float, getHandThickness, (void))                                                             \
  /* each offset is float[3] */                                                                  \
  X(void, setWristPositionInTrackerFrame,                                                        \
    (const float* leftTrackerOffset, const float* rightTrackerOffset))                           \
  X(void, getWristPositionInTrackerFrame, (float* leftTrackerOffset, float* rightTrackerOffset)) \
  /* float[KOVA_BVH_TO_OPT_FLOATS] */                                                            \
  X(void, setBvhToOpt, (const float* in_q_bvh_to_opt))                                           \
  X(void, getBvhToOpt, (float* out_q_bvh_to_opt))                                                \
  X(void, setOptiSensorBindState,                                                                \
    (GloveMod hand, const char* trackerIdentity, OpticalSensorType sensorType))                  \
  /* nonzero with the identity (NUL-terminated, cut to buffLen - 1) in buffer, or 0 */           \
  X(int32_t, getOptiSensorBindState,                                                             \
    (GloveMod hand, char* buffer, uint32_t buffLen, OpticalSensorType* sensorType))              \
  X(kova_bool32, getDongleFirmwareVersion, (DongleFirmwareVersion * dataBuffer))                 \
  X(kova_bool32, getGloveFirmwareVersion,                                                        \
    (GloveFirmwareVersion * left, GloveFirmwareVersion * right))                                 \
  X(kova_bool32, getGlovesPowerLevel, (int32_t * leftGlove, int32_t * rightGlove))               \
  X(int32_t, getCurrentRadioFrequency, (void))                                                   \
  X(DongleRunningMode, getDongleRunningMode, (void))                                             \
  X(void, enableLeftGloveVibrator, (int32_t timeSpan))                                           \
  X(void, enableRightGloveVibrator, (int32_t timeSpan))                                          \
  X(void, enableGlovesVibrator, (int32_t leftTimeSpan, int32_t rightTimeSpan))                   \
  /* writes at most KOVA_RADIO_FREQUENCY_TABLE entries; returns how many */                      \
  X(int32_t, getDongleRadioFrequencyTable, (int32_t * freqTab))                                  \
  X(kova_bool32, setDongleRadioFrequency, (int32_t freq, kova_bool32 save))                      \
  /* library axes (z mirrored): pos float[3] in metres, quat float[4] w first (w, x, y, z) */    \
  X(void, pushOpticalSensorData,                                                                 \
    (const char* sensorIdentity, OpticalSensorType type, const float* pos, const float* quat))   \
  X(void, pushOpticalSensorDataWithHandType,                                                     \
    (GloveMod handType, OpticalSensorType type, const float* pos, const float* quat))            \
  X(void, readBVHData, (GloveBVHData * gloveBVHDataBuffer))                                      \
  X(void, readDeviceStatus, (KOVAGloveStatus * deviceStatusBuffer))                              \
  X(void, calibrationPrepare, (void))                                                            \
  X(void, startCalibration, (CalibrationPose posture))                                           \
  X(CalibrationPercent, getCalibratingPercent, (CalibrationPose pose))                           \
  X(kova_bool32, loadCalibrationData, (const char* file_name))                                   \
  X(kova_bool32, saveCalibrationData, (const char* file_name))                                   \
  X(void, appendSupportFlags, (const char* support))                                             \
  X(void, removeSupportFlags, (const char* support))                                             \
  X(kova_bool32, testSupportFlags, (const char* support))                                        \
  /* fills cbSize and all 16 entries; nonzero while the dongle is available */                   \
  X(int32_t, readSensorModulesOfDeviceStatus,                                                    \
    (SensorModulesOfDeviceStatus * deviceSensorModuleStatus))                                    \
  X(void, forceWorkingHand, (WorkingHand workingHand))                                           \
  X(void, enableFreeVibratorSupport, (void))                                                     \
  X(void, disableFreeVibratorSupport, (void))                                                    \
  X(kova_bool32, isFreeVibratorSupportEnabled, (void))                                           \
  X(void, queuedFreeVibratorVibration, (const VibrationParam* vibrationParam))

#define KOVA_GLOVE_DECLARE_(result, name, params) \
  KOVA_GLOVE_API result name params;              \
  typedef result(*PFN_##name) params;
KOVA_GLOVE_ENTRY_POINTS(KOVA_GLOVE_DECLARE_)
#undef KOVA_GLOVE_DECLARE_

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- C++: the same types under the session's namespace, plus its own enumerations ------ */

#ifdef __cplusplus
namespace KOVA {
using ::BPoseCalibrationErrors;
using ::CalibrationPercent;
using ::CalibrationPose;
using ::DongleEvent;
using ::DongleFirmwareVersion;
using ::DongleInentity;
using ::DongleRunningMode;
using ::GloveBVHData;
using ::GloveEvent;
using ::GloveFirmwareVersion;
using ::GloveMod;
using ::KOVAGloveStatus;
using ::OpticalSensorType;
using ::SensorModulesOfDeviceStatus;
using ::SensorModuleStatus;
using ::TimeStamp;
using ::Ver;
using ::VibratingLevel;
using ::VibrationEffect;
using ::VibrationParam;
using ::VibratorTag;
using ::WorkingHand;

/* Device status as used inside the system; the codes of KOVAGloveStatus. */
enum class GloveStatus : int32_t {
  Unknown = -1,
  NoDongle = 0,
  NoGlove = 1,
  LeftGloveAvailable = 2,
  RightGloveAvailable = 3,
  BothGloveAvailable = 4
};

/* Tracked device kinds used by the application. */
enum class OPTDeviceType : int32_t {
  Unknown = -1,
  HTC_VIVE_Tracker = 0,
  HTC_VIVE_Controller = 1,
  Pico_Neo3_Controller = 2
};

enum class PowerLevel : int32_t { Unknown = -1, Full = 0, Good = 1, Normal = 2, Low = 3, None = 4 };

enum class MagneticStatus : int32_t { Unknown = -1, Good = 0, Fair = 1, Bad = 2, None = 3 };

enum class Hand : int32_t { LEFT = 0, RIGHT = 1 };

/* The 21 bones of one hand, in the order a frame carries them. */
enum class Bones : int32_t {
  ForeArm = 0,
  Hand = 1,
  HandThumb1 = 2,
  HandThumb2 = 3,
  HandThumb3 = 4,
  InHandIndex = 5,
  HandIndex1 = 6,
  HandIndex2 = 7,
  HandIndex3 = 8,
  InHandMiddle = 9,
  HandMiddle1 = 10,
  HandMiddle2 = 11,
  HandMiddle3 = 12,
  InHandRing = 13,
  HandRing1 = 14,
  HandRing2 = 15,
  HandRing3 = 16,
  InHandPinky = 17,
  HandPinky1 = 18,
  HandPinky2 = 19,
  HandPinky3 = 20,
  NumOfKOVABones = 21
};
static_assert(static_cast<int>(Bones::NumOfKOVABones) == KOVA_GLOVE_BONE_COUNT, "bone count");
}  // namespace KOVA
#endif

#endif /* KOVA_GLOVE_H */
