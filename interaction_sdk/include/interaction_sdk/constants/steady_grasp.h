// The steady-grasp setting of the interaction layer. Off (the default), the hands and items
// follow their rules exactly as written. On, a few of those rules are mended where a person's
// ordinary variation would flip a held object:
// - a two-finger pinch starts only after its test has held for kPinch2SettleSeconds, so a
//   hand whose thumb and index arrive before the middle finger gets the one-hand pinch (tried
//   first), instead of a two-finger pinch that either keeps the item or lets go of it a frame
//   later to the one-hand pinch; and it never starts with the tips farther apart than its own
//   release distance (it would let go on the next frame);
// - a lifted item is put to rest by touching a support only once it has been carried
//   kLiftClearance above where the lift took it from, and then only when it is set down on it
//   (its solid within kLiftSetDownHeight of the support's top), so neither the palm's tremor
//   just after the lift nor an end brushing a table's edge ends it;
// - a thrown item leaves with the held item's own velocity at the release: the slope at its
//   newest frame of a parabola fitted to its path, a sample a frame at the frame's own time,
//   over the last kThrowFitSeconds (the physics steps' records are 14 to 28 ms apart at frame
//   rates that do not divide the step, all counted as 20 ms), not the weighted average of its
//   last records (which lags behind a hand that speeds up into the release); and it falls with
//   the engine's whole gravity rather than 8.1/9.8 of it, so it lands where a ballistic throw
//   from the hand would;
// - a one-hand pinch lets go once the thumb tip has gone kPinchOpenWidening farther from both
//   other tips than it was within the last kPinchOpenSeconds, as a hand opening to throw does
//   in a few tens of ms, not only once two fingers have straightened past the release angle
//   (a slow opening got there a fifth of a second late); a grip easing open slower than that
//   keeps the item;
// - a pinched item does not sink into the support under it (the table pushes it up in the
//   fingers).
// - a finger ray off its button, onto no other button, for less than kRayButtonGraceSeconds
//   keeps the button and its fill, so a tremor over the button's edge does not restart it.
// - a fingertip that left a button pokes it again only once it has gone kPokeRearmMargin clear
//   of it, so a tremor lifting the pressing fingertip out and back is not a second poke.
// - an item let go of at under kPutDownSpeed (its path's mean over kPutDownDriftSeconds, not
//   the tremor's swing of the moment) within kPutDownHeight over a support is put down on it, as
//   one whose trigger touches it is, not thrown with the hand's last drift; and an item put down
//   rests where the hand held it over its last records (its mean), not where the wrist's tremor had
//   it in the frame the fingers let go.
// - a two-finger pinch lets go once its tips are kPinch2OpenWidening farther apart than they
//   were closed, not when they are farther apart than any item: a hand opening to throw let go
//   up to a fifth of a second into its opening, and one that took a large cube with its tips
//   near that width let go as the closing tips swung past it.
// - a hand that lets go of an item the other hand still holds gets its hand release event (as
//   written the release ends without one, and an application pairing each hand's pinch with
//   its release keeps that hand holding).
// - a hand that let go of an item starts no two-finger pinch on it again until its thumb tip is
//   kRegraspCloser nearer the other tips than when it let go: as written an opening hand whose
//   thumb and still-bent index touch the item takes it again (a handed-over item snatched back
//   a tenth of a second after the other hand took it).
// kova_app turns it on; tests set it per case. Engine thread.
#pragma once

namespace Kova_Interaction_Core {

inline constexpr float kPinch2SettleSeconds = 0.1f;
inline constexpr float kLiftClearance = 0.02f;       // m above the height the lift took it from
inline constexpr float kLiftSetDownHeight = 0.002f;  // m
inline constexpr float kThrowFitSeconds = 0.05f;
inline constexpr float kRayButtonGraceSeconds = 0.15f;  // s, over half a 4 Hz tremor
inline constexpr float kPokeRearmMargin = 0.02f;        // m, twice a fingertip's tremor
inline constexpr float kPutDownHeight = 0.02f;          // m over a support
inline constexpr float kPinch2OpenWidening = 0.02f;     // m, past the tips' swing in a hold
inline constexpr float kPutDownSpeed = 0.3f;            // m/s, well below a throw's swing
inline constexpr float kPutDownDriftSeconds = 0.12f;    // s, a 4 Hz tremor's half period
inline constexpr float kPinchOpenWidening = 0.01f;      // m, twice the tips' swing in a hold
inline constexpr float kPinchOpenSeconds = 0.15f;       // a throw's opening parts them in 0.03
inline constexpr float kRegraspCloser = 0.005f;         // m, past the tips' noise

bool SteadyGrasp();
void SetSteadyGrasp(bool on);

}  // namespace Kova_Interaction_Core
