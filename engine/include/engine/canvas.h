#pragma once

#include "engine/component.h"

namespace engine {

// A UI canvas, plain data. Overlay canvases draw over the scene, higher sorting order in front.
class Canvas : public Component {
 public:
  enum class RenderMode { kScreenSpaceOverlay, kScreenSpaceCamera, kWorldSpace };

  // Render state for viewers; the engine never reads it.
  RenderMode renderMode = RenderMode::kWorldSpace;
  int sortingOrder = 0;

  // Lays out every canvas at once. The headless engine keeps UI as plain data with nothing to
  // lay out, so this only counts the requests (for tests).
  static void ForceUpdateCanvases();
  static int forceUpdateCount();
};

}  // namespace engine
