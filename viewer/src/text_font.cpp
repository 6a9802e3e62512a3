/*
 * Bakes a built-in font into alpha atlases and draws text from them as textured quads. BakedFont
 * holds the pixels and measures of one size on the CPU and is shared through OfSize; TextPainter
 * uploads three sizes as textures of its own and needs a current GL context from construction to
 * destruction. Screen and World both end in Quads and differ in scale, in the direction of y and
 * in where the baseline starts. The color is set before Quads, which only supplies the coverage.
 */
#include "text_font.h"

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <glm/gtc/type_ptr.hpp>

#include "font_data.h"

namespace viewer {

namespace {

constexpr int kFirst = 32, kCount = 95;  // printable ASCII

// Sizes the painter uses: captions and labels, titles, and world text (drawn scaled, so baked
// large and smoothed by mipmaps).
constexpr int kSmallPixels = 20, kLargePixels = 28, kWorldPixels = 64;

}  // namespace

BakedFont::BakedFont(int pixelHeight) {
  const std::span<const unsigned char> file = FontFileBytes();
  stbtt_fontinfo info;
  if (stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)) == 0) {
    throw std::runtime_error("the built-in font cannot be read");
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = std::round(static_cast<float>(ascent) * scale);
  // The font's descent is negative, so subtracting it adds the part below the baseline. Rounding
  // keeps rows of screen text on whole pixels.
  lineHeight_ = std::round(static_cast<float>(ascent - descent + gap) * scale);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
  // The top of an H above the baseline; World scales text by this, so sizes there mean the height
  // of capitals.
  capHeight_ = static_cast<float>(y1) * scale;

  // The sizes of 20 and 28 pixels get the small atlas, 64 the large one.
  atlasSize_ = pixelHeight <= 32 ? 256 : 1024;
  atlas_.assign(static_cast<size_t>(atlasSize_) * static_cast<size_t>(atlasSize_), 0);
  stbtt_packedchar packed[kCount];
  stbtt_pack_context pack{};
  // One pixel of padding keeps linear filtering from picking up a neighbouring glyph.
  stbtt_PackBegin(&pack, atlas_.data(), atlasSize_, atlasSize_, 0, 1, nullptr);
  // Small sizes drawn pixel for pixel stay sharp with horizontal oversampling alone.
  stbtt_PackSetOversampling(&pack, 2, pixelHeight <= 32 ? 1 : 2);
  const int ok = stbtt_PackFontRange(&pack, file.data(), 0, static_cast<float>(pixelHeight), kFirst,
                                     kCount, packed);
  stbtt_PackEnd(&pack);
  if (ok == 0) throw std::runtime_error("the built-in font does not fit its atlas");
  for (int i = 0; i < kCount; ++i) {
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    // The pen starts at zero for each glyph, so the quad is relative to a point on the baseline,
    // with y growing downwards and negative above it. The advance is stored separately and applied
    // when drawing.
    stbtt_GetPackedQuad(packed, atlasSize_, atlasSize_, i, &x, &y, &q, 0);
    glyphs_[static_cast<size_t>(i)] = {
        q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance};
  }
}

const BakedFont& BakedFont::OfSize(int pixelHeight) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<BakedFont>> fonts;
  // Held while baking too, so two threads asking for the same size cannot both build it. If baking
  // throws, the empty entry stays and the next call tries again.
  const std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<BakedFont>& font = fonts[pixelHeight];
  if (!font) font.reset(new BakedFont(pixelHeight));
  // Fonts stay in the static map until the program ends, so callers may keep the address.
  return *font;
}

const Glyph& BakedFont::Find(char c) const {
  const int i = static_cast<unsigned char>(c) - kFirst;
  // 'A' (65) is entry 33. Anything outside printable ASCII becomes '?', so a UTF-8 character of
  // two bytes shows as two of them.
  return glyphs_[static_cast<size_t>(i >= 0 && i < kCount ? i : '?' - kFirst)];
}

float BakedFont::Width(const std::string& line) const {
  // Expects a single line: a newline would be measured as a '?'.
  float w = 0;
  for (char c : line) w += Find(c).advance;
  return w;
}

namespace {

GLuint Upload(const BakedFont& font, bool mipmaps) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The atlas rows are single bytes with no padding, whereas GL expects rows aligned to 4 by
  // default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, font.atlasSize(), font.atlasSize(), 0, GL_ALPHA,
               GL_UNSIGNED_BYTE, font.atlas().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // The default filter wants mipmaps, and without them the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

TextPainter::TextPainter() {
  small_ = {&BakedFont::OfSize(kSmallPixels), 0};
  large_ = {&BakedFont::OfSize(kLargePixels), 0};
  world_ = {&BakedFont::OfSize(kWorldPixels), 0};
  // The baked fonts are shared between painters, but each painter has its own textures and deletes
  // them.
  small_.texture = Upload(*small_.font, false);
  large_.texture = Upload(*large_.font, false);
  world_.texture = Upload(*world_.font, true);
}

TextPainter::~TextPainter() {
  const GLuint textures[] = {small_.texture, large_.texture, world_.texture};
  glDeleteTextures(3, textures);
}

void TextPainter::Quads(const Face& face, const std::string& text, float scale, float x0, float y0,
                        bool yUp) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, face.texture);
  // The texture holds alpha only, so modulating keeps the current color and multiplies its alpha
  // by the glyph's coverage.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The empty parts of a glyph's quad leave the depth alone.
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.02f);
  // Glyph offsets grow downwards. World space grows upwards, so there the sign turns both the
  // offsets and the line step round.
  const float sign = yUp ? -1.0f : 1.0f;
  float x = x0, y = y0;
  glBegin(GL_QUADS);
  for (char c : text) {
    if (c == '\n') {
      // Returns to the left edge, so lines are aligned left even when World centres the whole
      // block.
      x = x0;
      y += sign * face.font->lineHeight() * scale;
      continue;
    }
    const Glyph& g = face.font->Find(c);
    const float ax = x + g.x0 * scale, bx = x + g.x1 * scale;
    const float ay = y + sign * g.y0 * scale, by = y + sign * g.y1 * scale;
    glTexCoord2f(g.u0, g.v0);
    glVertex2f(ax, ay);
    glTexCoord2f(g.u1, g.v0);
    glVertex2f(bx, ay);
    glTexCoord2f(g.u1, g.v1);
    glVertex2f(bx, by);
    glTexCoord2f(g.u0, g.v1);
    glVertex2f(ax, by);
    x += g.advance * scale;
  }
  glEnd();
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Left on, texturing would also affect the plain shapes drawn after the text.
  glDisable(GL_TEXTURE_2D);
}

float TextPainter::Screen(const std::string& text, float x, float top, const engine::Color& c,
                          bool large) {
  const Face& face = large ? large_ : small_;
  glColor4f(c.r, c.g, c.b, c.a);
  // Whole pixels keep the glyphs as sharp as they were baked.
  Quads(face, text, 1.0f, std::round(x), std::round(top + face.font->ascent()), false);
  return ScreenWidth(text, large);
}

float TextPainter::ScreenWidth(const std::string& text, bool large) const {
  return (large ? large_ : small_).font->Width(text);
}

float TextPainter::ScreenLineHeight(bool large) const {
  return (large ? large_ : small_).font->lineHeight();
}

void TextPainter::World(const std::string& text, const glm::mat4& frame, float capHeight,
                        const engine::Color& c) {
  if (text.empty()) return;
  const BakedFont& font = *world_.font;
  // Metres per baked pixel: if a capital were baked 45 pixels high, asking for 0.045 m would give
  // 0.001.
  const float scale = capHeight / font.capHeight();
  float width = 0, lineWidth = 0;
  int lines = 1;
  for (char ch : text) {
    if (ch == '\n') {
      ++lines;
      lineWidth = 0;
      continue;
    }
    lineWidth += font.Find(ch).advance;
    // Keeps the widest line, which sets the width of the block.
    width = std::max(width, lineWidth);
  }
  // Centred: the block of lines around the origin, capitals of the middle line on it.
  const float block = (static_cast<float>(lines - 1) * font.lineHeight() + font.capHeight());
  // The frame is multiplied onto the camera's view already loaded, and the pop gives that view
  // back to the caller.
  glPushMatrix();
  glMultMatrixf(glm::value_ptr(frame));
  glColor4f(c.r, c.g, c.b, c.a);
  // The baseline of the first line. One line starts half a capital below the origin. With three
  // lines, a line height of 60 and capitals of 45, the block is 165 high and the first baseline is
  // at 82.5 - 45 = 37.5; the second falls at -22.5, which centres its capitals on the origin.
  Quads(world_, text, scale, -0.5f * width * scale, 0.5f * block * scale - font.capHeight() * scale,
        true);
  glPopMatrix();
}

}  // namespace viewer
