#pragma once
// The enumerations shared by the hands, the objects and the facade. Their numbers are stored in
// records and compared as numbers, so every value is fixed.

#include <cstdint>

namespace Kova_Interaction_Core {

enum class EHandType : int32_t { ENone = 0, EHandLeft = 1, EHandRight = 2 };

enum class Kova_Glove_Interaction_Finger_Type : int32_t {
  ENone = -1,
  EThumb = 0,
  EIndex = 1,
  EMiddle = 2,
  ERing = 3,
  EPinky = 4,
};

enum class Kova_Glove_Finger_bone_Type : int32_t {
  EOne = 1,
  ETwo = 2,
  EThree = 3,
  EFour = 4,
  EMax = 5
};

// 0 and 1 are not used.
enum class E_Hand_State : int32_t { ERelease = -1, EPinch = 2, EPinch2 = 3, ELift = 4, EClap = 5 };

enum class Kova_Glove_Gesture_Recognition_State : int32_t {
  ENone = 0,
  EOk = 1,
  EFist = 2,
  EIndexPoint = 3,
  EHandPlane = 4,
};

enum class EObject_Type : int32_t { ECommon = 0, EButton = 1 };

enum class EEventObjectType : int32_t {
  ENone = 0,
  EClap = 1,
  EPoke = 2,
  EPinch = 3,
  EMove = 4,
  ELift = 5,
  ERelease = 6,
  EStatic = 7,
};

enum class EEventHandType : int32_t {
  ENone = 0,
  EClap = 1,
  EPoke = 2,
  EPinch = 3,
  EThrow = 4,
  ELift = 5,
  ERelease = 6,
};

// Declared in this order; there is no value 0.
enum class E_Object_State : int32_t {
  ENone = -1,
  EStatic = 1,
  EPinch = 3,
  EMove = 2,
  EClap = 4,
  EFlyLift = 5,
  EPoke = 6,
};

enum class E_Interface_Hand_State : int32_t { ERelease = -1, EPinch = 2, ELift = 4 };

enum class KovaObjectMoveType : int32_t { ENone = 0, EThrowMove = 1, EPlaneMove = 2, EFree = 3 };

// Left and right share their numbers with EHandType, so a hand type converts by number.
enum class Kova_Object_Pinch_Type : int32_t { ENone = 0, ELeft = 1, ERight = 2, EDouble = 3 };

// The object id that stands for "no object" wherever an id is handed between components.
inline constexpr int32_t kNoObjectId = -1000;

}  // namespace Kova_Interaction_Core
