/*
 * Fills a selection ring while a ray rests on a button and completes the button once the weighted
 * time reaches m_SelectionDuration. RayPointIn starts the timer, RayPointStay advances it and
 * RayPointOut cancels it. IsInButton guards the fill, so after a completion the ray must enter
 * again before another can begin.
 */
#include "interaction_sdk/ui/ray_point.h"

#include "interaction_sdk/ui/kova_ui_button.h"

namespace Kova_Interaction_Core {

namespace {
KovaUIButton* ButtonOf(engine::Transform* target) {
  return target != nullptr ? target->gameObject().GetComponent<KovaUIButton>() : nullptr;
}
}  // namespace

void RayPoint::ShowRing(bool shown) {
  if (engine::UIImage* ring = m_Selection.get()) ring->SetEnabled(shown);
}

void RayPoint::PlaceAt(const RayPointParam& e) {
  parentTransform = transform().parent();
  transform().SetPosition(e.hitPosition);
  if (engine::Transform* target = e.target.get()) {
    // The marker faces as the target does: what parenting it under the target with no
    // rotation of its own would give, without changing the hierarchy every frame.
    transform().SetRotation(target->rotation());
  }
}

void RayPoint::RayPointIn(engine::Component*, const RayPointParam& e) {
  ShowRing(true);
  if (engine::UIImage* ring = m_Selection.get()) ring->SetFillAmount(0.f);
  PlaceAt(e);
  IsInButton = true;
  target = e.target;
  if (KovaUIButton* button = ButtonOf(target.get())) button->PointIn(e);
  cd = 0.f;
}

void RayPoint::RayPosition(engine::Component*, const RayPointParam& e) {
  ShowRing(true);
  // On a button the fill is left alone, since it belongs to RayPointStay.
  if (!e.isButton) {
    if (engine::UIImage* ring = m_Selection.get()) ring->SetFillAmount(0.f);
  }
  PlaceAt(e);
}

void RayPoint::RayPointStay(engine::Component*, const RayPointParam& e) {
  if (!IsInButton) return;
  // AnglePower acts as a percentage: a 0.02 s frame adds 0.01 at 50, 0.02 at 100 and nothing at 0.
  cd += e.deltaCd * e.AnglePower / 100.f;
  if (engine::UIImage* ring = m_Selection.get()) ring->SetFillAmount(cd / m_SelectionDuration);
  if (cd >= m_SelectionDuration) {
    if (KovaUIButton* button = ButtonOf(target.get())) button->PointComplete(e);
    IsInButton = false;
    // With the target gone, a later RayPointOut hides the ring without sending PointOut to the
    // completed button.
    target.reset();
  }
}

void RayPoint::RayPointOut(engine::Component*, const RayPointParam& e) {
  ShowRing(false);
  IsInButton = false;
  if (KovaUIButton* button = ButtonOf(target.get())) button->PointOut(e);
  target.reset();
  cd = 0.f;
}

}  // namespace Kova_Interaction_Core
