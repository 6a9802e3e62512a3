#include "engine/transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "transform_journal.h"
#include "world_impl.h"

namespace engine {
namespace {

// Change stamps of all transforms; a later change has a larger stamp. Shared by every World, and
// Worlds may run on different threads, so the counter is atomic (order between Worlds is moot).
std::atomic<uint64_t> g_changeStamp{0};

// Result lies in [0, 360): -90 becomes 270 and 725 becomes 5. fmod keeps the sign of its input,
// hence the shift for negative values.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d = 0.0f;  // -1e-8 + 360 rounds to 360
  return d;
}

// A parent with a zero scale axis has no inverse: no local position reaches a given world one.
bool Invertible(const glm::mat4& m) {
  // The threshold is on the determinant, the product of the three scales: 1e-5 on each axis gives
  // 1e-15 and still counts as invertible.
  return std::abs(glm::determinant(glm::mat3(m))) > 1e-18f;
}

// An axis with a zero divisor gives 0 instead of infinity or NaN, which would spread to the whole
// subtree.
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = b[i] != 0.0f ? a[i] / b[i] : 0.0f;
  return r;
}

}  // namespace

// The rightmost factor acts first: z, then x, then y. QuatToEuler takes apart this same order, so
// the two must change together.
glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // R = Ry(y) Rx(x) Rz(z): R12 = -sin x, R02 / R22 = tan y, R10 / R11 = tan z (row, column;
  // glm indexes [column][row]). Worked out in double precision, and x through atan2 rather
  // than asin: near x = +-90 y and z rest on a cosine close to zero, and single precision
  // lost up to a tenth of a degree of the rotation there.
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  const double cx = std::hypot(m[2][0], m[2][2]);  // |cos x|
  const double x = std::atan2(-m[2][1], cx);
  double y, z;
  if (cx > 1e-9) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: only y + z or y - z is defined; put it all in y
    // With x = 90, y = 30 and z = 10 this gives y = 20 and z = 0, the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0;
  }
  const auto degrees = [](double r) { return WrapDegrees(static_cast<float>(glm::degrees(r))); };
  return {degrees(x), degrees(y), degrees(z)};
}

// The journal holds plain pointers, so the entry has to be blanked before this memory goes. The
// World's impl must therefore outlive its transforms.
Transform::~Transform() {
  world().impl().journal.Forget(*this);
}

// Setters must end here rather than in MarkDirty, or a consumer of the journal would miss the
// move. Descendants are not recorded, as the entry stands for the subtree.
void Transform::Changed() {
  MarkDirty();
  world().impl().journal.Record(*this);
}

void Transform::MarkDirty() {
  changeCount_ = g_changeStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  if (quiet_ != 0) world().impl().WakeQuiet(gameObject());
  // A dirty transform's subtree is dirty already, and its quiet components were woken when it
  // became so (a component goes quiet only with its pose brought up to date).
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

// Const because it only refreshes the cached world values. Cleaning the parent before this
// transform keeps a clean one from ever sitting below a dirty one, which MarkDirty's early return
// relies on.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  glm::mat4 local = glm::mat4_cast(localRotation_);
  // Scaling the columns of the rotation matrix equals rotation * scale: a point is scaled first,
  // then rotated, then moved.
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.0f);
  if (parent_ != nullptr) {
    parent_->UpdateWorld();
    localToWorld_ = parent_->localToWorld_ * local;
    // Kept apart from the matrix, whose axes also carry scale. Normalizing stops rounding errors
    // from building up down a deep hierarchy.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

// Ancestors must be looked at because MarkDirty does not restamp a subtree that is already dirty.
// Say a parent gets stamp 5 and its child 6; the parent moves again before anyone reads and gets
// 7, the child keeps 6, and the child's result is max(6, 7) = 7.
uint64_t Transform::changeCount() const {
  uint64_t c = changeCount_;
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) c = std::max(c, p->changeCount_);
  return c;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  Changed();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  Changed();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  Changed();
}

glm::vec3 Transform::localEulerAngles() const {
  return QuatToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::position() const {
  UpdateWorld();
  return glm::vec3(localToWorld_[3]);
}

glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// Takes the world rotation out of the matrix and reads the diagonal. Shear, which a rotated child
// of an unevenly scaled parent has, sits partly off the diagonal and is lost.
glm::vec3 Transform::lossyScale() const {
  UpdateWorld();
  const glm::mat3 unrotated =
      glm::mat3_cast(glm::inverse(worldRotation_)) * glm::mat3(localToWorld_);
  return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

void Transform::SetPosition(const glm::vec3& p) {
  if (parent_ != nullptr) {
    const glm::mat4& m = parent_->localToWorldMatrix();
    if (!Invertible(m)) return;  // keeps the local position rather than writing NaN
    SetLocalPosition(glm::vec3(glm::inverse(m) * glm::vec4(p, 1.0f)));
  } else {
    SetLocalPosition(p);
  }
}

void Transform::SetRotation(const glm::quat& q) {
  if (parent_ != nullptr) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(glm::inverse(parent_->rotation()) * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(EulerToQuat(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

// Rotation only: the length of `d` is kept whatever the scale. TransformVector applies scale as
// well, and TransformPoint also the translation.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
  return rotation() * d;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  // w = 0 cancels the translation column of the matrix.
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
  const glm::quat delta = EulerToQuat(degrees);
  if (space == Space::kSelf) {
    // On the right, the delta turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}

void Transform::Translate(const glm::vec3& offset, Space space) {
  // Both spaces go through the world position, so the offset is in world units and the object's
  // own scale does not stretch it.
  SetPosition(position() + (space == Space::kSelf ? TransformDirection(offset) : offset));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // A target closer than 1e-6 units gives no usable direction; the rotation stays as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(worldUp, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);  // up parallel to f
  // Reached when `worldUp` and f both lie along z, where both cross products vanish; any axis
  // across f will do.
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  // The columns are the images of x, y and z, so +z lands on f, in line with forward().
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (gameObject().dying_) {
    // Its destruction hooks are running: it goes with the hierarchy it was destroyed in.
    Log::Error("SetParent: \"" + gameObject().name() + "\" is being destroyed");
    return;
  }
  if (parent != nullptr) {
    if (&parent->world() != &world()) {
      Log::Error("SetParent: \"" + gameObject().name() + "\" and \"" + parent->gameObject().name() +
                 "\" belong to different worlds");
      return;
    }
    if (parent->IsChildOf(*this)) {
      Log::Error("SetParent: \"" + parent->gameObject().name() + "\" is \"" + gameObject().name() +
                 "\" or one of its children");
      return;
    }
  }
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) {
    // With room for a few more, so that a parent taking an object for a while (a palm holding
    // an item) allocates nothing.
    std::vector<Transform*>& siblings = parent_->children_;
    if (siblings.size() == siblings.capacity()) {
      siblings.reserve(std::max<size_t>(8, 2 * siblings.size()));
    }
    siblings.push_back(this);
  }

  if (worldPositionStays) {
    if (parent_ != nullptr) {
      const glm::mat4& m = parent_->localToWorldMatrix();
      if (Invertible(m)) localPosition_ = glm::vec3(glm::inverse(m) * glm::vec4(worldPos, 1));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      localScale_ = SafeDivide(worldScale, parent_->lossyScale());
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;  // force the walk: the whole subtree moved to a new parent
  Changed();
  world().impl().journal.NoteReparent();
  ++world().impl().hierarchyChanges;

  GameObject& self = gameObject();
  const bool active =
      self.activeSelf() && (parent_ == nullptr || parent_->gameObject().activeInHierarchy());
  world().impl().SetHierarchyActive(self, active);
}

Transform& Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return const_cast<Transform&>(*t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Each path segment picks the first direct child of that name, active or not, without going back
// to a later namesake if the rest fails. "a/b" is b under a, "a/" is a itself, and an empty path
// gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject().name() == name) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Searches the parent's list, so the cost grows with the number of siblings; a root gives 0.
int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace engine
