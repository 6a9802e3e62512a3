#pragma once

#include "engine/callback_list.h"
#include "engine/component.h"

namespace KOVA::VRInteraction {

// Input event hub. No input device feeds it on this platform: the events exist so that the
// radial and the gaze ray can subscribe, but nothing raises them.
class VRInput : public engine::Component {
 public:
  enum class SwipeDirection : int32_t { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

  engine::CallbackList<SwipeDirection> OnSwipe;
  engine::CallbackList<> OnClick;
  engine::CallbackList<> OnDown;
  engine::CallbackList<> OnUp;
  engine::CallbackList<> OnDoubleClick;
  engine::CallbackList<> OnCancel;

  float m_DoubleClickTime = 0.3f;  // seconds

  float DoubleClickTime() const { return m_DoubleClickTime; }

  // Nothing feeds it: there is no per-frame step.
  void OnDestroy() override;
};

}  // namespace KOVA::VRInteraction
