/*
 * Connects the session manager to the engine's object life cycle. Waking registers this object as
 * the manager's host and opens the session, and each update drives the manager for one frame. When
 * calibration completes, the worker calls ResetHandRoot, which only raises flags; the next update
 * turns the hands and shows the menu. Destroying the object unlinks it but leaves the session
 * open.
 */
#include "glove_sdk/session/kova_thread_behaviour.h"

#include <glm/vec3.hpp>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "glove_sdk/device/kova_device.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"

namespace KOVA {

void Kova_Thread_Behaviour::OnWake() {
  world().DontDestroyOnLoad(gameObject());
  isCarlibration.store(false);
  SetVisibleHandMenu(false);
  KOVA_Manager_Thread& manager = KOVA_Manager_Thread::Instance();
  manager.isInertia = isInertia;
  manager.SetThreadBehaviour(this);
  // Remembered so that OnDestroy unlinks from the manager it registered with, even if Instance()
  // has since moved to another.
  _manager = &manager;
  StartKova();
}

void Kova_Thread_Behaviour::StartKova() {
  KOVA_Manager_Thread& manager = KOVA_Manager_Thread::Instance();
  // Set before connecting, because SynConnectEquipment passes this value to the library.
  manager.enableFingerAdbFixed = isEnableFingerFixed;
  manager.RequestConnect(isInertia);
}

void Kova_Thread_Behaviour::OnStart() {
  isResetRoot.store(false);
}

void Kova_Thread_Behaviour::OnUpdate() {
  if (KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing()) {
    manager->isInertia = isInertia;
    try {
      manager->Update(world().deltaTime());
      // A frame without an error clears the text, so the same failure is logged again if it
      // returns later.
      _lastLibraryError.clear();
    } catch (const KOVA_LibraryError& e) {
      // A library that cannot be bound fails the same way every frame; say so once.
      if (_lastLibraryError != e.what()) {
        _lastLibraryError = e.what();
        engine::Log::Exception(e.what(), "Kova_Thread_Behaviour.OnUpdate");
      }
    }
  }
  if (isResetRoot.load()) {
    KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
    for (const engine::Ref<KOVA_InertiaInstance>& hand : {mLeft, mRight}) {
      KOVA_InertiaInstance* c = hand.get();
      if (c != nullptr && manager != nullptr && manager->isInertia)
        c->transform().SetLocalEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
    }
    SetVisibleHandMenu(true);
    isResetRoot.store(false);
  }
}

void Kova_Thread_Behaviour::OnDestroy() {
  // If another object has since become the host, its registration is left alone.
  if (_manager != nullptr && _manager->mKovaThreadBehaviour() == this)
    _manager->SetThreadBehaviour(nullptr);
  _manager = nullptr;
}

void Kova_Thread_Behaviour::ChangeFingerFixState() {
  isEnableFingerFixed = !isEnableFingerFixed;
  KOVA_Device::EnableFingerAdbFixed(isEnableFingerFixed);
}

// Runs on the worker with the manager's host lock held, so it must not touch scene objects or ask
// for that lock.
void Kova_Thread_Behaviour::ResetHandRoot() {
  isResetRoot.store(true);
  isCarlibration.store(true);
}

void Kova_Thread_Behaviour::SetVisibleHandMenu(bool visible) {
  IsVisibleHandMenu = visible;
  if (engine::GameObject* menu = mHandLeft.get())
    menu->SetActive(IsVisibleHandMenu && isCarlibration.load());
}

void KOVA_DontDestroy::OnStart() {
  if (isDontDestroy) world().DontDestroyOnLoad(gameObject());
}

}  // namespace KOVA
