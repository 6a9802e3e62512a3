/*
 * Draws a World into the bound frame buffer with OpenGL's fixed-function pipeline. One walk over
 * the objects draws the filled shapes at once and gathers pointers to texts, colliders and overlay
 * items for later passes. World texts, collider wires, debug lines and the annotators' lines and
 * points follow in that order, with the overlay last in window pixels. The gathered pointers are
 * used within the same call, so nothing may remove components while it runs. Shapes are defined at
 * unit size and brought into the world by a matrix on the CPU, while the OpenGL matrices hold just
 * the camera.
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

namespace viewer {

namespace {

constexpr float kPi = 3.14159265f;
const glm::vec3 kLight = glm::normalize(glm::vec3(0.4f, 0.8f, -0.45f));

// The absolute value lights both sides of a surface alike, so flat panels look the same from
// behind. The result runs from 0.55 for a normal across the light to 1.0 for one along it. A zero
// normal can't be normalised and must not be passed.
float Shade(const glm::vec3& worldNormal) {
  return 0.55f + 0.45f * std::fabs(glm::dot(glm::normalize(worldNormal), kLight));
}

// An object waiting to be destroyed is treated as gone already, even while its components are
// still enabled.
bool Shown(const engine::Component& c) {
  return c.isActiveAndEnabled() && !c.gameObject().destroyRequested();
}

// Objects without a canvas above them count as part of the world, like those under a world-space
// canvas.
bool UnderOverlay(const engine::GameObject& object) {
  const auto* canvas = object.GetComponentInParent<engine::Canvas>();
  return canvas != nullptr && canvas->renderMode != engine::Canvas::RenderMode::kWorldSpace;
}

// A primitive mesh is a unit cube or sphere under its transform. Scenes built in code often
// size the object by its collider instead of its scale, so the mesh takes the size and centre of
// the collider on the same object (the default collider is the unit shape, which changes nothing).
glm::mat4 MeshMatrix(const engine::GameObject& object) {
  glm::mat4 m = object.transform().localToWorldMatrix();
  if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
    // The centre is applied outside the size, so it is in the object's own units and isn't
    // multiplied by the size. With centre y 1 and size 2, the cube's top at 0.5 lands at 0.5 * 2 +
    // 1 = 2. A box wins where the object has both colliders.
    return glm::scale(glm::translate(m, box->center()), box->size());
  }
  if (const auto* sphere = object.GetComponent<engine::SphereCollider>()) {
    // The unit sphere has radius 0.5, so the scale is the diameter: radius 0.25 gives scale 0.5,
    // and 0.5 * 0.5 is 0.25 again.
    return glm::scale(glm::translate(m, sphere->center()), glm::vec3(2.0f * sphere->radius()));
  }
  return m;
}

// Leaves the scale out so that text keeps its proportions and its height stays in world units on a
// stretched object.
glm::mat4 Unscaled(const engine::Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

// ---- Flat shapes of renderers, sprites and images ----

void Cube(const glm::mat4& m, const engine::Color& color) {
  static const glm::vec3 n[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  // A face normal lies along one axis, so scaling the cube changes its length but not its
  // direction, and Shade normalises it.
  const glm::mat3 normalMatrix = glm::mat3(m);
  glBegin(GL_QUADS);
  for (const glm::vec3& normal : n) {
    // Two axes across the face.
    const glm::vec3 u = std::fabs(normal.x) > 0 ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 v = glm::cross(normal, u);
    gl::Color(color, Shade(normalMatrix * normal));
    const glm::vec3 c = normal * 0.5f;
    // The corners go round the edge in order; listed row by row they would make a quad that
    // crosses itself.
    for (const glm::vec2 s :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
      gl::Vertex(glm::vec3(m * glm::vec4(c + (u * s.x + v * s.y) * 0.5f, 1.0f)));
  }
  glEnd();
}

void Sphere(const glm::mat4& m, const engine::Color& color) {
  constexpr int kRings = 12, kSegments = 20;
  const glm::mat3 normalMatrix = glm::mat3(m);
  glBegin(GL_QUADS);
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // Theta runs from the top pole at ring 0 to the bottom pole at ring 12, phi once around the
      // Y axis. The radius is 0.5, to match the unit cube's width.
      auto at = [](int ring, int segment) {
        const float theta = kPi * static_cast<float>(ring) / kRings;
        const float phi = 2 * kPi * static_cast<float>(segment) / kSegments;
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi)) *
               0.5f;
      };
      // At the poles two of the four corners fall together and the quad becomes a triangle.
      const glm::vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      // The sum of opposite corners points from the centre through the middle of the quad, which
      // serves as its normal; the length doesn't matter to Shade. Each quad thus gets one flat
      // shade.
      gl::Color(color, Shade(normalMatrix * (a + c)));
      for (const glm::vec3& p : {a, b, c, d}) gl::Vertex(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
  }
  glEnd();
}

// A unit quad in the local XY plane, filled `fill` of the way (horizontally or vertically).
void Quad(const glm::mat4& m, const engine::Color& color, float x1 = 0.5f, float y1 = 0.5f) {
  // The lower left corner stays at -0.5 and x1 and y1 move the opposite edges, so the defaults
  // give the whole quad.
  glBegin(GL_QUADS);
  gl::Color(color, Shade(glm::mat3(m) * glm::vec3(0, 0, 1)));
  for (const glm::vec2 s :
       {glm::vec2(-0.5f, -0.5f), glm::vec2(x1, -0.5f), glm::vec2(x1, y1), glm::vec2(-0.5f, y1)})
    gl::Vertex(glm::vec3(m * glm::vec4(s, 0.0f, 1.0f)));
  glEnd();
}

void Outline(const glm::mat4& m, const engine::Color& color) {
  // Outlines take the plain colour without shading, so they stand out from the shaded fill.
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
  // The fill is rounded to whole segments: 0.5 shows 24 of 48. Below about 0.01 it rounds to 0,
  // and the single pair of points left in the strip draws nothing.
  const int shown = static_cast<int>(std::lround(std::clamp(fill, 0.0f, 1.0f) * kSegments));
  gl::Color(color, 0.35f);
  // A w of 0 drops the matrix's translation, so the two axes carry just its rotation and scale and
  // the circle stretches with the image. This dim full circle shows the track that the fill runs
  // along.
  gl::Arc(glm::vec3(m * glm::vec4(0, 0, 0, 1)), glm::vec3(m * glm::vec4(0.5f, 0, 0, 0)) * 2.0f,
          glm::vec3(m * glm::vec4(0, 0.5f, 0, 0)) * 2.0f, 0.45f, 0, 2 * kPi, kSegments);
  gl::Color(color);
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= shown; ++i) {
    // Starts at the top and subtracts to go clockwise: segment 12 of 48 is a quarter turn on, at
    // angle 0 on the right.
    const float a = kPi / 2 - 2 * kPi * static_cast<float>(i) / kSegments;
    const glm::vec2 d(std::cos(a), std::sin(a));
    gl::Vertex(glm::vec3(m * glm::vec4(d * 0.5f, 0, 1)));
    // The inner edge at 0.38 and the outer at 0.5 leave the track's radius of 0.45 inside the
    // band.
    gl::Vertex(glm::vec3(m * glm::vec4(d * 0.38f, 0, 1)));
  }
  glEnd();
}

// Picks dark text for bright fills and light text for dark ones, weighting green most as the eye
// does. Pure green comes to 0.59 and gets dark text, pure red to 0.3 and gets light text.
engine::Color LabelColor(const engine::Color& fill) {
  const float luminance = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
  return luminance > 0.5f ? engine::Color(0.1f, 0.1f, 0.12f, 1)
                          : engine::Color(0.95f, 0.95f, 0.95f, 1);
}

// A panel showing a named image: the image itself is not available, so its name stands on it.
void Panel(const engine::Transform& t, const engine::Color& color, const std::string& image) {
  const glm::mat4& m = t.localToWorldMatrix();
  const engine::Color fill = color * engine::Color(0.8f, 0.8f, 0.8f, 1.0f);
  // See-through, so that what lies behind a panel (its buttons, the hands) still shows.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The panel is still tested against depth but doesn't write it. Otherwise shapes drawn later
  // behind it would fail the depth test and vanish despite the blending.
  glDepthMask(GL_FALSE);
  Quad(m, engine::Color(glm::vec3(fill), 0.45f * fill.a));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  Outline(m, LabelColor(fill));
  if (!image.empty()) {
    const glm::vec3 scale = glm::abs(t.lossyScale());
    // The name is at most a quarter of the shorter side and never above 0.012: a side of 0.04
    // gives 0.01, a side of 0.2 would give 0.05 and is capped. The absolute scale keeps mirrored
    // panels from giving a negative height.
    const float height = std::min(0.012f, std::min(scale.x, scale.y) * 0.25f);
    // The small shift along the panel's own Z keeps the letters out of the panel's plane, where
    // they would compete for the same depth. With the scale left out, it is a world distance.
    gl::Text(image, Unscaled(t) * glm::translate(glm::mat4(1.0f), {0, 0, -0.001f}), height,
             LabelColor(fill));
  }
}

void Image(const engine::UIImage& image) {
  const engine::Transform& t = image.transform();
  const glm::mat4& m = t.localToWorldMatrix();
  const float fill = image.fillAmount();
  switch (image.fillMethod) {
    case engine::UIImage::FillMethod::kHorizontal:
      // The right edge moves from -0.5 when empty to 0.5 when full: a fill of 0.25 gives -0.25, a
      // quarter of the width. The outline keeps the full extent visible.
      Quad(m, image.color, fill - 0.5f, 0.5f);
      Outline(m, image.color);
      return;
    case engine::UIImage::FillMethod::kVertical:
      // Same rule as for the horizontal fill, with the top edge moving and the bottom fixed.
      Quad(m, image.color, 0.5f, fill - 0.5f);
      Outline(m, image.color);
      return;
    case engine::UIImage::FillMethod::kRadial90:
    case engine::UIImage::FillMethod::kRadial180:
    case engine::UIImage::FillMethod::kRadial360:
      // The three radial kinds look alike here: the fill is a share of a full turn, whatever angle
      // the kind names.
      Ring(m, image.color, fill);
      return;
    case engine::UIImage::FillMethod::kNone:
      Panel(t, image.color, image.sprite.name);
      return;
  }
}

// ---- Collider wireframes ----

void Wire(const engine::Collider& collider, const engine::Color& color) {
  const engine::ShapeDesc desc = collider.worldShape();
  const engine::Transform& t = collider.transform();
  const engine::PhysicsPose frame = engine::ShapeFrame(desc, {t.position(), t.rotation()});
  const engine::ResolvedShape shape = engine::ResolveShape(desc);
  const glm::mat3 r = glm::mat3_cast(frame.rotation);
  const glm::vec3 axes[3] = {r[0], r[1], r[2]};
  const glm::vec3& c = frame.position;
  if (collider.isTrigger()) {
    // Triggers get dashed lines. The stipple is switched off at the end for both kinds, so it
    // can't leak into the next collider or pass.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(2, 0x0F0F);
  }
  gl::Color(color);
  switch (shape.type) {
    case engine::ShapeType::kBox: {
      const glm::vec3 h = shape.halfExtents;
      glBegin(GL_LINES);
      // For each axis, the four corners of the face across it give four parallel edges, 3 * 4 = 12
      // in all. The modulo picks the other two axes: axis 1 gives 2 and 0.
      for (int axis = 0; axis < 3; ++axis) {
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
      // Three great circles, one in the plane of each pair of axes: 0 and 1, 1 and 2, 2 and 0.
      for (int i = 0; i < 3; ++i) gl::Arc(c, axes[i], axes[(i + 1) % 3], shape.radius, 0, 2 * kPi);
      break;
    case engine::ShapeType::kCapsule: {
      const glm::vec3 along = axes[shape.axis];
      // The two axes across the capsule span its end circles; a capsule along axis 1 gets u from
      // axis 2 and v from axis 0.
      const glm::vec3 u = axes[(shape.axis + 1) % 3], v = axes[(shape.axis + 2) % 3];
      const glm::vec3 top = c + along * shape.halfSegment, bottom = c - along * shape.halfSegment;
      gl::Arc(top, u, v, shape.radius, 0, 2 * kPi);
      gl::Arc(bottom, u, v, shape.radius, 0, 2 * kPi);
      for (const glm::vec3& side : {u, v}) {
        // Half a turn from one side over the tip to the other side makes a cap. The bottom one
        // uses the reversed axis so that it bulges outwards too.
        gl::Arc(top, side, along, shape.radius, 0, kPi);
        gl::Arc(bottom, side, -along, shape.radius, 0, kPi);
        glBegin(GL_LINES);
        // Both signs for both sides give four straight lines joining the end circles.
        for (float s : {-1.0f, 1.0f}) {
          gl::Vertex(top + side * shape.radius * s);
          gl::Vertex(bottom + side * shape.radius * s);
        }
        glEnd();
      }
      break;
    }
  }
  glDisable(GL_LINE_STIPPLE);
}

// A renderer on the same object lends the wire its colour, so mesh and collider read as one thing;
// the fixed colours are for colliders without one.
engine::Color ColliderColor(const engine::Collider& collider) {
  if (const auto* r = collider.GetComponent<engine::Renderer>()) return r->material.color;
  return collider.isTrigger() ? kTriggerColor : kSolidColliderColor;
}

void Grid() {
  glLineWidth(1.0f);
  glColor4f(0.22f, 0.24f, 0.27f, 1.0f);
  glBegin(GL_LINES);
  // Thirteen lines each way, half a unit apart, cover the ground plane from -3 to 3 around the
  // world's origin.
  for (int i = -6; i <= 6; ++i) {
    const float f = static_cast<float>(i) * 0.5f;
    glVertex3f(f, 0, -3);
    glVertex3f(f, 0, 3);
    glVertex3f(-3, 0, f);
    glVertex3f(3, 0, f);
  }
  glEnd();
}

// What the headset's overlay canvas shows: its texts in the top left, its rings top right.
struct Overlay {
  std::vector<const engine::UIText*> texts;
  std::vector<const engine::UIImage*> rings;
};

void DrawOverlay(const Overlay& overlay, glm::ivec2 viewport) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom and top are given swapped, which puts the origin at the top left with y growing
  // downwards, as ScreenText expects.
  glOrtho(0, viewport.x, viewport.y, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The overlay has to cover the scene whatever its depth; Draw switches the test back on
  // afterwards.
  glDisable(GL_DEPTH_TEST);
  float y = 10;
  for (const engine::UIText* text : overlay.texts) {
    // An empty text takes no row, so the ones after it move up.
    if (text->text.empty()) continue;
    gl::ScreenText(text->text, 10, y, 1.5f, engine::Color(0.9f, 0.9f, 0.9f, 1));
    y += 20;
  }
  float x = static_cast<float>(viewport.x) - 40;
  for (const engine::UIImage* ring : overlay.rings) {
    // Places a ring 56 pixels wide with its centre 40 pixels from the top. The negative y scale
    // undoes the downward axis, so its top point at 0.5 lands at 40 - 28 = 12 and it still fills
    // clockwise.
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), {x, 40, 0}), {56, -56, 1});
    Ring(m, ring->color, ring->fillAmount());
    // Further rings go to the left, with 70 - 56 = 14 pixels between neighbours.
    x -= 70;
  }
}

}  // namespace

void SceneRenderer::Draw(const engine::World& world, const OrbitCamera& camera, glm::ivec2 viewport,
                         const Annotators& annotators) const {
  glViewport(0, 0, viewport.x, viewport.y);
  glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The context may be shared with other drawing, such as the panels, so the state that the passes
  // rely on is set here rather than assumed.
  glUseProgram(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_MULTISAMPLE);
  glDisable(GL_LINE_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets a later line at exactly the same depth as an earlier shape still show.
  glDepthFunc(GL_LEQUAL);
  glMatrixMode(GL_PROJECTION);
  // The camera matrices stay loaded for the whole scene; DrawOverlay replaces them, so nothing in
  // world space may be drawn after it.
  glLoadMatrixf(glm::value_ptr(camera.projection(viewport)));
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(camera.view()));

  Grid();

  // Filled shapes sit a little behind lines and labels drawn on them.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  Overlay overlay;
  std::vector<const engine::Collider*> colliders;
  std::vector<const engine::UIText*> texts;
  world.VisitObjects([&](engine::GameObject& object) {
    if (object.destroyRequested()) return false;
    // Found once per object, as its components share the same canvas.
    const bool overlaid = UnderOverlay(object);
    for (const auto& component : object.components()) {
      const engine::Component* c = component.get();
      if (!Shown(*c)) continue;
      // A component is handled by the first type that matches. A new type that derives from one of
      // these has to be tested before its base.
      if (const auto* r = dynamic_cast<const engine::Renderer*>(c)) {
        const glm::mat4 model = MeshMatrix(object);
        // Meshes with other names draw no solid shape, but a collider on the object still shows as
        // a wire.
        if (r->mesh == "Cube") Cube(model, r->material.color);
        if (r->mesh == "Sphere") Sphere(model, r->material.color);
      } else if (const auto* s = dynamic_cast<const engine::SpriteRenderer*>(c)) {
        if (s->sprite) Panel(object.transform(), s->color, s->sprite.name);
      } else if (const auto* image = dynamic_cast<const engine::UIImage*>(c)) {
        const bool radial = image->fillMethod != engine::UIImage::FillMethod::kNone &&
                            image->fillMethod != engine::UIImage::FillMethod::kHorizontal &&
                            image->fillMethod != engine::UIImage::FillMethod::kVertical;
        // Under an overlay canvas just the radial images are kept, to be drawn as rings; its other
        // images are left out so they don't cover the view.
        if (overlaid && radial) {
          overlay.rings.push_back(image);
        } else if (!overlaid) {
          Image(*image);
        }
      } else if (const auto* text = dynamic_cast<const engine::UIText*>(c)) {
        (overlaid ? overlay.texts : texts).push_back(text);
      } else if (const auto* collider = dynamic_cast<const engine::Collider*>(c)) {
        // Wires wait until the walk is over, so they are drawn after the filled shapes and aren't
        // pushed back by the polygon offset.
        colliders.push_back(collider);
      }
    }
    return false;
  });
  glDisable(GL_POLYGON_OFFSET_FILL);

  for (const engine::UIText* text : texts) {
    // Shifted twice as far as a panel's name, on the same side, so the text stays clear of the
    // panel it stands on. A font size of 10 gives capitals 0.016 high.
    gl::Text(text->text,
             Unscaled(text->transform()) * glm::translate(glm::mat4(1.0f), {0, 0, -0.002f}),
             0.0016f * static_cast<float>(text->fontSize), text->color);
  }
  glLineWidth(1.5f);
  for (const engine::Collider* collider : colliders) Wire(*collider, ColliderColor(*collider));

  glLineWidth(2.0f);
  glBegin(GL_LINES);
  for (const engine::DebugDraw::Line& line : world.debug().lines()) {
    gl::Color(line.color);
    gl::Vertex(line.from);
    gl::Vertex(line.to);
  }
  glEnd();

  DrawList extra;
  // The annotators only add to the list, which is drawn afterwards, so they can run without
  // touching OpenGL. An empty function is skipped.
  for (const SceneAnnotator& annotate : annotators.scene) {
    if (annotate) annotate(world, extra);
  }
  for (const DrawList::Line& line : extra.lines()) {
    // The width can't change between glBegin and glEnd, so each line needs a pair of its own;
    // point sizes below follow the same rule.
    glLineWidth(line.width);
    glBegin(GL_LINES);
    gl::Color(line.color);
    gl::Vertex(line.from);
    gl::Vertex(line.to);
    glEnd();
  }
  for (const DrawList::Point& point : extra.points()) {
    glPointSize(point.size);
    glBegin(GL_POINTS);
    gl::Color(point.color);
    gl::Vertex(point.at);
    glEnd();
  }
  // Widths and sizes outlast the call, so they go back to their defaults before the overlay's
  // rings are drawn.
  glLineWidth(1.0f);
  glPointSize(1.0f);

  DrawOverlay(overlay, viewport);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace viewer
