// Small helpers shared by the calibration screen, touch button and status tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data_folder.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "glove_sdk/calibration/kova_calibration.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "kova_sim_control.h"
#include "vr_menu/gaze/selection_radial.h"
#include "vr_menu/gaze/vr_interactive_item.h"
#include "vr_menu/menus/kova_message.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace panel_test {

using kova_test::DataFolder;
// Removes the data folder of the test that ran last.
using kova_test::RemoveDataFolder;

// Fresh session, calibration service, simulator and data folder for one test.
inline void ResetAll(const std::string& testName) {
  KOVA::KOVA_Manager_Thread::ResetForTests();
  KOVA::KOVA_Calibration::ResetForTests();
  KOVA::VRCalibration::Kova_Message::ResetForTests();
  kovaSim_Reset();
  kova_test::UseFreshDataFolder("panel_" + testName);
}

// Writes the sensor table of the session directly (no glove library involved).
inline void SetModules(const std::vector<KOVA::SensorModuleStatus>& modules) {
  SensorModulesOfDeviceStatus record{};
  record.cbSize = sizeof(record);
  for (size_t i = 0; i < modules.size() && i < 16; ++i) record.sensorModuleStatus[i] = modules[i];
  KOVA::KOVA_Manager_Thread::Instance().sensorInfor().Set(record);
}
inline std::vector<KOVA::SensorModuleStatus> AllModules(uint32_t magnetic, uint32_t energy,
                                                        uint32_t signal = 100, int32_t online = 1) {
  return std::vector<KOVA::SensorModuleStatus>(16, {magnetic, energy, signal, online});
}

// A menu on a new inactive root object "Menu", with five inactive pages "Page0" .. "Page4".
inline KOVA::VRCalibration::MenuStateMachine& MakeMenu(engine::World& world) {
  auto& root = world.CreateObject("Menu");
  root.SetActive(false);
  auto& menu = root.AddComponent<KOVA::VRCalibration::MenuStateMachine>();
  for (int i = 0; i < 5; ++i) {
    auto& page = world.CreateObject("Page" + std::to_string(i), &root.transform());
    page.SetActive(false);
    menu.m_StateItems.emplace_back(&page);
  }
  return menu;
}

// A gaze button of type T on a new inactive object, with its item, collider and radial.
template <class T>
T& MakeGazeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                  KOVA::VRInteraction::SelectionRadial* radial) {
  auto& object = world.CreateObject(name, parent);
  object.SetActive(false);
  auto& item = object.AddComponent<KOVA::VRInteraction::VRInteractiveItem>();
  object.AddComponent<engine::BoxCollider>();
  object.AddComponent<engine::UIImage>();
  auto& button = object.AddComponent<T>();
  button.m_InteractiveItem = &item;
  button.m_SelectionRadial = radial;
  return button;
}

}  // namespace panel_test
