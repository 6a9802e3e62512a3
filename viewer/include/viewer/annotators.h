// What the program adds to the view from its own knowledge (hand skeletons, interaction states,
// glove status), so that the viewer itself needs nothing but the engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "viewer/draw_list.h"

namespace viewer {

// Adds world-space shapes for one frame.
using SceneAnnotator = std::function<void(const engine::World&, DrawList&)>;

// A series plotted over time in a panel, oldest first.
struct Plot {
  std::string label;
  std::vector<float> values;
  bool bars = false;  // one bar per value, for rare measurements (a line needs two)
};

// A titled panel of text lines shown beside the 3D view (one ImGui window in the viewer).
struct InfoPanel {
  std::string title;
  std::function<std::vector<std::string>(const engine::World&)> lines;
  // When set, the panel shows a text box above its lines that edits this text (a filter the
  // lines function reads).
  std::shared_ptr<std::string> filter = nullptr;
  // Plots shown under the lines.
  std::function<std::vector<Plot>(const engine::World&)> plots = nullptr;
};

// What a panel showing an image reads on it: scenes built without images name them, and the
// program knows what a person would read there (a button's word, a countdown's digit). Empty
// text: nothing. `large` for what must read from afar.
struct PanelText {
  std::string text;
  bool large = false;
};
using PanelTexts =
    std::function<PanelText(const engine::GameObject& panel, const std::string& image)>;

struct Annotators {
  std::vector<SceneAnnotator> scene;
  std::vector<InfoPanel> panels;
  PanelTexts panelTexts = nullptr;  // unset: each panel shows its image's name
};

}  // namespace viewer
