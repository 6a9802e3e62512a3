#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/component_base.h"

namespace engine {

enum class Space { kWorld, kSelf };

// Position, rotation and scale of a scene object, relative to its parent. Every object has
// exactly one, created with it. Units: metres; Euler angles in degrees, composed as
// Ry * Rx * Rz and read back in [0, 360). Scene axes are left-handed, Y up, forward +Z.
// World values are cached and recomputed only after a change above or at this transform.
// Engine thread only.
class Transform final : public Component {
 public:
  ~Transform() override;

  // Local pose (relative to the parent).
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World pose.
  glm::vec3 position() const;
  glm::quat rotation() const;
  // World scale, approximate under rotated non-uniform parents (no shear is represented).
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  // Unit axes of the world rotation.
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  // Rotation only.
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  // Rotation and scale.
  glm::vec3 TransformVector(const glm::vec3& v) const;
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  // Rotates by Euler angles (degrees), about local axes (kSelf) or world axes (kWorld).
  void Rotate(const glm::vec3& degrees, Space space = Space::kSelf);
  void Translate(const glm::vec3& offset, Space space = Space::kSelf);
  // Points forward at `target` with `worldUp` as up hint.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  // Hierarchy. With worldPositionStays the world pose is kept, otherwise the local pose.
  // Parenting under itself or a descendant, or across Worlds, is refused with an error log line.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  // nullptr when out of range.
  Transform* GetChild(int index) const;
  // Child by name, or a path of names separated by '/' ("Hand/Index1"); nullptr when absent.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  int GetSiblingIndex() const;

  // Moves on whenever the world pose of this transform changes (its own or a parent's change).
  // Lets physics and other caches skip transforms that did not move.
  uint64_t changeCount() const;

 private:
  friend class GameObject;
  friend class World;
  friend class WorldImpl;
  friend class TransformJournal;
  Transform() = default;

  // A change of this transform's own local pose or parent: marks the subtree and tells the
  // World's journal of changes.
  void Changed();
  void MarkDirty();
  void UpdateWorld() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  // World cache; valid while !dirty_.
  mutable bool dirty_ = true;
  mutable glm::mat4 localToWorld_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  uint64_t changeCount_ = 0;
  // Kept by the World's TransformJournal: the round in which this transform was last recorded,
  // its entry there, and the components followed through the journal on its object.
  uint64_t journalRound_ = 0;
  uint32_t journalSlot_ = 0;
  uint32_t followed_ = 0;
  // Components of this object with quiet hooks: a change of the pose wakes them.
  uint32_t quiet_ = 0;
};

// Euler helpers (degrees, Ry * Rx * Rz).
glm::quat EulerToQuat(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace engine
