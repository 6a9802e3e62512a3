/*
 * Builds the floating menu: a root with the menu state machine, a frame, a close button and five
 * pages, plus a separate panel of finger switches. The root stays off until the page list, the
 * frame elements and the status panel have been handed to the state machine. Gaze buttons carry
 * the state they enter and a pointer to the machine that switches it; the help page has a second
 * machine of its own for its two sub-pages. Handles to pages and buttons are stored in the scene
 * under their object names. The gaze radial and the host component are read from the scene, so
 * both must be there before BuildMenu is called.
 */
#include "app/scenes/scene_builders.h"
#include "app/scenes/scene_calibration_pages.h"
#include "app/scenes/scene_status_panel.h"
#include "engine/sprite_renderer.h"
#include "glove_sdk/session/kova_thread_behaviour.h"
#include "scenes/scene_parts.h"
#include "vr_menu/calibration/calibration_state_machine.h"
#include "vr_menu/gaze/menu_item_popout.h"
#include "vr_menu/indicators/kova_glove_state.h"
#include "vr_menu/menus/close_button_visible.h"
#include "vr_menu/menus/help_state_button.h"
#include "vr_menu/menus/help_state_machine.h"
#include "vr_menu/menus/menu_animator.h"
#include "vr_menu/menus/menu_state_button.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace kova_app::detail {

using namespace KOVA::VRCalibration;
using KOVA::VRInteraction::SelectionRadial;

namespace {

// A gaze button that switches the menu, with its label image and pop-out.
MenuStateButton& MakeMenuButton(engine::World& world, engine::Transform* parent,
                                const std::string& name, glm::vec3 position, MenuState enter,
                                MenuStateMachine& menu, SelectionRadial* radial,
                                CalibrationScene& scene) {
  // The button's fields and its pop-out are filled in before SetActive(true) at the end, so it
  // goes active complete.
  auto& button = MakeGazeButton<MenuStateButton>(world, parent, name, position, radial);
  button.EnterState = enter;
  button.m_MenuSM = &menu;
  button.gameObject().AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite{name};
  auto& popout = button.gameObject().AddComponent<KOVA::VRInteraction::MenuItemPopout>();
  popout.m_Item = button.m_InteractiveItem;
  popout.m_Transform = &button.transform();
  popout.m_PopDistance = 0.03f;
  popout.m_PopSpeed = 0.3f;
  button.gameObject().SetActive(true);
  // The name serves as object name, sprite name and key here, so it must differ for each button: a
  // second button with the same name would take over the first one's entry.
  scene.buttons[name] = &button;
  return button;
}

void BuildMainPage(engine::World& world, engine::GameObject& page, MenuStateMachine& menu,
                   SelectionRadial* radial, CalibrationScene& scene) {
  // The background lies 0.01 away from the buttons in z; in the same plane the two would fight for
  // depth and flicker.
  MakePanel(world, &page.transform(), "MainBackground", {0.0f, 0.0f, 0.01f}, {0.9f, 0.6f, 1.0f},
            "MainPage");
  MakeMenuButton(world, &page.transform(), "CalibrationButton", {-0.2f, 0.1f, 0.0f},
                 MenuState::Calibration, menu, radial, scene);
  MakeMenuButton(world, &page.transform(), "HelpButton", {0.2f, 0.1f, 0.0f}, MenuState::Help, menu,
                 radial, scene);
  MakeMenuButton(world, &page.transform(), "VibrationButton", {-0.2f, -0.1f, 0.0f},
                 MenuState::Rumbler, menu, radial, scene);
  MakeMenuButton(world, &page.transform(), "ReconnectButton", {0.2f, -0.1f, 0.0f},
                 MenuState::ReConnect, menu, radial, scene);
}

void BuildHelpPage(engine::World& world, engine::GameObject& page, MenuStateMachine& menu,
                   SelectionRadial* radial, CalibrationScene& scene) {
  // Off while the help machine gets its menu pointer and its two sub-pages.
  page.SetActive(false);
  auto& help = page.AddComponent<HelpStateMachine>();
  help.m_MenuSM = &menu;
  const char* names[2] = {"HelpPage0", "HelpPage1"};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& sub = MakeNode(world, &page.transform(), names[i]);
    // The help pages play a short sprite sequence when they open.
    auto& renderer = sub.AddComponent<engine::SpriteRenderer>();
    auto& animator = sub.AddComponent<MenuAnimator>();
    animator.m_SpriteRenderer = &renderer;
    // Fills the sequence in play order with sprites named after the page, from "HelpPage0_0" to
    // "HelpPage0_9" for the first one.
    for (int f = 0; f < 10; ++f) {
      animator.m_AnimSprites.push_back(
          engine::Sprite{std::string(names[i]) + "_" + std::to_string(f)});
    }
    // Each sub-page leads to the other: i = 0 gets "HelpNextButton" entering Page_1, i = 1 gets
    // "HelpBackButton" entering Page_0.
    const HelpState target = i == 0 ? HelpState::Page_1 : HelpState::Page_0;
    auto& flip = MakeGazeButton<HelpStateButton>(world, &sub.transform(),
                                                 i == 0 ? "HelpNextButton" : "HelpBackButton",
                                                 {0.3f, -0.2f, 0.0f}, radial);
    flip.EnterState = target;
    flip.m_HelpSM = &help;
    flip.gameObject().SetActive(true);
    scene.buttons[flip.gameObject().name()] = &flip;
    // Both sub-pages have a way back to the main page. The digit keeps the two buttons apart in
    // scene.buttons.
    MakeMenuButton(world, &sub.transform(), i == 0 ? "HelpHomeButton0" : "HelpHomeButton1",
                   {-0.3f, -0.2f, 0.0f}, MenuState::Main, menu, radial, scene);
    help.m_StateItems.emplace_back(&sub);
    scene.objects[names[i]] = &sub;
  }
  page.SetActive(true);
  scene.help = &help;
}

// The pages that check and calibrate the gloves, the status panel and the finger switches.
void BuildMenuPages(engine::World& world, MenuStateMachine& menu,
                    const std::vector<engine::GameObject*>& pages, CalibrationScene& scene) {
  // Above the pages, as a child of the menu root (where it finds its menu machine).
  KOVAGloveState& panel = BuildStatusPanel(world, menu, {0.0f, 0.5f, 0.0f}, &scene);
  // BuildStatusPanel, being given the scene, has already stored the panel in these two places; the
  // values written here are the same.
  menu.mKOVAGloveState = &panel;
  scene.statusPanel = &panel;

  // The context gathers what the three page builders share. It takes the panel's address, which is
  // why the panel is built before the pages.
  MenuPageContext context;
  context.menu = &menu;
  context.radial = scene.radial.get();
  context.statusPanel = &panel;
  context.scene = &scene;
  scene.calibration = &BuildCalibrationPage(world, *pages[2], context);
  BuildReconnectPage(world, *pages[3], context);
  BuildVibrationTestPage(world, *pages[4], context);

  // The finger switches sit at the user's right, within reach of the hand.
  engine::GameObject& side = MakeNode(world, nullptr, "FingerStatePanel", {0.35f, 1.1f, 0.4f});
  // The switches hang under a node without a parent, not under the menu root, so switching the
  // menu root off does not hide them. They still get the menu machine and the host to act on.
  BuildFingerStateSwitches(world, side.transform(), glm::vec3(0.0f), &menu,
                           scene.hostComponent.get(), &scene);
}

}  // namespace

void BuildMenu(engine::World& world, const CalibrationSceneOptions& options,
               CalibrationScene& scene) {
  SelectionRadial* radial = scene.radial.get();
  engine::GameObject& root = MakeNode(world, nullptr, "Menu", options.menuPosition);
  // Stays off until the end of this function, when the machine's page list, basic elements and
  // panel are complete.
  root.SetActive(false);
  auto& menu = root.AddComponent<MenuStateMachine>();
  menu.mThreadBehaviour = scene.hostComponent;
  scene.menu = &menu;

  // Frame elements shown whenever the menu is open.
  engine::GameObject& frame = MakePanel(world, &root.transform(), "MenuFrame", {0.0f, 0.0f, 0.02f},
                                        {1.0f, 0.7f, 1.0f}, "MenuFrame");
  menu.m_BasicElements.emplace_back(&frame);
  // The holder carries the component that looks after the close button. With the button on a
  // child, the button can be off while the holder stays on.
  engine::GameObject& closeHolder = MakeNode(world, &root.transform(), "CloseButtonHolder");
  menu.m_BasicElements.emplace_back(&closeHolder);
  auto& close = MakeMenuButton(world, &closeHolder.transform(), "CloseMenuButton",
                               {0.42f, 0.3f, 0.0f}, MenuState::Exit, menu, radial, scene);
  // MakeMenuButton leaves its button switched on, so this must come after that call.
  close.gameObject().SetActive(false);  // shown after the first completed calibration
  closeHolder.AddComponent<CloseButtonVisible>()._CloseButton = &close.gameObject();

  // The order matters: pages are addressed by position below, 0 main, 1 help, 2 calibration, 3
  // reconnect, 4 vibration. The state machine receives them in the same order, so a new page in
  // the middle shifts the indices in both places.
  const char* pageNames[5] = {"MainPage", "HelpPage", "CalibrationPage", "ReconnectPage",
                              "VibrationPage"};
  std::vector<engine::GameObject*> pages;
  for (const char* name : pageNames) {
    engine::GameObject& page = MakeNode(world, &root.transform(), name);
    menu.m_StateItems.emplace_back(&page);
    scene.objects[name] = &page;
    pages.push_back(&page);
  }
  // Pages are filled after all five exist, since BuildMenuPages reaches into the list at positions
  // 2 to 4.
  BuildMainPage(world, *pages[0], menu, radial, scene);
  BuildHelpPage(world, *pages[1], menu, radial, scene);
  BuildMenuPages(world, menu, pages, scene);

  root.SetActive(true);
}

}  // namespace kova_app::detail
