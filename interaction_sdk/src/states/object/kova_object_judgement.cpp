/*
 * Turns the contacts of one hand's fingers and palm into the item that could be pinched, clapped,
 * lifted or caught in flight, and into yes or no answers about the hand's shape. The item tests
 * gather id lists from several contacts, keep the ids they share, and settle on one by distance,
 * palm direction or agreement between fingers. Kova_Glove_Decision calls them and starts the
 * action; the hand's state is not changed here. They do have side effects, though: IsPinchOne
 * notifies the fingers, reuses the found_ list and IsLift stores the palm's anchor. Out parameters
 * are reset first, so a failed test leaves no value from an earlier frame.
 */
#include "interaction_sdk/states/object/kova_object_judgement.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/colliders/kova_glove_hand_fly_collider.h"
#include "interaction_sdk/constants/kova_angle.h"
#include "interaction_sdk/constants/kova_interaction_const.h"
#include "interaction_sdk/gestures/kova_glove_gesture_recognition.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"
#include "interaction_sdk/items/kova_object_property.h"
#include "interaction_sdk/items/kova_simple_object_property.h"
#include "interaction_sdk/managers/kova_interaction_object_manager.h"
#include "interaction_sdk/movement/kova_object_move.h"
#include "interaction_sdk/states/object/kova_object_state_manager.h"
#include "item_lookup.h"
#include "message_send.h"
#include "states/object/object_support.h"

namespace Kova_Interaction_Core {

namespace {
using F = Kova_Glove_Interaction_Finger_Type;
using Ids = Kova_Id_List;

constexpr float kNearestStart = 20.f;      // m; farther candidates are never chosen
constexpr float kClapFacingDown = 45.f;    // degrees between palm up and scene up
constexpr float kLiftAnchorCone = 85.f;    // degrees off the anchor's down direction
constexpr float kThumbIndexClose = 0.05f;  // m between thumb and index tips
constexpr float kPinch2Reach = 0.08f;      // m between thumb tip and the other fingertip

// Ids of a that also occur in b, in a's order, without repeats.
Ids Intersect(const Ids& a, const Ids& b) {
  // For example, a = {3, 5, 3} and b = {5, 3} give {3, 5}. The order of a carries through to the
  // loops that pick an item, so swapping the arguments can change which id is tried first.
  Ids out;
  for (int32_t id : a) {
    if (std::find(b.begin(), b.end(), id) != b.end() &&
        std::find(out.begin(), out.end(), id) == out.end()) {
      out.push_back(id);
    }
  }
  return out;
}

// Lets an unfilled result be read as an empty list. The reference points into the argument, so
// that result must outlive it.
const Ids& Or(const Kova_Id_Result& list) {
  static const Ids kEmpty;
  return list ? *list : kEmpty;
}

// An item without a property component, or an id that resolves to nothing, is not forbidden.
bool ForbidsClap(int32_t id) {
  if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
    auto* property = item->GetComponent<Kova_Object_Property>();
    return property != nullptr && !property->IsClap();
  }
  if (Kova_Glove_Interaction_Item_Base* simple = SimpleItem(id)) {
    const Kova_Simple_Object_Property* property = SimplePropertyOf(*simple);
    return property != nullptr && !property->IsClap;
  }
  return false;
}

// Returns null for an id that is neither a full nor a simple item; callers must check before using
// it.
engine::Transform* ObjectTransform(int32_t id) {
  if (Kova_Glove_Interaction_Item* item = FullItem(id)) return &item->transform();
  if (Kova_Glove_Interaction_Item_Base* simple = SimpleItem(id)) {
    return &simple->transform();
  }
  return nullptr;
}
}  // namespace

Kova_Glove_Interaction_Finger* Kova_Object_JudgeMent::Finger(F type) const {
  Kova_Glove_Interaction_Hand* hand = Hand();
  return hand != nullptr ? hand->Finger(type) : nullptr;
}

// Picks the pinchable item closest to the palm, or kNoObjectId if none qualifies. The comparison
// is strict, so on a tie the earlier id stays: distances 0.12, 0.07 and 0.07 choose the second
// item.
int32_t Kova_Object_JudgeMent::NearestChoice(const Kova_Id_List& ids) const {
  Kova_Glove_Interaction_Hand* hand = Hand();
  Kova_Glove_Collider_Palm* palm = hand != nullptr ? hand->mPalm.get() : nullptr;
  const engine::Transform* palmTransform = palm != nullptr ? &palm->transform() : nullptr;
  int32_t best = kNoObjectId;
  float bestDistance = kNearestStart;
  for (int32_t id : ids) {
    if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
      const float d = Kova_Interaction_Const::GetDistance(palmTransform, item);
      auto* property = item->GetComponent<Kova_Object_Property>();
      // A full item needs a property component that permits pinching, whereas a simple item
      // without one is accepted below.
      if (property != nullptr && property->IsPinch() && d < bestDistance) {
        best = id;
        bestDistance = d;
      }
    } else if (Kova_Glove_Interaction_Item_Base* simple = SimpleItem(id)) {
      const Kova_Simple_Object_Property* property = SimplePropertyOf(*simple);
      if (property != nullptr && !property->IsPinch) break;
      const float d = Kova_Interaction_Const::GetDistance(palmTransform, simple);
      if (d < bestDistance) {
        best = id;
        bestDistance = d;
      }
    }
  }
  return best;
}

Kova_Glove_Interaction_Hand* Kova_Object_JudgeMent::Hand() const {
  return mHand.get();
}

// A full pinch needs the thumb and two neighbouring fingers, index with middle or middle with
// ring, all touching the same item. That item must also lie inside the hand as the palm judges it.
bool Kova_Object_JudgeMent::IsPinchOne(Kova_Id_Result& pinchs, int32_t& ObjectId) {
  pinchs.reset();
  ObjectId = kNoObjectId;
  Kova_Glove_Interaction_Hand* hand = Hand();
  Kova_Glove_Interaction_Finger* thumb = Finger(F::EThumb);
  if (hand == nullptr || thumb == nullptr) return false;
  Kova_Id_Result lt, li, lm, lr;
  Kova_Glove_Interaction_Finger* index = Finger(F::EIndex);
  Kova_Glove_Interaction_Finger* middle = Finger(F::EMiddle);
  Kova_Glove_Interaction_Finger* ring = Finger(F::ERing);
  const bool t = thumb->IsPinchTrigger(lt);
  const bool i = index != nullptr && index->IsPinchTrigger(li);
  const bool m = middle != nullptr && middle->IsPinchTrigger(lm);
  const bool r = ring != nullptr && ring->IsPinchTrigger(lr);
  if (!t) return false;
  Ids s;
  // Index with middle takes precedence, so when all three fingers touch, the ring's list is not
  // used. With li = {4}, lm = {4, 8} and lt = {4, 8}, s is {4} and so is c.
  if (i && m) {
    s = Intersect(Or(li), Or(lm));
  } else if (m && r) {
    s = Intersect(Or(lr), Or(lm));
  } else {
    return false;
  }
  if (s.empty()) return false;
  const Ids c = Intersect(Or(lt), s);
  if (c.empty()) return false;

  Ids k;
  // Without a palm, k stays empty and the pinch fails.
  if (Kova_Glove_Collider_Palm* palm = hand->mPalm.get()) {
    for (int32_t id : c) {
      // Emptied for each id; otherwise a message that adds no object would leave the previous id's
      // object at the front to be tested instead.
      found_.clear();
      SendMessage(Kova_MessageKey::messageGetObjectById, id, &found_);
      // Only an object that was found and lies outside the hand is dropped; an id with no object
      // in reply is kept.
      if (!found_.empty() && found_.front() != nullptr &&
          !palm->JudgeObjectHandInside(found_.front()->transform())) {
        continue;
      }
      k.push_back(id);
    }
  }
  const int32_t best = NearestChoice(k);
  // Depends on k rather than on best, so the list is filled and the fingers are notified even if
  // NearestChoice then refuses every candidate and the result is false.
  if (!k.empty()) {
    pinchs = c;
    thumb->NotifyEnterPinchState();
    // i, m and r can be true only for fingers that exist, so these pointers need no further check.
    if (i) index->NotifyEnterPinchState();
    if (m) middle->NotifyEnterPinchState();
    if (r) ring->NotifyEnterPinchState();
  }
  if (best == kNoObjectId) return false;
  ObjectId = best;
  return true;
}

// Same test as IsPinchOne, but a failure also clears the candidate list, which IsPinchOne may have
// filled before returning false.
bool Kova_Object_JudgeMent::IsPinch(Kova_Id_Result& pinchs, int32_t& ObjectId) {
  const bool found = IsPinchOne(pinchs, ObjectId);
  if (!found) {
    pinchs.reset();
    ObjectId = kNoObjectId;
  }
  return found;
}

// Needs the thumb's tail and either index or middle on a common item. True means only that a
// shared item exists: ObjectId is still kNoObjectId if NearestChoice refuses them all, so callers
// must look the id up before acting.
bool Kova_Object_JudgeMent::IsPinch2(Kova_Id_Result& results, FingerList& fingers,
                                     int32_t& ObjectId) {
  results.reset();
  fingers.reset();
  ObjectId = kNoObjectId;
  Kova_Glove_Interaction_Finger* thumb = Finger(F::EThumb);
  if (thumb == nullptr) return false;
  Kova_Id_Result tail;
  if (!thumb->IsPinch2TailTrigger(tail) || !tail) return false;
  Kova_Glove_Interaction_Finger* index = Finger(F::EIndex);
  Kova_Glove_Interaction_Finger* middle = Finger(F::EMiddle);
  Kova_Id_Result other;
  Kova_Glove_Interaction_Finger* second = nullptr;
  // The index is preferred; the middle is asked only when the index gives no list.
  if (index != nullptr && index->IsPinch2Trigger(other) && other) {
    second = index;
  } else if (middle != nullptr && (other.reset(), middle->IsPinch2Trigger(other)) && other) {
    second = middle;
  } else {
    return false;
  }
  // Index ids come first, so the candidates follow the second finger's order rather than the
  // thumb's.
  const Ids r = Intersect(*other, *tail);
  if (r.empty()) return false;
  results = r;
  fingers.emplace(std::array<Kova_Glove_Interaction_Finger*, 2>{thumb, second});
  ObjectId = NearestChoice(r);
  return true;
}

// Two routes lead to a clap: the palm touches an item while at least three fingers are flat, or
// two of index, middle and ring name the same item. The finger types are filled only by the second
// route and stay ENone for the first.
bool Kova_Object_JudgeMent::IsClap(int32_t& objectId, F& fingerOneType, F& fingerTwoType) {
  objectId = kNoObjectId;
  fingerOneType = F::ENone;
  fingerTwoType = F::ENone;
  Kova_Glove_Interaction_Hand* hand = Hand();
  Kova_Glove_Collider_Palm* palm = hand != nullptr ? hand->mPalm.get() : nullptr;
  if (palm == nullptr) return false;
  Kova_Glove_Interaction_Finger* index = Finger(F::EIndex);
  Kova_Glove_Interaction_Finger* middle = Finger(F::EMiddle);
  Kova_Glove_Interaction_Finger* ring = Finger(F::ERing);
  Kova_Glove_Interaction_Finger* pinky = Finger(F::EPinky);
  Kova_Id_Result li, lm, lr, lp;
  const bool i = index != nullptr && index->IsClap(li);
  const bool m = middle != nullptr && middle->IsClap(lm);
  const bool r = ring != nullptr && ring->IsClap(lr);
  const bool p = palm->IsClap(lp);

  const glm::vec3 palmPosition = palm->transform().position();
  const glm::vec3 palmUp = palm->transform().up();
  const float facing = AngleBetween(palmUp, SceneUp());
  // The palm faces along its negative up axis, so a small angle between its up and the scene's up
  // means it faces down. 30 degrees passes; 45 and an angle of exactly 0 do not.
  const bool facesDown = facing > 0.f && facing < kClapFacingDown;
  auto below = [&](engine::Transform& object) {
    // Negative means on the palm's inner side, whatever the hand's orientation. With the palm at
    // height 1.0, its up axis vertical and the item at 0.9, the product is -0.1 and the item
    // counts as below.
    return glm::dot(object.position() - palmPosition, palmUp) < 0.f;
  };

  if (p && lp && !lp->empty()) {
    for (int32_t id : *lp) {
      engine::Transform* object = ObjectTransform(id);
      if (object == nullptr) return false;
      if (ForbidsClap(id)) break;
      int flat = 0;
      // Missing fingers add nothing, so a hand with one finger unbound can still reach the three
      // required.
      for (auto* finger : {index, middle, ring, pinky}) {
        flat += finger != nullptr && finger->IsFingerPlane();
      }
      if (below(*object) && flat >= 3) {
        if (!facesDown) return false;
        objectId = id;
        return true;
      }
    }
  }

  auto scan = [&](const Kova_Id_Result& list) {
    int32_t candidate = kNoObjectId;
    for (int32_t id : Or(list)) {
      engine::Transform* object = ObjectTransform(id);
      if (object == nullptr) {
        candidate = kNoObjectId;
        continue;
      }
      if (ForbidsClap(id)) break;
      // The loop continues after a match, so the last item below the palm is returned: for {2, 6},
      // both below a palm facing down, the answer is 6. With the palm turned away the answer is
      // kNoObjectId.
      if (below(*object)) candidate = facesDown ? id : kNoObjectId;
    }
    return candidate;
  };
  const int32_t cm = m ? scan(lm) : kNoObjectId;
  const int32_t ci = i && li && !li->empty() ? scan(li) : kNoObjectId;
  const int32_t cr = r ? scan(lr) : kNoObjectId;
  auto agree = [&](int32_t a, int32_t b, F one, F two) {
    // Two fingers that both found nothing hold the same kNoObjectId, so equality alone would
    // report a clap on no item.
    if (a != b || a == kNoObjectId) return false;
    objectId = a;
    fingerOneType = one;
    fingerTwoType = two;
    return true;
  };
  // Pairs are tried in this order and the first that agrees wins; the later ones are not
  // evaluated, so the out parameters are written once at most.
  return agree(ci, cm, F::EMiddle, F::EIndex) || agree(cm, cr, F::EMiddle, F::ERing) ||
         agree(ci, cr, F::EIndex, F::ERing);
}

// First narrows the contacts of palm and fingers to common ids, then takes the first of them that
// may be lifted with the palm facing up, and last checks that it sits in front of the palm's
// anchor.
bool Kova_Object_JudgeMent::IsLift(int32_t& objectId) {
  objectId = kNoObjectId;
  Kova_Glove_Interaction_Hand* hand = Hand();
  Kova_Glove_Collider_Palm* palm = hand != nullptr ? hand->mPalm.get() : nullptr;
  if (palm == nullptr) return false;
  Kova_Glove_Interaction_Finger* index = Finger(F::EIndex);
  Kova_Glove_Interaction_Finger* middle = Finger(F::EMiddle);
  Kova_Glove_Interaction_Finger* ring = Finger(F::ERing);
  Kova_Id_Result li, lm, lr, lp;
  const bool i = index != nullptr && index->IsLift(li);
  const bool m = middle != nullptr && middle->IsLift(lm);
  const bool r = ring != nullptr && ring->IsLift(lr);
  const bool p = palm->IsClap(lp);
  // A non-empty list proves that the optional is filled, which makes the dereferences valid.
  const Ids im = i && m && !Or(li).empty() && !Or(lm).empty() ? Intersect(*li, *lm) : Ids{};
  const Ids mr = r && m && !Or(lr).empty() && !Or(lm).empty() ? Intersect(*lr, *lm) : Ids{};
  const Ids pl = p ? Or(lp) : Ids{};
  // Palm and index-middle must agree when both have contacts; otherwise whichever has some is
  // used. With pl = {}, im = {7, 9} and mr = {9}, w is {7, 9} and the candidates become {9}. If pl
  // and im share nothing, w is empty and mr alone decides.
  const Ids w = !pl.empty() && !im.empty() ? Intersect(pl, im) : !im.empty() ? im : pl;
  Ids candidates;
  if (!w.empty()) {
    candidates = mr.empty() ? w : Intersect(w, mr);
  } else if (!mr.empty()) {
    candidates = mr;
  } else {
    return false;
  }
  if (candidates.empty()) return false;

  const glm::vec3 palmDown = -palm->transform().up();
  engine::Transform* picked = nullptr;
  int32_t pickedId = kNoObjectId;
  for (int32_t id : candidates) {
    if (Kova_Glove_Interaction_Item* item = FullItem(id)) {
      auto* property = item->GetComponent<Kova_Object_Property>();
      if (property != nullptr && !property->IsLift()) return false;
      const KovaObjectMoveType move = Kova_Object_State_Manager::Of(item) != nullptr
                                          ? Kova_Object_State_Manager::Of(item)->GetMoveType()
                                          : KovaObjectMoveType::ENone;
      // An item at rest can be lifted, and so can one in thrown or free movement; other movement
      // modes are passed over and the next candidate is tried.
      const bool liftable =
          item->state == E_Object_State::EStatic ||
          (item->state == E_Object_State::EMove &&
           (move == KovaObjectMoveType::EThrowMove || move == KovaObjectMoveType::EFree));
      if (!liftable) continue;
      auto* manager = Kova_Interaction_Object_Manager::GetObjectManager();
      // Full items measure the palm against the object manager's up axis, so a rotated manager
      // tilts what counts as facing up. Simple items use the scene's up instead.
      const glm::vec3 up = manager != nullptr ? manager->transform().up() : SceneUp();
      const float g = AngleBetween(up, palmDown);
      // The angle is near 0 when the palm faces up. Exactly 0 is refused, as is anything from
      // FlyLiftPalmAngle upwards.
      if (g > 0.f && g < Kova_Interaction_Const::FlyLiftPalmAngle) {
        picked = &item->transform();
        pickedId = id;
        break;
      }
    } else if (SimpleManagerExists()) {
      Kova_Glove_Interaction_Item_Base* simple = SimpleItem(id);
      if (simple == nullptr) continue;
      const float g = AngleBetween(SceneUp(), palmDown);
      if (g > 0.f && g < Kova_Interaction_Const::FlyLiftPalmAngle) {
        const Kova_Simple_Object_Property* property = SimplePropertyOf(*simple);
        if (property != nullptr && !property->IsLift) return false;
        picked = &simple->transform();
        pickedId = id;
        break;
      }
    }
  }
  // The candidates may all have been skipped, or the palm may not face up; picked is dereferenced
  // below, so this must come first.
  if (picked == nullptr) return false;

  engine::Transform* anchor = palm->mAnchor.get();
  // The palm's first child serves as anchor when none is set, and is stored so that later calls
  // skip the lookup. If there is no child either, the cone test is left out.
  if (anchor == nullptr) {
    anchor = palm->transform().GetChild(0);
    palm->mAnchor = anchor;
  }
  if (anchor != nullptr) {
    const glm::vec3 d = picked->position() - anchor->position();
    const glm::vec3 n = -anchor->up();
    const float product = glm::dot(d, d) * glm::dot(n, n);
    // An item lying on the anchor gives a vector of almost no length, whose direction means
    // nothing, so the angle is tested only when both vectors have length. The cone is wide: an
    // item 80 degrees off the anchor's down direction passes and one at 90 is refused.
    if (product >= 1e-30f && AngleBetween(d, n) > kLiftAnchorCone) return false;
  }
  objectId = pickedId;
  return true;
}

// Catches an item in flight: the fly collider must report candidates, the recogniser must see a
// fly pinch, and the nearest full item in EMove is chosen. Simple items are never caught this way.
bool Kova_Object_JudgeMent::IsFlyIngPinch(Kova_Id_Result& results, int32_t& ObjectId) {
  results.reset();
  ObjectId = kNoObjectId;
  Kova_Glove_Interaction_Hand* hand = Hand();
  Kova_Glove_Hand_Fly_Collider* fly = hand != nullptr ? hand->mHandFlyCollider.get() : nullptr;
  if (fly == nullptr) return false;
  Kova_Id_Result list;
  Ids l;
  if (fly->IsFlyPinch(list)) {
    l = Or(list);
  } else {
    // The wider surround list is asked for only when the fly pinch itself reports nothing.
    fly->IsColliderSurround(l);
  }
  auto* gesture = dynamic_cast<Kova_Glove_Gesture_Recognition*>(hand->mGestureRecognition.get());
  if (l.empty() || gesture == nullptr || !gesture->IsFlyPinch()) return false;
  Kova_Glove_Collider_Palm* palm = hand->mPalm.get();
  const engine::Transform* palmTransform = palm != nullptr ? &palm->transform() : nullptr;
  int32_t best = kNoObjectId;
  float bestDistance = kNearestStart;
  for (int32_t id : l) {
    Kova_Glove_Interaction_Item* item = FullItem(id);
    if (item == nullptr || item->state != E_Object_State::EMove) continue;
    auto* machine = Kova_Object_State_Manager::Of(item);
    Kova_Object_Move* move = machine != nullptr ? machine->GetMoveState() : nullptr;
    // A move that is under fly protection cannot be caught; an item without a move state is not
    // held back by this.
    if (move != nullptr && move->IsProtectionFly()) continue;
    auto* property = item->GetComponent<Kova_Object_Property>();
    if (Kova_Interaction_Const::TestModifyDistance) {
      const float d = Kova_Interaction_Const::GetDistance(palmTransform, item);
      if (property != nullptr && property->IsPinch() && d < bestDistance) {
        best = id;
        bestDistance = d;
      }
    } else {
      bool self = false;
      // This form of GetDistance also fills self, which decides for an item without a property
      // component. In the other branch such an item is never chosen.
      const float d = Kova_Interaction_Const::GetDistance(palmTransform, item, self);
      const bool qualifies = property != nullptr ? property->IsPinch() : self;
      if (qualifies && d < bestDistance) {
        best = id;
        bestDistance = d;
      }
    }
  }
  if (best == kNoObjectId) return false;
  // The list holds every id the collider gave, including those the loop passed over; only ObjectId
  // is known to have qualified.
  results = l;
  ObjectId = best;
  return true;
}

// Whether every listed finger is bound and passes `test`.
bool Kova_Object_JudgeMent::AllFingers(std::initializer_list<F> types,
                                       bool (Kova_Glove_Interaction_Finger::*test)() const) const {
  // An unbound finger fails the whole test, so a hand with fingers missing never shows these
  // shapes.
  for (F type : types) {
    Kova_Glove_Interaction_Finger* finger = Finger(type);
    if (finger == nullptr || !(finger->*test)()) return false;
  }
  return true;
}

// The thumb must touch the index while the other three fingers are flat; the index's own bend is
// not tested.
bool Kova_Object_JudgeMent::IsOK() const {
  Kova_Glove_Interaction_Finger* thumb = Finger(F::EThumb);
  if (thumb == nullptr || !thumb->IsThumbColliderIndex()) return false;
  return AllFingers({F::EMiddle, F::ERing, F::EPinky},
                    &Kova_Glove_Interaction_Finger::IsFingerPlane);
}

// The thumb is not asked, so its position does not affect a fist.
bool Kova_Object_JudgeMent::IsHandFist() const {
  return AllFingers({F::EIndex, F::EMiddle, F::ERing, F::EPinky},
                    &Kova_Glove_Interaction_Finger::IsFingerFist);
}

// Differs from a fist only in the index, which must be flat.
bool Kova_Object_JudgeMent::IsHandIndexPoint() const {
  Kova_Glove_Interaction_Finger* index = Finger(F::EIndex);
  if (index == nullptr || !index->IsFingerPlane()) return false;
  return AllFingers({F::EMiddle, F::ERing, F::EPinky},
                    &Kova_Glove_Interaction_Finger::IsFingerFist);
}

bool Kova_Object_JudgeMent::IsFingerPlane() const {
  return AllFingers({F::EIndex, F::EMiddle, F::ERing, F::EPinky},
                    &Kova_Glove_Interaction_Finger::IsFingerPlane);
}

// The index has its own touch test, separate from the one the other three fingers must pass.
bool Kova_Object_JudgeMent::IsTouchUi() const {
  if (!AllFingers({F::EMiddle, F::ERing, F::EPinky}, &Kova_Glove_Interaction_Finger::IsTouchUi)) {
    return false;
  }
  Kova_Glove_Interaction_Finger* index = Finger(F::EIndex);
  return index != nullptr && index->IsFingerUITouch();
}

bool Kova_Object_JudgeMent::IsCloseThumbAndIndexCollider() const {
  Kova_Glove_Interaction_Finger* thumb = Finger(F::EThumb);
  Kova_Glove_Interaction_Finger* index = Finger(F::EIndex);
  if (thumb == nullptr || index == nullptr) return false;
  engine::Transform* a = thumb->Joint(4);
  engine::Transform* b = index->Joint(4);
  if (a == nullptr || b == nullptr) return false;
  // Both conditions are needed: tips 0.04 m apart still fail if the index is not in its two-finger
  // pinch pose, and a distance of exactly 0.05 m is already too far.
  return glm::distance(a->position(), b->position()) < kThumbIndexClose && index->IsPinch2Finger();
}

// Any three of the five fingers are enough, and an unbound finger simply does not count.
bool Kova_Object_JudgeMent::IsGestureFlyPinch() const {
  int count = 0;
  for (F type : {F::EThumb, F::EIndex, F::EMiddle, F::ERing, F::EPinky}) {
    Kova_Glove_Interaction_Finger* finger = Finger(type);
    count += finger != nullptr && finger->IsFlyRunPinch();
  }
  return count >= 3;
}

// One of index or middle suffices, but the same finger must be both near the thumb and bent for
// the pinch; a near index and a bent middle do not add up.
bool Kova_Object_JudgeMent::IsGesturePinch2() const {
  Kova_Glove_Interaction_Finger* thumb = Finger(F::EThumb);
  if (thumb == nullptr) return false;
  for (F type : {F::EIndex, F::EMiddle}) {
    Kova_Glove_Interaction_Finger* finger = Finger(type);
    if (finger != nullptr &&
        glm::distance(thumb->GetTailPosition(), finger->GetTailPosition()) < kPinch2Reach &&
        finger->IsFlyRunPinch()) {
      return true;
    }
  }
  return false;
}

}  // namespace Kova_Interaction_Core
