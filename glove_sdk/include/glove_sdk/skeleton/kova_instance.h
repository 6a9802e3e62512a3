#pragma once
// Base of the hand-pose components: which glove drives a rigged hand model, its 21 bones in
// Bones order, and the session's tracking data source the bones are driven from.

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "glove_sdk/skeleton/kova_bones.h"
#include "kova_glove.h"

namespace KOVA {

class KOVA_Source;

// Engine thread only.
class KOVA_Instance : public engine::Component {
 public:
  Hand HandType = Hand::LEFT;             // which glove drives this model
  engine::Ref<engine::Transform> m_Root;  // root of the model, for AutoBindBones
  std::string m_Prefix = "Human_";        // bone-name prefix of the model
  KOVA_HandBoneArray HandBones{};         // bones in Bones order; empty slots allowed
  // Source of bone data, taken from the session manager on first use. The manager owns it
  // and lives for the process.
  KOVA_Source* m_BindSource = nullptr;

  // Every frame: takes the manager's source once the manager exists.
  void OnUpdate() override;

  void Connect() {}
  void Disconnect() {}
  // KOVA_Bones::Bind(m_Root, HandBones, m_Prefix, type); returns the number of bones bound.
  int AutoBindBones(Hand type);
  // HandBones[bone], or nullptr for a missing bone or an index outside the array.
  engine::Transform* GetBoneTransform(Bones bone) const;
  // Keeps the first source it is given.
  void SetBindSource(KOVA_Source* source);

 protected:
  // The base step: binds to the manager's source when none is set.
  void BaseUpdate();
};

}  // namespace KOVA
