// Text as a person reads it: a TrueType font (DejaVu Sans, built into the program) baked into
// glyph bitmaps at a pixel size, drawn as textured quads. Baking needs no OpenGL; the painter
// uploads the bitmaps into the context current when it is made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <glm/mat4x4.hpp>

#include "engine/color.h"

namespace viewer {

struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the pen on the baseline, y down
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
  float advance = 0;
};

class BakedFont {
 public:
  // The font at `pixelHeight` (the height of a line, ascent to descent), baked once per size.
  static const BakedFont& OfSize(int pixelHeight);

  const Glyph& Find(char c) const;  // printable ASCII; others show as '?'
  float Width(const std::string& line) const;
  float ascent() const { return ascent_; }
  float capHeight() const { return capHeight_; }
  float lineHeight() const { return lineHeight_; }
  int atlasSize() const { return atlasSize_; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }

 private:
  explicit BakedFont(int pixelHeight);
  std::array<Glyph, 95> glyphs_{};
  std::vector<uint8_t> atlas_;  // one alpha byte per pixel
  int atlasSize_ = 0;
  float ascent_ = 0, capHeight_ = 0, lineHeight_ = 0;
};

// Draws text with the baked fonts in the current OpenGL context (compatibility profile); owns
// their textures, so it must be destroyed while that context is current.
class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // In window pixels (the projection must be the pixel ortho, origin top left): `x`, `top` is
  // the top left of the first line's box. Returns the width drawn.
  float Screen(const std::string& text, float x, float top, const engine::Color& c,
               bool large = false);
  float ScreenWidth(const std::string& text, bool large = false) const;
  float ScreenLineHeight(bool large = false) const;
  // In the local XY plane of `frame` (+X along the line, +Y up), centred on its origin, a
  // capital being `capHeight` frame units high.
  void World(const std::string& text, const glm::mat4& frame, float capHeight,
             const engine::Color& c);

 private:
  struct Face {
    const BakedFont* font = nullptr;
    GLuint texture = 0;
  };
  void Quads(const Face& face, const std::string& text, float scale, float x, float y, bool yUp);
  Face small_, large_, world_;
};

}  // namespace viewer
