#pragma once
// The hand-pose component of a rigged hand model: every frame it writes the newest bone data of
// its glove into the model. The hand bone gets its orientation (and, in optical mode, the
// position of the tracked controller); the finger bones get their local rotations.

#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "glove_sdk/skeleton/kova_instance.h"

namespace KOVA {

class KOVA_GloveStatus;

// Engine thread only; reads the tracking data source the session manager fills on the same
// thread.
class KOVA_InertiaInstance : public KOVA_Instance {
 public:
  engine::Ref<engine::Renderer> m_Renderer;  // visible mesh; its object is switched on and off
  bool isValid = false;                      // glove bound, available and not in B-pose calibration
  KOVA_GloveStatus* m_Status = nullptr;      // the session's glove status, taken at first run
  engine::Ref<engine::Transform> controllerTransform;  // tracked controller, optical mode

  // Not used by the hand step.
  static inline glm::vec3 ViveleftOffset{0.04f, 0.05f, 0.04f};
  static inline glm::vec3 ViverightOffset{-0.04f, 0.05f, -0.04f};
  // Slot of the hand bone in HandBones.
  static inline int m_INDEX_Hand = 1;

  void OnStart() override;
  void OnUpdate() override;

  bool IsValid() const { return isValid; }
  void CheckIsValid();
  // Activates or deactivates the scene object of m_Renderer.
  void UpdateModelRenderer(bool value);

  // Hand bone orientation from the source, with the half turn about Y; then, in optical mode,
  // the hand bone's local position from the controller's world position.
  void ApplyHandMotion_Pose(const KOVA_Source& source);
  void ApplyHandMotion_Rotation(const KOVA_Source& source);
  // Hand bone local position = pos + rot * (wrist offset of this hand).
  void ApplyHandMotion_Position(const glm::vec3& pos, const glm::quat& rot);
  // Local rotations of the finger bones (slots 2..20) from the source.
  void ApplyFingerMotion(const KOVA_Source& source);

  // Local position / rotation (Euler degrees) of bones[bone], when the slot holds a bone and
  // the value is a number.
  static void SetPosition(std::span<const engine::Ref<engine::Transform>> bones, int bone,
                          const glm::vec3& position);
  static void SetRotation(std::span<const engine::Ref<engine::Transform>> bones, int bone,
                          const glm::vec3& rotation);

 private:
  void ReportSkippedValue(int bone);
  bool loggedSkippedValue_ = false;  // one log line per component, not one per frame
};

}  // namespace KOVA
