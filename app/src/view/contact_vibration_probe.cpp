/*
 * Dates each hand's contacts and reads a clap's vibration delay from them. Sample takes the clock
 * once, so both hands are measured against the same frame time. SampleHand then updates that
 * hand's contact start times and request count, and gives a figure only when the count has risen
 * during a clap of a touched item. Both records carry over from call to call, so the result relies
 * on one call for every frame.
 */
#include "contact_vibration_probe.h"

#include <algorithm>
#include <vector>

#include "glove_sdk/session/kova_manager.h"
#include "interaction_sdk/colliders/kova_glove_collider_finger.h"
#include "interaction_sdk/colliders/kova_glove_collider_palm.h"
#include "interaction_sdk/hand/kova_glove_interaction_finger.h"
#include "interaction_sdk/hand/kova_glove_interaction_hand.h"

namespace kova_app {

using namespace Kova_Interaction_Core;

namespace {

void AddItemsOf(const Kova_Glove_Interaction_Collider* collider, std::vector<int32_t>& ids) {
  if (collider == nullptr) return;
  // Only m_Triggers is searched, so an item present just in m_Colliders does not count as touched
  // here.
  const Kova_Id_Result found =
      Kova_Glove_Interaction_Finger::GetObjectIdByCollider(&collider->m_Triggers);
  if (!found) return;
  for (int32_t id : *found) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
}

// The items touched by the colliders a clap is judged from: the palm, and the index, middle
// and ring fingers.
std::vector<int32_t> ClapContacts(const InteractionHandRig& rig) {
  std::vector<int32_t> ids;
  AddItemsOf(rig.palm.get(), ids);
  for (int finger = 1; finger <= 3; ++finger) {
    for (const auto& bone : rig.colliders[static_cast<size_t>(finger)]) AddItemsOf(bone.get(), ids);
  }
  return ids;
}

}  // namespace

std::array<std::optional<double>, 2> ContactVibrationProbe::Sample(const engine::World& world,
                                                                   const TableScene& scene) {
  const double now = world.time().sinceStart();
  return {SampleHand(scene.leftHand, KOVA::Hand::LEFT, now),
          SampleHand(scene.rightHand, KOVA::Hand::RIGHT, now)};
}

std::optional<double> ContactVibrationProbe::SampleHand(const InteractionHandRig& rig,
                                                        KOVA::Hand side, double now) {
  HandTrack& track = hands_[side == KOVA::Hand::LEFT ? 0 : 1];
  const Kova_Glove_Interaction_Hand* hand = rig.hand.get();
  if (hand != track.hand) {  // another scene: its contacts start afresh
    track.hand = hand;
    track.since.clear();
  }
  const std::vector<int32_t> touched = ClapContacts(rig);
  // Released items go first, so an item let go and touched again gets a new start time.
  std::erase_if(track.since, [&touched](const auto& entry) {
    return std::find(touched.begin(), touched.end(), entry.first) == touched.end();
  });
  // try_emplace leaves an existing time alone; overwriting it would make every delay 0. Contact at
  // 2.00 s and a request at 2.05 s give 50 ms.
  for (int32_t id : touched) track.since.try_emplace(id, now);

  // Requests made before the first sample were not seen being made; a reset count starts over.
  const uint64_t requests = KOVA::KOVA_Manager::VibrationRequests(side);
  const bool requested = track.requests && requests > *track.requests;
  // Stored before the return below, so a request made outside a clap is not credited to a later
  // frame.
  track.requests = requests;
  if (!requested || hand == nullptr || !hand->mState ||
      hand->mState->GetState() != E_Hand_State::EClap) {
    return std::nullopt;
  }
  const auto contact = track.since.find(hand->mState->HeldObjectId(E_Hand_State::EClap));
  if (contact == track.since.end()) return std::nullopt;
  return (now - contact->second) * 1000.0;
}

}  // namespace kova_app
