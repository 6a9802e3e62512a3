/*
 * Casts a ray along the local x axis of a given object, draws it as a beam with a sphere at the
 * hit point, and raises pointer events for what it meets. Init builds the parts and leaves the
 * pointer off until SetState(true). From then on OnUpdate refreshes the hit, the visuals and
 * previousContact each frame, and StartRaycast turns that contact into a click.
 */
#include "interaction_sdk/ui/laser_pointer.h"

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace Kova_Interaction_Core {

namespace {
constexpr engine::Color kBeamColor{1.f, 0.f, 0.f, 1.f};

// A primitive under `parent` that rays never hit and that draws in the beam's colour.
engine::GameObject& MakePart(engine::World& world, engine::PrimitiveType type,
                             engine::GameObject& parent) {
  engine::GameObject& part = engine::Physics::CreatePrimitive(world, type);
  part.transform().SetParent(&parent.transform(), false);
  if (auto* collider = part.GetComponent<engine::Collider>()) {
    // Off at once: the destruction only takes effect at the end of the frame.
    collider->SetEnabled(false);
    world.Destroy(collider);
  }
  if (auto* renderer = part.GetComponent<engine::Renderer>()) {
    renderer->material.shader = "Unlit/Color";
    renderer->material.SetColor("_Color", kBeamColor);
  }
  return part;
}

std::array<float, 3> ToArray(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
}  // namespace

void LaserPointer::Init(engine::GameObject* o) {
  active = false;
  wii_Direction = o;
  // Without a direction object no parts are made, and OnUpdate and StartRaycast return at their
  // own null checks.
  if (o == nullptr) return;
  engine::GameObject& beam = MakePart(world(), engine::PrimitiveType::kCube, *o);
  // This pose along z is only a starting value: OnUpdate rewrites scale and position along x in
  // the same call that first shows the beam.
  beam.transform().SetLocalScale({thickness, thickness, 100.f});
  beam.transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  beam.transform().SetLocalPosition({0.f, 0.f, 50.f});
  pointer = &beam;
  engine::GameObject& sphere = MakePart(world(), engine::PrimitiveType::kSphere, *o);
  sphere.transform().SetLocalScale(glm::vec3(0.03f));
  hitSphere = &sphere;
  beam.SetActive(false);
  sphere.SetActive(false);
  SetState(false);
}

void LaserPointer::SetState(bool state) {
  // Switching on only sets the flag. The beam appears at the next OnUpdate, and the sphere once
  // something is hit.
  active = state;
  if (state) return;
  if (engine::GameObject* beam = pointer.get()) beam->SetActive(false);
  if (engine::GameObject* sphere = hitSphere.get()) sphere->SetActive(false);
}

PointerEventArgs LaserPointer::HitArgs() const {
  // Reads the shared hit, so it is meaningful only after a successful cast in the same update.
  PointerEventArgs args;
  args.distance = hit.distance;
  args.target = hit.transform();
  args.hitPosition = ToArray(hit.point);
  return args;
}

void LaserPointer::OnUpdate() {
  engine::GameObject* direction = wii_Direction.get();
  if (!active || direction == nullptr) return;
  raycast.origin = direction->transform().position();
  raycast.direction = glm::normalize(direction->transform().right());
  const bool isHit = engine::Physics::Raycast(world(), raycast, hit, kRayLength);
  engine::GameObject* beam = pointer.get();
  engine::GameObject* sphere = hitSphere.get();
  if (beam != nullptr) beam->SetActive(true);
  engine::Transform* hitTransform = isHit ? hit.transform() : nullptr;

  // The old target is left before the new one is entered: moving from A to B in one frame raises
  // out for A, then in for B. The reset also makes the comparison below see B as new.
  if (previousContact && (!isHit || previousContact.get() != hitTransform)) {
    PointerEventArgs out;
    out.target = previousContact;
    if (isHit) out.hitPosition = ToArray(hit.point);
    OnPointerOut(out);
    previousContact.reset();
  }
  if (isHit) {
    if (hitTransform != previousContact.get()) {
      OnPointerIn(HitArgs());
      previousContact = hitTransform;
    }
    // A farther hit still changes the contact, but it neither moves the sphere nor counts towards
    // a stay event.
    if (hit.distance < kNoHitDistance) {
      if (sphere != nullptr) {
        sphere->SetActive(true);
        sphere->transform().SetPosition(hit.point);
      }
      dist = hit.distance;
      // Stay events are thinned to one per hitMoveFrameLimit counted hits; with a limit of 3, the
      // third and sixth hits raise one. A change of target does not restart the count.
      curHitMoveFrame += 1;
      if (curHitMoveFrame >= hitMoveFrameLimit) {
        curHitMoveFrame = 0;
        OnPointerStay(HitArgs());
      }
    }
  } else {
    previousContact.reset();
    if (sphere != nullptr) sphere->SetActive(false);
    dist = kNoHitDistance;
  }
  if (beam != nullptr) {
    // The cube is centred on its own origin, so it is moved by half its length to start at the
    // pointer: a dist of 2 gives a centre at x = 1 and a beam from 0 to 2.
    beam->transform().SetLocalScale({dist, 5.f * thickness, 5.f * thickness});
    beam->transform().SetLocalPosition({dist / 2.f, 0.f, 0.f});
  }
}

void LaserPointer::StartRaycast() {
  engine::GameObject* direction = wii_Direction.get();
  if (!active || direction == nullptr) return;
  engine::GameObject* sphere = hitSphere.get();
  // A visible sphere with a live contact means that OnUpdate already knows the target, so no new
  // cast is needed. These args carry the target only; distance and hit position keep their
  // defaults.
  if (sphere != nullptr && sphere->activeSelf() && previousContact) {
    PointerEventArgs args;
    args.target = previousContact;
    OnPointerClick(args);
    return;
  }
  engine::Ray ray{direction->transform().position(),
                  glm::normalize(direction->transform().right())};
  // A local result keeps this extra cast from overwriting the hit that OnUpdate works with.
  engine::RaycastHit clickHit;
  if (!engine::Physics::Raycast(world(), ray, clickHit)) return;
  PointerEventArgs args;
  args.distance = clickHit.distance;
  args.target = clickHit.transform();
  args.hitPosition = ToArray(clickHit.point);
  OnPointerClick(args);
}

void LaserPointer::Raise(PointerEventHandler& list, LaserPointer* sender,
                         const PointerEventArgs& args) {
  if (!list.empty()) list.Invoke(sender, args);
}

void LaserPointer::OnPointerStay(const PointerEventArgs& args) {
  Raise(PointerStay, this, args);
}
void LaserPointer::OnPointerIn(const PointerEventArgs& args) {
  Raise(PointerIn, this, args);
}
void LaserPointer::OnPointerOut(const PointerEventArgs& args) {
  Raise(PointerOut, this, args);
}
void LaserPointer::OnPointerClick(const PointerEventArgs& args) {
  Raise(PointerClick, this, args);
}

}  // namespace Kova_Interaction_Core
