/*
 * kova_sim_control.h -- scripting and read-back interface of the simulated glove library.
 *
 * These functions are exported by libKovaGlove.so beside the glove library's own entry
 * points (kova_glove.h). A test that links the library and a loader that opens
 * "libKovaGlove.so" by name reach the same, single simulator instance.
 *
 * Model: one dongle with two gloves. kovaDongleStart starts the device thread; while the
 * dongle is attached and started it is available, the connected gloves produce frames at the
 * frame rate, status and sensor values drift, and queued glove-state and dongle-state events
 * are delivered to the registered callbacks on the device thread.
 *
 * Time: the simulator keeps its own clock in seconds. By default it follows the machine's
 * steady clock and the device thread does the work that falls due (frames, drift, automatic
 * events, calibration progress). With the manual clock on, that work happens only inside
 * kovaSim_AdvanceTime, on the caller's thread, so a test gets exactly the same result on every
 * machine. Callbacks are always delivered on the device thread; kovaSim_FlushEvents waits for
 * them.
 *
 * Frames: GloveBVHData.timeStamp.timeStamp of a generated frame is the steady clock
 * (std::chrono::steady_clock, seconds) at its creation, timeStamp.latency the simulator time
 * (kovaSim_Now) the frame stands for; frameIndex counts per hand from 1. A frame carries positions
 * (bWithDisp 1) once an optical pose has been pushed for its hand and the "WithoutTracker"
 * support flag is not set. Rotation triples (a, b, c) are such that (b, -a, -c) are the
 * scene's Euler angles of each bone (degrees, Ry * Rx * Rz): finger bones relative to their
 * parent, x the bend towards the palm, y the sideways turn, z the roll about the bone (the
 * thumb's opposition); the Hand bone the wrist orientation less a half turn about Y (hand models
 * add the half turn back); positions are in scene axes (the pushed position with z negated),
 * metres.
 *
 * Hand pose: every joint angle of a hand (KovaSimHandPose), set whole, scripted over time, or
 * through one curl per finger, which bends the finger's joints by fixed shares (a full curl:
 * root 70, middle 95, end 65 degrees, the in-palm bone 5; the thumb 20, 40, 50). Named hand
 * shapes give ready poses for the simulated hand model.
 *
 * Every function is thread-safe. kovaSim_Reset must not be called from inside a callback.
 */
#ifndef KOVA_SIM_CONTROL_H
#define KOVA_SIM_CONTROL_H

#include <stdint.h>

#include "kova_glove.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Finger indices of the pose model. */
#define KOVA_SIM_THUMB 0
#define KOVA_SIM_INDEX 1
#define KOVA_SIM_MIDDLE 2
#define KOVA_SIM_RING 3
#define KOVA_SIM_PINKY 4
#define KOVA_SIM_FINGERS 5

/* One key of a scripted finger motion: at `time` seconds from the script's start the curls
 * (0 open .. 1 fully bent) are `curl`; between keys they are interpolated linearly. */
typedef struct KovaSimFingerKey {
  double time;
  float curl[KOVA_SIM_FINGERS];
} KovaSimFingerKey;

/* One finger's joint angles, degrees. Long fingers: bend[0] the knuckle, bend[1] the middle
 * joint, bend[2] the end joint; the thumb: bend[0] its root lifting it off the palm's plane
 * towards the front of the palm (palmar abduction, what a thumb curl bends), bend[1] its
 * knuckle, bend[2] its end joint. Positive bends towards the palm. `spread` turns the finger
 * sideways at its root, positive away from the middle finger (the middle finger: towards the
 * thumb); for the thumb it is its abduction in the palm's plane away from the index finger,
 * counted from the resting 35 degrees. */
typedef struct KovaSimFingerPose {
  float bend[3];
  float spread;
} KovaSimFingerPose;

/* A whole hand. The same values on either hand give mirrored poses. Ranges (an adult hand;
 * values outside are clamped): knuckle -30..90, middle joint 0..110, end joint -10..90, spread
 * -20..20, in-palm bone 0..20; thumb root -20..60, thumb spread -35..25, thumb opposition
 * -20..90, thumb knuckle -10..60, thumb end joint -20..80. */
typedef struct KovaSimHandPose {
  KovaSimFingerPose finger[KOVA_SIM_FINGERS]; /* KOVA_SIM_THUMB .. KOVA_SIM_PINKY */
  float thumbOpposition; /* roll of the thumb's root about its own length, positive turning the
                            pad towards the finger pads */
  float palmArch[4];     /* bend of the in-palm bones of index, middle, ring and little finger */
} KovaSimHandPose;

/* One key of a scripted hand motion: at `time` seconds from the script's start the hand is in
 * `pose`; between keys every angle is interpolated linearly. */
typedef struct KovaSimPoseKey {
  double time;
  KovaSimHandPose pose;
} KovaSimPoseKey;

/* Named hand shapes (kovaSim_GetHandShape), made for the hand model the system builds. */
#define KOVA_SIM_SHAPE_FLAT 0         /* "flat": open hand, fingers straight and a little apart */
#define KOVA_SIM_SHAPE_RELAXED 1      /* "relaxed": fingers loosely bent, as a hand at rest */
#define KOVA_SIM_SHAPE_FIST 2         /* "fist": fingers rolled into the palm, thumb over them */
#define KOVA_SIM_SHAPE_INDEX_POINT 3  /* "index_point": index straight, the others a fist */
#define KOVA_SIM_SHAPE_PINCH 4        /* "pinch": thumb and index tips meeting */
#define KOVA_SIM_SHAPE_PINCH_OBJECT 5 /* "pinch_object": the pinch opened to hold an object */
#define KOVA_SIM_SHAPE_MIDDLE_PINCH 6 /* "middle_pinch": thumb and middle tips meeting */
#define KOVA_SIM_SHAPE_OK 7           /* "ok": index tip on the thumb's end, the others straight */
#define KOVA_SIM_SHAPE_CARRY 8 /* "carry": flat, fingers together, to carry on an upturned palm */
#define KOVA_SIM_SHAPES 9

/* Object widths the opened pinch spans: the thumb and index tips that far apart (metres). */
#define KOVA_SIM_PINCH_WIDTH_MIN 0.01f
#define KOVA_SIM_PINCH_WIDTH_MAX 0.08f

/* One setOptiSensorBindState call. */
typedef struct KovaSimBinding {
  GloveMod hand;
  OpticalSensorType sensorType;
  char trackerIdentity[256]; /* cut to 255 bytes */
} KovaSimBinding;

/* One pushOpticalSensorData / pushOpticalSensorDataWithHandType call. */
typedef struct KovaSimOpticalSample {
  int32_t withHandType; /* 1: pushOpticalSensorDataWithHandType */
  GloveMod hand;        /* given, or resolved from the identity's binding (GM_Unknown) */
  OpticalSensorType type;
  char sensorIdentity[64]; /* empty for the hand-type variant; cut to 63 bytes */
  float pos[3];
  float quat[4]; /* as pushed */
} KovaSimOpticalSample;

#define KOVA_SIM_VIB_FREE 0  /* queuedFreeVibratorVibration */
#define KOVA_SIM_VIB_LEFT 1  /* enableLeftGloveVibrator */
#define KOVA_SIM_VIB_RIGHT 2 /* enableRightGloveVibrator */
#define KOVA_SIM_VIB_BOTH 3  /* enableGlovesVibrator */

typedef struct KovaSimVibration {
  int32_t kind;         /* KOVA_SIM_VIB_* */
  VibrationParam param; /* KOVA_SIM_VIB_FREE only */
  int32_t leftTimeSpan; /* timed kinds */
  int32_t rightTimeSpan;
  int32_t freeSupportEnabled; /* free vibrator support was on when the request came */
} KovaSimVibration;

typedef struct KovaSimFileOp {
  int32_t save; /* 1 save, 0 load */
  int32_t ok;   /* the entry point's result */
  char path[1024];
} KovaSimFileOp;

/* Configuration the system has sent, as the simulator holds it now. */
typedef struct KovaSimSettings {
  int32_t running;         /* the device thread runs (kovaDongleStart without stop) */
  int32_t dongleAttached;  /* kovaSim_RemoveDongle / kovaSim_ReturnDongle */
  int32_t startCount;      /* kovaDongleStart calls that started the device */
  int32_t stopCount;       /* kovaDongleStop calls that stopped it */
  WorkingHand workingHand; /* forceWorkingHand, WH_Auto at first */
  uint32_t reducedOutputDataFreq;
  int32_t fingerAdbFixed;
  int32_t freeVibratorSupport;
  float handThickness;
  float leftWristOffset[3];
  float rightWristOffset[3];
  float bvhToOpt[KOVA_BVH_TO_OPT_FLOATS];
  int32_t radioFrequency;
  uint32_t calibratedPoses; /* bit (1 << CalibrationPose) per pose that reached 100 */
  int32_t preparedCalibration;
} KovaSimSettings;

/* ---- Lifecycle ---- */
KOVA_GLOVE_API void kovaSim_Reset(void); /* stop the device, forget everything, defaults */
KOVA_GLOVE_API void kovaSim_GetSettings(KovaSimSettings* out);

/* ---- Clock ---- */
KOVA_GLOVE_API void kovaSim_SetManualClock(int32_t manual);
KOVA_GLOVE_API void kovaSim_AdvanceTime(double seconds); /* manual clock only */
KOVA_GLOVE_API double kovaSim_Now(void);                 /* simulator clock, seconds */

/* ---- Frames ---- */
/* Queue an exact record, delivered by readBVHData byte for byte (set bUpdate 1 yourself)
 * before any generated frame, whatever the dongle state. Returns 0 when null or full (4096). */
KOVA_GLOVE_API int32_t kovaSim_QueueFrame(const GloveBVHData* frame);
KOVA_GLOVE_API void kovaSim_SetAutoFrames(int32_t enabled);       /* on after reset */
KOVA_GLOVE_API void kovaSim_SetFrameRate(double framesPerSecond); /* per hand; 120 after reset */
/* Generate `count` frames per connected hand now from the pose model (dongle available);
 * returns how many frames were made. Works with automatic frames off. */
KOVA_GLOVE_API uint32_t kovaSim_GenerateFrames(uint32_t count);
KOVA_GLOVE_API uint32_t kovaSim_PendingFrames(void); /* queued plus generated, not yet read */
KOVA_GLOVE_API uint64_t kovaSim_FramesGenerated(void);
KOVA_GLOVE_API uint64_t kovaSim_FramesDropped(void); /* generated frames lost to a full backlog */

/* ---- Pose model ---- */
KOVA_GLOVE_API void kovaSim_SetFingerCurl(GloveMod hand, int32_t finger, float curl);
/* Scripted motion from now; count 0 ends the script (curls stay at their last values). */
KOVA_GLOVE_API void kovaSim_SetFingerScript(GloveMod hand, const KovaSimFingerKey* keys,
                                            uint32_t count, int32_t loop);
/* At sim time now; after a whole pose, the curl that bends the finger as much in sum. */
KOVA_GLOVE_API float kovaSim_GetFingerCurl(GloveMod hand, int32_t finger);
/* The whole hand from now; ends a running script. Returns 0 (nothing changes) for another hand,
 * null or an angle that is not a number. */
KOVA_GLOVE_API int32_t kovaSim_SetHandPose(GloveMod hand, const KovaSimHandPose* pose);
/* Scripted hand motion from now, like the finger script; it and the finger script replace each
 * other, and a curl set by hand ends it. Count 0 ends the script (the hand stays where it is).
 * Returns 0 (nothing changes) for another hand, null keys, key times that are not finite and
 * ascending, or an angle that is not a number. */
KOVA_GLOVE_API int32_t kovaSim_SetHandPoseScript(GloveMod hand, const KovaSimPoseKey* keys,
                                                 uint32_t count, int32_t loop);
/* The hand's joint angles at sim time now; 0 for another hand or null. */
KOVA_GLOVE_API int32_t kovaSim_GetHandPose(GloveMod hand, KovaSimHandPose* out);
/* The pose of a named shape. `objectWidth` (metres, KOVA_SIM_PINCH_WIDTH_MIN..MAX) is read by
 * KOVA_SIM_SHAPE_PINCH_OBJECT only. Returns 0 for an unknown shape, a width out of range or
 * null. */
KOVA_GLOVE_API int32_t kovaSim_GetHandShape(int32_t shape, float objectWidth, KovaSimHandPose* out);
/* The shape's name ("flat", "pinch_object", ...), or NULL for an unknown shape. */
KOVA_GLOVE_API const char* kovaSim_HandShapeName(int32_t shape);
/* The shape with this name, or -1. */
KOVA_GLOVE_API int32_t kovaSim_HandShapeFromName(const char* name);
/* out = a + (b - a) * t for every angle (t 0..1, clamped); out may be a or b. */
KOVA_GLOVE_API void kovaSim_BlendHandPoses(const KovaSimHandPose* a, const KovaSimHandPose* b,
                                           float t, KovaSimHandPose* out);
/* Wrist orientation (scene Euler degrees) used while no optical pose drives the hand. */
KOVA_GLOVE_API void kovaSim_SetWristEuler(GloveMod hand, float x, float y, float z);

/* ---- Device status and sensor modules ---- */
KOVA_GLOVE_API void kovaSim_SetDeviceStatus(int32_t code); /* any value, also out of range */
KOVA_GLOVE_API void kovaSim_ClearDeviceStatus(void);       /* back to the derived status */
KOVA_GLOVE_API void kovaSim_SetGloveConnected(GloveMod hand, int32_t connected);
/* index 0..15; returns 0 for another index or null. */
KOVA_GLOVE_API int32_t kovaSim_SetSensorModule(uint32_t index, const SensorModuleStatus* value);
KOVA_GLOVE_API int32_t kovaSim_GetSensorModule(uint32_t index, SensorModuleStatus* out);
/* Once a second of simulator time while the dongle is available: battery drain (a full charge
 * lasts five hours; GE_NormalPower below 50 %, GE_LowPower below 20 %), signal and magnetic
 * wander, and now and then a magnetic disturbance of 20 to 40 s per glove (GE_Magneticed, then
 * GE_NotMagneticed; the first one two minutes or more after the reset). On after reset; tests
 * that want a quiet glove turn it off. */
KOVA_GLOVE_API void kovaSim_SetStatusDrift(int32_t enabled);

/* ---- Callback events (delivered on the device thread, in order) ---- */
KOVA_GLOVE_API void kovaSim_RaiseGloveEvent(GloveMod hand, GloveEvent event);
KOVA_GLOVE_API void kovaSim_RaiseDongleEvent(DongleEvent event);
/* Automatic glove events at this rate (0 off): power and radio events, alternating gloves. */
KOVA_GLOVE_API void kovaSim_SetAutoEventRate(double eventsPerSecond);
/* Wait until every queued event has been delivered; 1 when done, 0 on timeout or when the
 * device thread is not running. */
KOVA_GLOVE_API int32_t kovaSim_FlushEvents(uint32_t timeoutMs);
KOVA_GLOVE_API uint64_t kovaSim_EventsDelivered(void);

/* ---- Dongle ---- */
KOVA_GLOVE_API void kovaSim_RemoveDongle(void); /* unavailable, modules cleared, DE_Removed */
KOVA_GLOVE_API void kovaSim_ReturnDongle(void); /* available again, DE_Insert */

/* ---- Calibration ---- */
KOVA_GLOVE_API void kovaSim_SetCalibrationSeconds(double secondsTo100); /* 3 after reset */
KOVA_GLOVE_API void kovaSim_StickCalibrationPercent(int32_t percent);   /* -1 releases */

/* ---- Failures ---- */
/* While failing, the entry point records its call, changes nothing and returns its failure
 * value (0, false, NULL; records left as the caller gave them). Returns 0 for an unknown name. */
KOVA_GLOVE_API int32_t kovaSim_FailEntryPoint(const char* entryPoint, int32_t fail);

/* ---- Call log ----
 * Every entry point call in order, as name plus a short text of its arguments, in a ring of
 * the newest 100000. The polling calls readBVHData, isDongleAvailable, readDeviceStatus,
 * readSensorModulesOfDeviceStatus and getCalibratingPercent are only counted. */
KOVA_GLOVE_API uint32_t kovaSim_CallLogSize(void);
KOVA_GLOVE_API uint64_t kovaSim_CallLogTotal(void); /* entries ever logged since the clear */
/* Entry `index` (0 oldest kept); returns 0 when out of range. Texts are NUL-terminated, cut. */
KOVA_GLOVE_API int32_t kovaSim_CallLogEntry(uint32_t index, char* name, uint32_t nameLen,
                                            char* args, uint32_t argsLen);
KOVA_GLOVE_API void kovaSim_ClearCallLog(void); /* also the counts */
KOVA_GLOVE_API uint64_t kovaSim_CallCount(const char* entryPoint);

/* ---- Structured read-backs (each keeps its newest 4096 entries; index 0 oldest kept) ---- */
KOVA_GLOVE_API uint32_t kovaSim_BindingCount(void);
KOVA_GLOVE_API int32_t kovaSim_GetBinding(uint32_t index, KovaSimBinding* out);
KOVA_GLOVE_API uint32_t kovaSim_OpticalSampleCount(void);
KOVA_GLOVE_API uint64_t kovaSim_OpticalSampleTotal(void);
KOVA_GLOVE_API int32_t kovaSim_GetOpticalSample(uint32_t index, KovaSimOpticalSample* out);
KOVA_GLOVE_API uint32_t kovaSim_VibrationCount(void);
KOVA_GLOVE_API int32_t kovaSim_GetVibration(uint32_t index, KovaSimVibration* out);
KOVA_GLOVE_API uint32_t kovaSim_CalibrationFileOpCount(void);
KOVA_GLOVE_API int32_t kovaSim_GetCalibrationFileOp(uint32_t index, KovaSimFileOp* out);
KOVA_GLOVE_API int32_t kovaSim_TestSupportFlag(const char* flag);
/* The support flags, comma-separated in the order they were added; returns the full length. */
KOVA_GLOVE_API uint32_t kovaSim_GetSupportFlags(char* buffer, uint32_t bufferLen);
/* What getWristPositionInTrackerFrame will report from now on. */
KOVA_GLOVE_API void kovaSim_SetWristOffsets(const float* left3, const float* right3);

#ifdef __cplusplus
} /* extern "C" */

#include <string>
#include <vector>

namespace kova_sim {

/* The call log as "name(args)" texts, oldest first. */
inline std::vector<std::string> CallLog() {
  std::vector<std::string> out;
  const uint32_t n = kovaSim_CallLogSize();
  out.reserve(n);
  char name[64];
  char args[256];
  for (uint32_t i = 0; i < n; ++i) {
    if (kovaSim_CallLogEntry(i, name, sizeof name, args, sizeof args) != 0) {
      out.push_back(std::string(name) + "(" + args + ")");
    }
  }
  return out;
}

/* The entry point names of the call log, oldest first. */
inline std::vector<std::string> CallNames() {
  std::vector<std::string> out;
  const uint32_t n = kovaSim_CallLogSize();
  char name[64];
  for (uint32_t i = 0; i < n; ++i) {
    if (kovaSim_CallLogEntry(i, name, sizeof name, nullptr, 0) != 0) out.emplace_back(name);
  }
  return out;
}

/* A frame record as a test queues it: bUpdate 1, every value of `data` set to `fill`. */
inline GloveBVHData MakeFrame(GloveMod glove, int32_t withDisp, int32_t frameIndex,
                              float fill = 0.0f) {
  GloveBVHData f{};
  f.glove = glove;
  f.bUpdate = 1;
  f.bWithDisp = withDisp;
  f.frameIndex = frameIndex;
  f.dataCount = withDisp != 0 ? 6 * KOVA_GLOVE_BONE_COUNT : 3 + 3 * KOVA_GLOVE_BONE_COUNT;
  for (float& v : f.data) v = fill;
  return f;
}

}  // namespace kova_sim
#endif

#endif /* KOVA_SIM_CONTROL_H */
