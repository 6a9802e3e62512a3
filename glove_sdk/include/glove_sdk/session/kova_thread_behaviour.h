// Host component of the glove session, and the component that keeps an object across loads.
#pragma once

#include <atomic>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace KOVA {

class KOVA_InertiaInstance;
class KOVA_Manager_Thread;

// Placed in the first scene; survives scene loads. When it wakes it creates the session
// manager and connects; every frame it runs the manager's engine step. It never closes the
// session: the session ends with the process. Set the fields before the object becomes
// active (they are read when it wakes), or pass them to the constructor.
class Kova_Thread_Behaviour : public engine::Component {
 public:
  explicit Kova_Thread_Behaviour(bool inertia = false, bool enableFingerFixed = true)
      : isInertia(inertia), isEnableFingerFixed(enableFingerFixed) {}

  bool isInertia = false;           // run the session in inertia-only mode
  bool isEnableFingerFixed = true;  // value for EnableFingerAdbFixed at connect
  // The two hand-pose components; their objects get the root reset after calibration.
  engine::Ref<KOVA_InertiaInstance> mLeft;
  engine::Ref<KOVA_InertiaInstance> mRight;
  engine::Ref<engine::GameObject> mHandLeft;  // hand menu shown after calibration
  // Set by the session worker when the P-pose completes, read on the engine thread.
  std::atomic<bool> isResetRoot{false};
  std::atomic<bool> isCarlibration{false};
  bool IsVisibleHandMenu = false;

  void OnWake() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void StartKova();
  void StopKova() {}
  void ChangeFingerFixState();
  // Worker thread: asks for the hand-root reset on the next frame.
  void ResetHandRoot();
  bool VisibleHandMenu() const { return IsVisibleHandMenu; }
  void SetVisibleHandMenu(bool visible);

 private:
  KOVA_Manager_Thread* _manager = nullptr;  // the manager this host linked itself to
  std::string _lastLibraryError;            // logged once, not every frame
};

// Keeps its scene object alive across scene loads when it first runs.
class KOVA_DontDestroy : public engine::Component {
 public:
  bool isDontDestroy = true;
  void OnStart() override;
};

}  // namespace KOVA
