#pragma once
// Scene set-up: names the five physics layers of the interaction layer, so scenes and tests
// share one numbering. Layers already carrying one of the names keep it.

namespace Kova_Interaction_Core {

inline constexpr int kPlaneLayerNumber = 8;           // "KovaPlane"
inline constexpr int kObjectGraspLayerNumber = 9;     // "KovaObjectGrasp"
inline constexpr int kFingerTailLayerNumber = 10;     // "KovaOtherFingerTail"
inline constexpr int kFingerOtherLayerNumber = 11;    // "KovaOtherFingerOther"
inline constexpr int kObjectTriggerLayerNumber = 12;  // "KovaObjectTrigger"

void NameInteractionLayers();

}  // namespace Kova_Interaction_Core
