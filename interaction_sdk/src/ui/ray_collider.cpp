/*
 * Casts a ray along the transform's right axis on each update and turns what it meets into enter,
 * position, stay and leave calls on a RayPoint marker, while a RayLine is given the hit distance.
 * previousContact remembers the button last entered, which is how an entry is told from a stay.
 * Under steady grasp, a short slip off a button is held back before it counts as leaving.
 */
#include "interaction_sdk/ui/ray_collider.h"

#include <glm/geometric.hpp>

#include "engine/world.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/ui/kova_ui_button.h"
#include "interaction_sdk/ui/ray_line.h"
#include "interaction_sdk/ui/ray_point.h"

namespace Kova_Interaction_Core {

namespace {
// Accepts null, so a missed ray and an empty previousContact can be passed without a check.
template <class T>
T* On(engine::Transform* t) {
  return t != nullptr ? t->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

void RayCollider::OnWake() {
  if (auto* line = GetComponentInChildren<RayLine>(true)) rayline = line;
  if (auto* point = GetComponentInChildren<RayPoint>(true)) {
    rayPoint = point;
    point->gameObject().SetActive(false);
  }
}

RayPointParam RayCollider::Param(bool isButton) const {
  RayPointParam p;
  p.distance = hit.distance;
  p.target = hit.transform();
  p.hitPosition = hit.point;
  p.isButton = isButton;
  return p;
}

// Passes only the old target, because the current hit may already belong to something else. The
// contact is cleared even without a marker.
void RayCollider::LeavePrevious() {
  if (RayPoint* marker = rayPoint.get()) {
    RayPointParam p;
    p.target = previousContact;
    marker->RayPointOut(this, p);
  }
  previousContact.reset();
}

// The grace time runs only while the ray has left an entered button and is on no other button; in
// any other situation the timer restarts from zero. At 0.02 s a frame, the third frame off the
// button compares 0.06 s with the limit. Once the limit is reached the result is false, and
// OnUpdate carries out the ordinary leave.
bool RayCollider::SlipsOff(const engine::Transform* hitTransform, bool onButton) {
  if (!SteadyGrasp() || !rayPoint || onButton || hitTransform == previousContact.get() ||
      On<KovaUIButton>(previousContact.get()) == nullptr) {
    offButtonSeconds_ = 0.f;
    return false;
  }
  offButtonSeconds_ += world().deltaTime();
  return offButtonSeconds_ < kRayButtonGraceSeconds;
}

void RayCollider::OnUpdate() {
  raycast.origin = transform().position();
  raycast.direction = glm::normalize(transform().right());
  const bool isHit = engine::Physics::Raycast(world(), raycast, hit, kRayLength, layerMask);
  RayPoint* marker = rayPoint.get();
  engine::Transform* hitTransform = isHit ? hit.transform() : nullptr;
  const bool onButton = On<KovaUIButton>(hitTransform) != nullptr;
  const bool onSurface = On<KovaUIBase>(hitTransform) != nullptr;

  // A tremor that takes the ray over the button's edge for a moment neither leaves the button
  // nor restarts its fill: the marker and the fill wait where they were.
  if (SlipsOff(hitTransform, onButton)) {
    if (isHit && hit.distance < kNoHitDistance) {
      if (RayLine* line = rayline.get()) line->SetDist(hit.distance);
    }
    dist = kNoHitDistance;
    return;
  }

  // Leaving one button for another: out of the old one before into the new one.
  if (isHit && marker != nullptr && onButton && previousContact &&
      previousContact.get() != hitTransform) {
    // In the opposite order, the marker's RayPointOut would wipe the target and timer that
    // RayPointIn had just set for the new button. Clearing previousContact also makes the test
    // below see an entry.
    LeavePrevious();
    contactTransform.reset();
  }
  if (isHit) {
    // Entering resets the fill to zero, so it must happen once per contact and not on each frame
    // spent on the same button.
    if (marker != nullptr && onButton && previousContact.get() != hitTransform) {
      marker->RayPointIn(this, Param(true));
      previousContact = hitTransform;
    }
    if (hit.distance >= kNoHitDistance) {
      if (marker != nullptr && onSurface) marker->gameObject().SetActive(false);
      return;
    }
    if (marker != nullptr && onSurface) {
      marker->gameObject().SetActive(true);
      marker->RayPosition(this, Param(onButton));
    }
    dist = hit.distance;
    if (RayLine* line = rayline.get()) line->SetDist(dist);
    if (onButton) {
      RayPointParam p = Param(true);
      p.deltaCd = world().deltaTime();
      Kova_Glove_Interaction_Finger* finger = mFinger.get();
      // Without a finger the power is 0, so the fill stands still.
      p.AnglePower = finger != nullptr ? finger->GetUIAngleWeight() : 0.f;
      if (marker != nullptr) marker->RayPointStay(this, p);
      // Returning here keeps dist at the button's distance; on other surfaces control reaches the
      // last line, which sets kNoHitDistance.
      return;
    }
    if (marker != nullptr && On<KovaUIButton>(previousContact.get()) != nullptr) {
      LeavePrevious();
      contactTransform.reset();
    }
  } else {
    // The leave goes out before contactTransform is cleared and the marker is hidden.
    if (On<KovaUIButton>(previousContact.get()) != nullptr) LeavePrevious();
    contactTransform.reset();
    if (marker != nullptr) marker->gameObject().SetActive(false);
  }
  dist = kNoHitDistance;
}

}  // namespace Kova_Interaction_Core
