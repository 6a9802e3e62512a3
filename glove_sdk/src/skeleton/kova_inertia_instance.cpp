/*
 * Poses one hand model from the rotations a glove source delivers. Each update runs BaseUpdate and
 * then, if a source is bound, sets the hand bone through ApplyHandMotion_Pose and the bones after
 * it through ApplyFingerMotion. A rotation that is not finite is skipped, so the bone keeps its
 * pose. Slot turns a bad index or an empty slot into null, which its callers take as nothing to
 * do.
 */
#include "glove_sdk/skeleton/kova_inertia_instance.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/frames/kova_source.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/status/kova_glove_status.h"

namespace KOVA {
namespace {

// NaN marks a bone the library could not solve; an infinite angle is no rotation either.
bool IsUsable(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool HasNaN(const glm::quat& q) {
  return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

engine::Transform* Slot(std::span<const engine::Ref<engine::Transform>> bones, int bone) {
  if (bone < 0 || static_cast<size_t>(bone) >= bones.size()) return nullptr;
  return bones[static_cast<size_t>(bone)].get();
}

}  // namespace

void KOVA_InertiaInstance::OnStart() {
  // If no manager exists yet, m_Status is not set here, and CheckIsValid reports the hand as
  // invalid for as long as it is null.
  if (KOVA_Manager_Thread::Existing() != nullptr) {
    m_Status = &KOVA_Manager_Thread::GetGloveStatus();
  }
}

void KOVA_InertiaInstance::OnUpdate() {
  BaseUpdate();
  if (m_BindSource != nullptr) {
    ApplyHandMotion_Pose(*m_BindSource);
    ApplyFingerMotion(*m_BindSource);
  }
}

void KOVA_InertiaInstance::CheckIsValid() {
  isValid = KOVA_BindInfoManager::IsGloveBinded(HandType) && m_Status != nullptr &&
            m_Status->IsGloveAvailable(HandType);
  // A running B-pose calibration overrides the conditions above, even for a bound and available
  // glove.
  if (KOVA_Calibration::IsCalibratingBPose()) isValid = false;
}

void KOVA_InertiaInstance::UpdateModelRenderer(bool value) {
  if (engine::Renderer* r = m_Renderer.get()) r->gameObject().SetActive(value);
}

void KOVA_InertiaInstance::ApplyHandMotion_Pose(const KOVA_Source& source) {
  engine::Transform* hand = Slot(HandBones, m_INDEX_Hand);
  if (hand == nullptr) return;
  const glm::vec3 r = source.GetReceivedRotation(1, HandType);
  if (IsUsable(r)) {
    // Adds half a turn and wraps once: 200 becomes 380 and then 20, while -30 becomes 150. An
    // input of 180 stays at 360, which is the same angle as 0.
    float y = r.y + 180.0f;
    if (y > 360.0f) y -= 360.0f;
    hand->SetLocalEulerAngles({r.x, y, r.z});
  } else {
    ReportSkippedValue(1);
  }
  KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
  // With isInertia set, only the rotation is updated and the hand keeps its local position.
  if (manager == nullptr || manager->isInertia) return;
  // The glove's own wrist position only gates this step; the hand follows the controller.
  const glm::vec3 p = source.GetReceivedPosition(1, HandType);
  if (!IsUsable(p)) return;
  if (engine::Transform* controller = controllerTransform.get()) {
    hand->SetLocalPosition(controller->position());
  }
}

// Applies the same half turn as ApplyHandMotion_Pose but leaves the position alone, so that it can
// be set separately through ApplyHandMotion_Position.
void KOVA_InertiaInstance::ApplyHandMotion_Rotation(const KOVA_Source& source) {
  engine::Transform* hand = Slot(HandBones, m_INDEX_Hand);
  if (hand == nullptr) return;
  const glm::vec3 r = source.GetReceivedRotation(1, HandType);
  // Checked here too: a NaN written into the transform would spread to every child bone.
  if (!IsUsable(r)) {
    ReportSkippedValue(1);
    return;
  }
  float y = r.y + 180.0f;
  if (y > 360.0f) y -= 360.0f;
  hand->SetLocalEulerAngles({r.x, y, r.z});
}

void KOVA_InertiaInstance::ApplyHandMotion_Position(const glm::vec3& pos, const glm::quat& rot) {
  const glm::vec3 offset = HandType == Hand::RIGHT ? KOVA_Manager_Thread::RightOffset()
                                                   : KOVA_Manager_Thread::LeftOffset();
  if (engine::Transform* hand = Slot(HandBones, m_INDEX_Hand)) {
    // The offset is rotated before it is added, so it follows the hand's orientation: with rot a
    // +90 degree turn about z, an offset of (0.1, 0, 0) moves the hand by (0, 0.1, 0).
    hand->SetLocalPosition(pos + rot * offset);
  }
}

void KOVA_InertiaInstance::ApplyFingerMotion(const KOVA_Source& source) {
  // Starts after the hand bone, which needs the half turn that finger bones do not get. The slot
  // index also serves as the source's bone number, so HandBones must keep the source's order.
  for (int i = m_INDEX_Hand + 1; i < static_cast<int>(HandBones.size()); ++i) {
    if (Slot(HandBones, i) == nullptr) continue;
    const glm::vec3 r = source.GetReceivedRotation(i, HandType);
    if (IsUsable(r)) {
      SetRotation(HandBones, i, r);
    } else {
      ReportSkippedValue(i);
    }
  }
}

void KOVA_InertiaInstance::SetPosition(std::span<const engine::Ref<engine::Transform>> bones,
                                       int bone, const glm::vec3& position) {
  engine::Transform* t = Slot(bones, bone);
  if (t == nullptr || std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z)) {
    return;
  }
  t->SetLocalPosition(position);
}

void KOVA_InertiaInstance::SetRotation(std::span<const engine::Ref<engine::Transform>> bones,
                                       int bone, const glm::vec3& rotation) {
  engine::Transform* t = Slot(bones, bone);
  if (t == nullptr) return;
  const glm::quat q = engine::EulerToQuat(rotation);
  // ApplyFingerMotion has already tested the angles; testing the converted quaternion also covers
  // callers that come here directly.
  if (HasNaN(q)) return;
  t->SetLocalRotation(q);
}

void KOVA_InertiaInstance::ReportSkippedValue(int bone) {
  // One flag serves all bones of the model, so the bone named in the log is only the first that
  // failed; later ones are skipped without a message.
  if (loggedSkippedValue_) return;
  loggedSkippedValue_ = true;
  engine::Log::Warning("[KOVA_InertiaInstance] " + gameObject().name() + ": bone " +
                       std::to_string(bone) + " of the " +
                       (HandType == Hand::LEFT ? "left" : "right") +
                       " glove is not a number in this frame; the bone keeps its pose (reported "
                       "once per hand model)");
}

}  // namespace KOVA
