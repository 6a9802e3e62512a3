/*
 * kova_replay_control.h -- control functions of the replay library libKovaGloveReplay.so,
 * exported beside the glove interface's entry points (kova_glove.h).
 *
 * The library answers every entry point from a recording: a call made in engine frame N gets
 * the answer the recorded library gave in frame N (a second call in the same frame repeats the
 * last answer), glove frames come out in their recorded order once their frame is reached,
 * and the recorded callbacks are delivered, on a thread of the library's own, at the start of
 * the frame after the one they came in. A call the recording does not have gets the failure the
 * interface documents (no frame, no dongle, 0, false, NULL) and is counted.
 */
#ifndef KOVA_REPLAY_CONTROL_H
#define KOVA_REPLAY_CONTROL_H

#include <stdint.h>

#include "kova_glove.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the recording at `path`; 1 when done, 0 with the reason in `error` (cut to errorLen). */
KOVA_GLOVE_API int32_t kovaReplay_Open(const char* path, char* error, uint32_t errorLen);
/* The engine frame now beginning (1 for the first); delivers the callbacks now due and waits
 * until they have run. */
KOVA_GLOVE_API void kovaReplay_BeginFrame(int64_t frame);
/* From now on every finger joint's bend in the frames handed out is off its recorded value by
 * up to `degrees`: two sines per joint (4 to 10 Hz at the gloves' 120 frames a second), each
 * of half of it, frequencies and phases drawn from `seed`. 0 degrees: the frames as recorded. */
KOVA_GLOVE_API void kovaReplay_SetFingerNoise(float degrees, uint32_t seed);
/* Calls answered with the interface's failure because the recording lacks them. */
KOVA_GLOVE_API uint64_t kovaReplay_Unanswered(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KOVA_REPLAY_CONTROL_H */
