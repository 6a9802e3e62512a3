#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/color.h"

namespace engine {

// Debug lines and the on-screen text overlay of a World, kept as data that tests, scenarios and
// pictures read. Engine thread only.
class DebugDraw {
 public:
  struct Line {
    glm::vec3 from, to;
    Color color;
    double expiresAt;  // world time (s); the line is dropped at the first frame after it
  };
  struct Text {
    std::string text;
    Color color;
  };

  // A line shown for `duration` seconds (0: this frame only).
  void DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color = colors::kWhite,
                float duration = 0.0f);
  // One line of overlay text; the overlay is rebuilt every frame by the OnDrawDebug hooks. The
  // texts keep their memory from frame to frame, so a steady overlay allocates nothing.
  void DrawText(std::string_view text, const Color& color = colors::kWhite);

  // Makes room for `count` overlay lines of up to `length` characters, so that an overlay of
  // that size never allocates, even the first time it is drawn.
  void ReserveTexts(size_t count, size_t length);

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Text>& texts() const { return texts_; }

 private:
  friend class World;
  friend class WorldImpl;
  void BeginFrame(double now);  // drops expired lines
  void BeginOverlay();          // clears the text overlay before the OnDrawDebug hooks
  double now_ = 0;
  std::vector<Line> lines_;
  std::vector<Text> texts_;
  std::vector<std::string> spareTexts_;  // the last overlay's strings, for the next one
};

}  // namespace engine
