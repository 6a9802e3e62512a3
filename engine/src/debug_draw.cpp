/*
 * Collects lines and texts to be drawn for debugging. Lines carry an expiry time and are dropped
 * by BeginFrame; texts last until the next BeginOverlay, which keeps their strings as spares so
 * that DrawText can reuse the buffers.
 */
#include "engine/debug_draw.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DebugDraw::DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color,
                         float duration) {
  // Written as a negation so that NaN becomes 0 too. A line drawn at 2.0 for 0.5 survives a
  // BeginFrame at 2.5, since only earlier expiry times are dropped.
  if (!(duration > 0.0f) || !std::isfinite(duration)) duration = 0.0f;
  lines_.push_back({from, to, color, now_ + duration});
}

void DebugDraw::DrawText(std::string_view text, const Color& color) {
  std::string s;
  if (!spareTexts_.empty()) {
    s = std::move(spareTexts_.back());
    spareTexts_.pop_back();
  }
  s.assign(text);
  texts_.push_back({std::move(s), color});
}

void DebugDraw::ReserveTexts(size_t count, size_t length) {
  texts_.reserve(count);
  spareTexts_.reserve(count);
  while (texts_.size() + spareTexts_.size() < count) {
    spareTexts_.emplace_back();
    spareTexts_.back().reserve(length);
  }
}

void DebugDraw::BeginFrame(double now) {
  now_ = now;
  std::erase_if(lines_, [now](const Line& l) { return l.expiresAt < now; });
}

void DebugDraw::BeginOverlay() {
  for (Text& t : texts_) spareTexts_.push_back(std::move(t.text));
  texts_.clear();
}

}  // namespace engine
