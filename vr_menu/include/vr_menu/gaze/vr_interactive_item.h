#pragma once

#include "engine/callback_list.h"
#include "engine/component.h"

namespace KOVA::VRInteraction {

// Gaze target: sits beside a collider and raises the hover and press events the gaze ray
// and the buttons listen to.
class VRInteractiveItem : public engine::Component {
 public:
  engine::CallbackList<> OnOver;
  engine::CallbackList<> OnOut;
  engine::CallbackList<> OnClick;
  engine::CallbackList<> OnDoubleClick;
  engine::CallbackList<> OnUp;
  engine::CallbackList<> OnDown;

  bool m_IsOver = false;  // the gaze is on this item

  bool IsOver() const { return m_IsOver; }

  void Over();
  void Out();
  void Click();
  void DoubleClick();
  void Up();
  void Down();
};

}  // namespace KOVA::VRInteraction
