#pragma once
// A general laser pointer: a red beam along its direction object's x axis with a sphere at the
// hit, raising pointer-in, -out, -stay (every hitMoveFrameLimit frames) and -click events.
// It stays hidden until SDK code calls SetState(true).

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/callback_list.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/physics/physics.h"
#include "engine/ray.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace Kova_Interaction_Core {

class LaserPointer;

struct PointerEventArgs {
  uint32_t controllerIndex = 0;
  uint32_t flags = 0;
  float distance = 0.f;
  engine::Ref<engine::Transform> target;
  std::array<float, 2> textureCoord{0.f, 0.f};
  std::array<float, 3> hitPosition{0.f, 0.f, 0.f};
};

using PointerEventHandler = engine::CallbackList<LaserPointer*, const PointerEventArgs&>;

class LaserPointer : public engine::Component {
 public:
  static constexpr float kRayLength = 1000.f;  // m
  static constexpr float kNoHitDistance = 100.f;

  bool active = false;
  float thickness = 0.002f;                   // m; the beam is drawn 5 times as thick
  engine::Ref<engine::GameObject> pointer;    // the beam
  engine::Ref<engine::GameObject> hitSphere;  // the hit marker
  PointerEventHandler PointerIn;
  PointerEventHandler PointerOut;
  PointerEventHandler PointerStay;
  PointerEventHandler PointerClick;
  engine::Ref<engine::Transform> previousContact;
  engine::Ref<engine::GameObject> wii_Direction;  // position and x axis of the beam
  float hitMoveFrameLimit = 10;
  float curHitMoveFrame = 0;
  engine::RaycastHit hit;
  engine::Ray raycast;
  float dist = kNoHitDistance;
  bool isStartDrag = false;  // kept for application code; not read here

  // Public settings application code may read; nothing here does.
  engine::Color color{1.f};
  bool addRigidBody = false;
  engine::Ref<engine::Transform> reference;
  float offset = -0.16f;
  bool isShow = true;
  glm::vec3 rayDirection{0.f};
  PointerEventArgs argsDrag_Old;

  void OnWake() override { Init(&gameObject()); }
  void OnUpdate() override;

  void Init(engine::GameObject* o);
  void SetState(bool state);
  // The click: on the object the beam rests on, or else on whatever an unlimited ray hits.
  void StartRaycast();
  void SetDrag(bool drag) { isStartDrag = drag; }

  virtual void OnPointerStay(const PointerEventArgs& args);
  virtual void OnPointerIn(const PointerEventArgs& args);
  virtual void OnPointerOut(const PointerEventArgs& args);
  virtual void OnPointerClick(const PointerEventArgs& args);

 private:
  PointerEventArgs HitArgs() const;
  static void Raise(PointerEventHandler& list, LaserPointer* sender, const PointerEventArgs& args);
};

}  // namespace Kova_Interaction_Core
