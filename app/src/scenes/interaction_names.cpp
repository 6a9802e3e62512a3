/*
 * Turns interaction states, gestures and item ids into short readable text through plain switches.
 * Each result is a string literal, so callers never free it and can keep the pointer, and the
 * defaults mean no function returns null.
 */
#include "app/scenes/interaction_names.h"

#include "app/scenes/table_scene.h"

namespace kova_app {

using namespace Kova_Interaction_Core;

const char* HandStateName(E_Hand_State s) {
  switch (s) {
    case E_Hand_State::EPinch:
      return "EPinch";
    case E_Hand_State::EPinch2:
      return "EPinch2";
    case E_Hand_State::ELift:
      return "ELift";
    case E_Hand_State::EClap:
      return "EClap";
    default:
      // This text alone does not prove a release: a value without a case above gives it too.
      return "ERelease";
  }
}

const char* ObjectStateName(E_Object_State s) {
  switch (s) {
    case E_Object_State::EStatic:
      return "EStatic";
    case E_Object_State::EPinch:
      return "EPinch";
    case E_Object_State::EMove:
      return "EMove";
    case E_Object_State::EClap:
      return "EClap";
    case E_Object_State::EFlyLift:
      return "EFlyLift";
    case E_Object_State::EPoke:
      return "EPoke";
    default:
      return "ENone";
  }
}

const char* GestureName(Kova_Glove_Gesture_Recognition_State g) {
  switch (g) {
    case Kova_Glove_Gesture_Recognition_State::EOk:
      return "OK";
    case Kova_Glove_Gesture_Recognition_State::EFist:
      return "fist";
    case Kova_Glove_Gesture_Recognition_State::EIndexPoint:
      return "index point";
    case Kova_Glove_Gesture_Recognition_State::EHandPlane:
      return "flat hand";
    default:
      return "none";
  }
}

const char* ItemName(int32_t id) {
  switch (id) {
    case kCube4:
      return "cube 4 cm";
    case kCube5:
      return "cube 5 cm";
    case kCube6:
      return "cube 6 cm";
    case kBall:
      return "ball";
    case kFlatBox:
      return "flat box";
    case kButton:
      return "button";
    default:
      // An id outside the six listed still gets a printable word, so callers need no check of
      // their own.
      return "item";
  }
}

}  // namespace kova_app
