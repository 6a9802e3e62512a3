/*
 * Draws one frame of a world with immediate-mode OpenGL: floor grid, objects, annotators' shapes,
 * then text. SceneRenderer::Draw sets the GL state and the camera, then visits the objects,
 * drawing meshes and panels at once while collecting colliders, texts, panel labels and overlay
 * parts in local lists. Those lists are drawn later in the same call, since lines and blended text
 * have to follow the solids they lie on. The last stage switches to a pixel projection, so nothing
 * placed in metres can follow it. The helpers rely on the state Draw has set and switch blending
 * and stippling off again after use.
 */
#include "viewer/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/shape_geometry.h"
#include "engine/physics/sphere_collider.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "gl_draw.h"
#include "screen_layer.h"
#include "solid_shapes.h"
#include "text_font.h"

namespace viewer {

namespace {

constexpr float kPi = 3.14159265f;

bool Shown(const engine::Component& c) {
  return c.isActiveAndEnabled() && !c.gameObject().destroyRequested();
}

// An object with no canvas among its parents counts as part of the world, so plain scene objects
// are drawn in place.
bool UnderOverlay(const engine::GameObject& object) {
  const auto* canvas = object.GetComponentInParent<engine::Canvas>();
  return canvas != nullptr && canvas->renderMode != engine::Canvas::RenderMode::kWorldSpace;
}

// A primitive mesh is a unit cube or sphere under its transform. Scenes built in code often
// size the object by its collider instead of its scale, so the mesh takes the size and centre of
// the collider on the same object (the default collider is the unit shape, which changes nothing).
glm::mat4 MeshMatrix(const engine::GameObject& object) {
  glm::mat4 m = object.transform().localToWorldMatrix();
  // A box collider wins when the object carries both kinds. The scale is applied to the mesh first
  // and the centre after it, both in the object's local space: with size (0.2, 0.1, 0.02) and
  // centre (0, 0.05, 0) the cube's corner (0.5, 0.5, 0.5) lands at (0.1, 0.1, 0.01).
  if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
    return glm::scale(glm::translate(m, box->center()), box->size());
  }
  if (const auto* sphere = object.GetComponent<engine::SphereCollider>()) {
    // The mesh has diameter 1, so the factor is the diameter: a radius of 0.5 leaves it unchanged.
    return glm::scale(glm::translate(m, sphere->center()), glm::vec3(2.0f * sphere->radius()));
  }
  return m;
}

// The least height on screen of a capital in a scene's text (pixels).
constexpr float kLeastTextPixels = 14.0f;

// Leaves the transform's scale out, so that the height of world text depends only on the capital
// height passed to TextPainter::World.
glm::mat4 Unscaled(const engine::Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

// ---- Panels, images and rings ----

// A unit quad in the local XY plane, filled `fill` of the way (horizontally or vertically).
void Quad(const glm::mat4& m, const engine::Color& color, float x1 = 0.5f, float y1 = 0.5f) {
  glBegin(GL_QUADS);
  // The quad faces local -Z. The matrix may stretch this normal, which does no harm because Lit
  // normalises it.
  gl::Color(Lit(color, glm::mat3(m) * glm::vec3(0, 0, -1)));
  for (const glm::vec2 s :
       {glm::vec2(-0.5f, -0.5f), glm::vec2(x1, -0.5f), glm::vec2(x1, y1), glm::vec2(-0.5f, y1)})
    gl::Vertex(glm::vec3(m * glm::vec4(s, 0.0f, 1.0f)));
  glEnd();
}

void Outline(const glm::mat4& m, const engine::Color& color) {
  gl::Color(color);
  glBegin(GL_LINE_LOOP);
  for (const glm::vec2 s : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(0.5f, 0.5f),
                            glm::vec2(-0.5f, 0.5f)})
    gl::Vertex(glm::vec3(m * glm::vec4(s, 0.0f, 1.0f)));
  glEnd();
}

// A ring of the unit quad (outer radius 0.5) filled clockwise from the top.
void Ring(const glm::mat4& m, const engine::Color& color, float fill) {
  constexpr int kSegments = 48;
  // Rounds to whole segments: a fill of 0.25 gives 12 of 48. At 0 the strip gets a single pair of
  // vertices, which draws nothing, so just the thin full circle remains.
  const int shown = static_cast<int>(std::lround(std::clamp(fill, 0.0f, 1.0f) * kSegments));
  gl::Color(color, 0.35f);
  // The w of 0 keeps the translation out of the two axes. Doubling the half axes gives the quad's
  // full width and height, so radius 0.45 lies inside the filled band, which runs from 0.38 to
  // 0.5.
  gl::Arc(glm::vec3(m * glm::vec4(0, 0, 0, 1)), glm::vec3(m * glm::vec4(0.5f, 0, 0, 0)) * 2.0f,
          glm::vec3(m * glm::vec4(0, 0.5f, 0, 0)) * 2.0f, 0.45f, 0, 2 * kPi, kSegments);
  gl::Color(color);
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= shown; ++i) {
    // Starts at the top and goes down in angle, hence clockwise: i = 12 gives pi/2 - pi/2 = 0, the
    // three o'clock position.
    const float a = kPi / 2 - 2 * kPi * static_cast<float>(i) / kSegments;
    const glm::vec2 d(std::cos(a), std::sin(a));
    gl::Vertex(glm::vec3(m * glm::vec4(d * 0.5f, 0, 1)));
    gl::Vertex(glm::vec3(m * glm::vec4(d * 0.38f, 0, 1)));
  }
  glEnd();
}

engine::Color LabelColor(const engine::Color& fill) {
  // Green weighs most because the eye sees it as brightest. A fill of (0.8, 0.8, 0.8) has
  // luminance 0.8 and gets the dark label.
  const float luminance = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
  return luminance > 0.5f ? engine::Color(0.1f, 0.1f, 0.12f, 1)
                          : engine::Color(0.95f, 0.95f, 0.95f, 1);
}

// A panel showing a named image: the image itself is not available, so what the program says
// it reads (by default the image's name) stands on it.
// The panel's quad: its transform, sized like a mesh by a box collider on the same object (a
// button's sprite is as big as the collider the gaze hits).
void Panel(const engine::GameObject& object, const engine::Color& color, const std::string& image,
           const PanelTexts& texts, std::vector<PanelLabel>& labels) {
  const glm::mat4 m = MeshMatrix(object);
  const engine::Color fill = color * engine::Color(0.8f, 0.8f, 0.8f, 1.0f);
  // See-through, so that what lies behind a panel (its buttons, the hands) still shows.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // With depth writes on, the panel would hide anything behind it that is drawn later in the
  // visit. The mask must be set back before the next frame too, since glClear leaves the depth
  // buffer alone while it is off.
  glDepthMask(GL_FALSE);
  Quad(m, engine::Color(glm::vec3(fill), 0.45f * fill.a));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  Outline(m, LabelColor(fill));
  if (image.empty()) return;
  // The callback may replace the image's name, and an empty answer leaves the panel without a
  // label.
  const PanelText text = texts ? texts(object, image) : PanelText{image};
  if (text.text.empty()) return;
  // Stored as world points, because the camera's projection is still loaded here. DrawPanelLabels
  // turns them into pixels once the pixel projection is set.
  labels.push_back({glm::vec3(m * glm::vec4(0, 0, 0, 1)), glm::vec3(m * glm::vec4(-0.5f, 0, 0, 1)),
                    glm::vec3(m * glm::vec4(0.5f, 0, 0, 1)), text.text, LabelColor(fill),
                    text.large});
}

void Image(const engine::UIImage& image, const PanelTexts& texts, std::vector<PanelLabel>& labels) {
  const engine::Transform& t = image.transform();
  const glm::mat4& m = t.localToWorldMatrix();
  const float fill = image.fillAmount();
  switch (image.fillMethod) {
    case engine::UIImage::FillMethod::kHorizontal:
      // The quad starts at -0.5, so the fill is shifted by a half: 0.25 puts the right edge at
      // -0.25, a quarter of the way across. The outline still shows the full extent.
      Quad(m, image.color, fill - 0.5f, 0.5f);
      Outline(m, image.color);
      return;
    case engine::UIImage::FillMethod::kVertical:
      Quad(m, image.color, 0.5f, fill - 0.5f);
      Outline(m, image.color);
      return;
    // The three radial methods are drawn alike, the fill being taken as a share of the whole
    // circle.
    case engine::UIImage::FillMethod::kRadial90:
    case engine::UIImage::FillMethod::kRadial180:
    case engine::UIImage::FillMethod::kRadial360:
      Ring(m, image.color, fill);
      return;
    case engine::UIImage::FillMethod::kNone:
      Panel(image.gameObject(), image.color, image.sprite.name, texts, labels);
      return;
  }
}

// ---- Collider wireframes ----

void Wire(const engine::Collider& collider, const engine::Color& color) {
  const engine::ShapeDesc desc = collider.worldShape();
  const engine::Transform& t = collider.transform();
  // Only the position and rotation of the transform go in here; the sizes used below come from the
  // resolved shape.
  const engine::PhysicsPose frame = engine::ShapeFrame(desc, {t.position(), t.rotation()});
  const engine::ResolvedShape shape = engine::ResolveShape(desc);
  const glm::mat3 r = glm::mat3_cast(frame.rotation);
  const glm::vec3 axes[3] = {r[0], r[1], r[2]};
  const glm::vec3& c = frame.position;
  if (collider.isTrigger()) {
    // Triggers are dashed. The pattern has four bits on and four off, and the factor 2 doubles
    // each, giving dashes and gaps of 8 pixels.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(2, 0x0F0F);
  }
  gl::Color(color);
  switch (shape.type) {
    case engine::ShapeType::kBox: {
      const glm::vec3 h = shape.halfExtents;
      glBegin(GL_LINES);
      for (int axis = 0; axis < 3; ++axis) {
        // For each axis, a and b are the other two. The four sign pairs pick the corners across
        // it, and each gives one edge along the axis, 3 x 4 = 12 edges in total.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (const glm::vec2 s :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
          const glm::vec3 side = axes[a] * (h[a] * s.x) + axes[b] * (h[b] * s.y);
          gl::Vertex(c + side - axes[axis] * h[axis]);
          gl::Vertex(c + side + axes[axis] * h[axis]);
        }
      }
      glEnd();
      break;
    }
    case engine::ShapeType::kSphere:
      // Three great circles, in the planes of axes 0-1, 1-2 and 2-0.
      for (int i = 0; i < 3; ++i) gl::Arc(c, axes[i], axes[(i + 1) % 3], shape.radius, 0, 2 * kPi);
      break;
    case engine::ShapeType::kCapsule: {
      const glm::vec3 along = axes[shape.axis];
      const glm::vec3 u = axes[(shape.axis + 1) % 3], v = axes[(shape.axis + 2) % 3];
      // These are the centres of the round caps, not the tips: a half segment of 0.1 with radius
      // 0.05 makes a capsule 0.3 long.
      const glm::vec3 top = c + along * shape.halfSegment, bottom = c - along * shape.halfSegment;
      gl::Arc(top, u, v, shape.radius, 0, 2 * kPi);
      gl::Arc(bottom, u, v, shape.radius, 0, 2 * kPi);
      for (const glm::vec3& side : {u, v}) {
        // Half a turn from `side` through `along` to the opposite side, which arches over the cap.
        // The bottom uses -along to bulge the other way.
        gl::Arc(top, side, along, shape.radius, 0, kPi);
        gl::Arc(bottom, side, -along, shape.radius, 0, kPi);
        glBegin(GL_LINES);
        for (float s : {-1.0f, 1.0f}) {
          gl::Vertex(top + side * shape.radius * s);
          gl::Vertex(bottom + side * shape.radius * s);
        }
        glEnd();
      }
      break;
    }
  }
  // Turned off for solid colliders as well, where it changes nothing, so that dashes never carry
  // over to the next lines.
  glDisable(GL_LINE_STIPPLE);
}

engine::Color ColliderColor(const engine::Collider& collider) {
  // A visible object's wireframe takes its own material colour; the two fixed colours serve
  // objects without a renderer.
  if (const auto* r = collider.GetComponent<engine::Renderer>()) return r->material.color;
  return collider.isTrigger() ? kTriggerColor : kSolidColliderColor;
}

// The floor: a grid of 25 cm squares, every metre brighter, fading towards its edge.
void Grid() {
  constexpr int kHalf = 16;  // squares each way from the origin
  constexpr float kStep = 0.25f;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  for (int i = -kHalf; i <= kHalf; ++i) {
    // 16 squares of 0.25 m reach 4 m each way from the origin.
    const float f = static_cast<float>(i) * kStep, end = kHalf * kStep;
    // Each line has one alpha, set by its distance from the middle line. At i = 4 (1 m) it is 0.55
    // x (1 - 1 / 4.2), about 0.42; at the edge it falls to about 0.03. The factor 1.05 keeps the
    // outermost line from vanishing.
    const float a = (i % 4 == 0 ? 0.55f : 0.25f) * (1.0f - std::fabs(f) / (end * 1.05f));
    glColor4f(0.55f, 0.6f, 0.68f, a);
    glVertex3f(f, 0, -end);
    glVertex3f(f, 0, end);
    glVertex3f(-end, 0, f);
    glVertex3f(end, 0, f);
  }
  glEnd();
  glDisable(GL_BLEND);
}

// What the headset's overlay canvas shows: its texts in the top left, its rings top right.
struct Overlay {
  std::vector<const engine::UIText*> texts;
  std::vector<const engine::UIImage*> rings;
};

void PixelProjection(glm::ivec2 size) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom and top are swapped, so y grows downwards from the top left. The size is that of the
  // drawn area, not of the whole window.
  glOrtho(0, size.x, size.y, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
}

void DrawOverlay(const Overlay& overlay, glm::ivec2 size, TextPainter& painter) {
  float y = 8;
  for (const engine::UIText* text : overlay.texts) {
    // An empty text takes no row, so the texts below it move up.
    if (text->text.empty()) continue;
    const float w = painter.ScreenWidth(text->text);
    Backdrop(4, y - 2, 16 + w, y + painter.ScreenLineHeight() + 2, 0.5f);
    painter.Screen(text->text, 10, y, engine::Color(0.92f, 0.92f, 0.92f, 1));
    y += painter.ScreenLineHeight() + 6;
  }
  float x = static_cast<float>(size.x) - 40;
  for (const engine::UIImage* ring : overlay.rings) {
    // The negative y scale undoes the downward pixel axis; without it the ring would start at the
    // bottom and fill anticlockwise. A ring is 56 pixels wide and the step is 70, which leaves 14
    // pixels between neighbours.
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), {x, 40, 0}), {56, -56, 1});
    Ring(m, ring->color, ring->fillAmount());
    x -= 70;
  }
}

// Circles facing the camera.
void DrawRings(const DrawList& list, const OrbitCamera& camera) {
  const glm::vec3 eye = camera.eye();
  for (const DrawList::Ring& ring : list.rings()) {
    const glm::vec3 toEye = glm::normalize(eye - ring.at);
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toEye));
    const glm::vec3 up = glm::cross(toEye, side);
    glLineWidth(ring.width);
    gl::Color(ring.color);
    // Moved towards the eye by its own radius, so that the ring stands in front of a ball of that
    // size at the same point instead of cutting through it.
    gl::Arc(ring.at + toEye * ring.radius, side, up, ring.radius, 0, 2 * kPi, 48);
  }
}

void DrawAnnotations(const DrawList& extra) {
  // Solids come first, so that the smoothed lines and points blend with what is already behind
  // them.
  for (const DrawList::Capsule& c : extra.capsules())
    solid::Capsule(c.from, c.to, c.radius, c.color);
  for (const DrawList::Ball& b : extra.balls()) solid::Ball(b.at, b.radius, b.color);
  for (const DrawList::Slab& s : extra.slabs())
    solid::Slab(s.outline, s.normal, s.thickness, s.color);
  glEnable(GL_LINE_SMOOTH);
  // Line smoothing works through alpha, so it has no effect without blending.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const DrawList::Line& line : extra.lines()) {
    // The width cannot change between glBegin and glEnd, so each line needs a pair of its own.
    glLineWidth(line.width);
    glBegin(GL_LINES);
    gl::Color(line.color);
    gl::Vertex(line.from);
    gl::Vertex(line.to);
    glEnd();
  }
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_BLEND);
  glEnable(GL_POINT_SMOOTH);
  // The blend function set for the lines above still applies to the points.
  glEnable(GL_BLEND);
  for (const DrawList::Point& point : extra.points()) {
    glPointSize(point.size);
    glBegin(GL_POINTS);
    gl::Color(point.color);
    gl::Vertex(point.at);
    glEnd();
  }
  glDisable(GL_BLEND);
  glDisable(GL_POINT_SMOOTH);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;
// Destroying the painter deletes its font textures, so a renderer that has drawn must go while its
// GL context is still current.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(const engine::World& world, const OrbitCamera& camera, glm::ivec2 viewport,
                         const Annotators& annotators, const DrawOptions& options) {
  // Made on the first draw rather than in the constructor, because uploading the font textures
  // needs a current GL context.
  if (!text_) text_ = std::make_unique<TextPainter>();
  TextPainter& painter = *text_;
  const glm::ivec4 area =
      options.area.z > 0 && options.area.w > 0 ? options.area : glm::ivec4(0, 0, viewport);
  const glm::ivec2 size(area.z, area.w);
  // The area is measured from the top of the window but GL counts from the bottom: with a window
  // 720 high, an area at y = 100 that is 200 high starts at 420.
  glViewport(area.x, viewport.y - area.y - area.w, area.z, area.w);
  glScissor(area.x, viewport.y - area.y - area.w, area.z, area.w);
  // glClear ignores the viewport, so without the scissor it would wipe the window outside the area
  // as well.
  glEnable(GL_SCISSOR_TEST);
  glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // From here the state is set explicitly, so the picture does not depend on what other code using
  // the same context left on.
  glUseProgram(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_MULTISAMPLE);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(camera.projection(size)));
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(camera.view()));

  Grid();

  // Filled shapes sit a little behind lines and labels drawn on them.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  Overlay overlay;
  std::vector<PanelLabel> panelLabels;
  std::vector<const engine::Collider*> colliders;
  std::vector<const engine::UIText*> texts;
  world.VisitObjects([&](engine::GameObject& object) {
    // Returns the same value as a drawn object does, so a doomed object skips its drawing without
    // changing how the visit goes on.
    if (object.destroyRequested()) return false;
    const bool overlaid = UnderOverlay(object);
    for (const auto& component : object.components()) {
      const engine::Component* c = component.get();
      if (!Shown(*c)) continue;
      if (const auto* r = dynamic_cast<const engine::Renderer*>(c)) {
        const glm::mat4 model = MeshMatrix(object);
        // Other mesh names draw nothing.
        if (r->mesh == "Cube") solid::Cube(model, r->material.color);
        if (r->mesh == "Sphere") solid::Sphere(model, r->material.color);
      } else if (const auto* s = dynamic_cast<const engine::SpriteRenderer*>(c)) {
        if (s->sprite) Panel(object, s->color, s->sprite.name, annotators.panelTexts, panelLabels);
      } else if (const auto* image = dynamic_cast<const engine::UIImage*>(c)) {
        const bool radial = image->fillMethod != engine::UIImage::FillMethod::kNone &&
                            image->fillMethod != engine::UIImage::FillMethod::kHorizontal &&
                            image->fillMethod != engine::UIImage::FillMethod::kVertical;
        // Under an overlay canvas only radial images are kept, for the rings at the top right; its
        // other images are dropped.
        if (overlaid && radial) {
          overlay.rings.push_back(image);
        } else if (!overlaid) {
          Image(*image, annotators.panelTexts, panelLabels);
        }
      } else if (const auto* text = dynamic_cast<const engine::UIText*>(c)) {
        (overlaid ? overlay.texts : texts).push_back(text);
      } else if (const auto* collider = dynamic_cast<const engine::Collider*>(c)) {
        // Held back until the polygon offset is off, and used only if the options ask for
        // colliders.
        colliders.push_back(collider);
      }
    }
    return false;
  });

  // Lives to the end of Draw: its solids, lines and points are drawn now, its rings after the
  // debug lines, and its labels and caption last.
  DrawList extra;
  for (const SceneAnnotator& annotate : annotators.scene) {
    if (annotate) annotate(world, extra);
  }
  DrawAnnotations(extra);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // A scene's text keeps its size in the world until it would read smaller than the panels'
  // names on screen; from there on it keeps that size on screen.
  const float pixelsPerMetreAtOne =
      static_cast<float>(area.w) / (2.0f * std::tan(glm::radians(camera.fieldOfView) / 2.0f));
  for (const engine::UIText* text : texts) {
    const float distance = glm::length(text->transform().position() - camera.eye());
    // The world height that covers the least pixels at this distance. In an area 720 high with a
    // 60 degree field of view, one metre at 1 m covers about 624 pixels; at 2 m the least is 14 x
    // 2 / 624, about 0.045 m, which beats the 0.032 m of font size 20. At 1 m it is about 0.022 m
    // and the font size decides.
    const float least = kLeastTextPixels * distance / pixelsPerMetreAtOne;
    // Shifted 2 mm along local -Z, the side a quad faces, so that text lying on a panel is not
    // lost in it.
    painter.World(text->text,
                  Unscaled(text->transform()) * glm::translate(glm::mat4(1.0f), {0, 0, -0.002f}),
                  std::max(0.0016f * static_cast<float>(text->fontSize), least), text->color);
  }
  if (options.colliders) {
    glLineWidth(1.5f);
    for (const engine::Collider* collider : colliders) Wire(*collider, ColliderColor(*collider));
  }

  glLineWidth(2.0f);
  glBegin(GL_LINES);
  // The depth test is still on, so nearer solids hide these lines.
  for (const engine::DebugDraw::Line& line : world.debug().lines()) {
    gl::Color(line.color);
    gl::Vertex(line.from);
    gl::Vertex(line.to);
  }
  glEnd();
  DrawRings(extra, camera);
  glLineWidth(1.0f);
  glPointSize(1.0f);

  // From here the camera is no longer loaded in GL; the label functions get it as an argument and
  // project their points themselves.
  PixelProjection(size);
  DrawPanelLabels(panelLabels, camera, size, painter);
  DrawOverlay(overlay, size, painter);
  // With the depth test off, later drawing covers earlier, so labels and the caption end up on
  // top.
  DrawTexts(extra, camera, size, painter);
  glEnable(GL_DEPTH_TEST);
  // Left on, the scissor would also clip whatever is drawn next in the window.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace viewer
