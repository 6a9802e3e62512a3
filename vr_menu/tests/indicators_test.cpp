// Status indicators, the per-hand icons and the glove status panel reading the session's
// sensor modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/world.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "panel_test_support.h"
#include "vr_menu/indicators/battery_info.h"
#include "vr_menu/indicators/element_indicator.h"
#include "vr_menu/indicators/kova_glove_state.h"
#include "vr_menu/indicators/magnetic_info.h"
#include "vr_menu/menus/menu_state_machine.h"

namespace {

using namespace KOVA::VRCalibration;
using KOVA::MagneticStatus;
using KOVA::PowerLevel;
using panel_test::AllModules;
using panel_test::SetModules;

// Element shown (-1: none) per indicator for one input value.
struct IndicatorCase {
  int value;
  // Expected element index in each indicator's own array. The magnetic scale runs the other way
  // from the rest: element 0 stands for the strongest reading and 3 for the weakest.
  int magnetic, battery, signal, point;
};

TEST(IndicatorTables, ElementPerValue) {
  // The values sit on both sides of the limits. Magnetic, for example, changes between 24 and 25,
  // 49 and 50, and 74 and 75. Battery has an upper end too: 124 still gives element 4, while 125
  // gives none. Signal gives none at 0, where battery and point give element 0.
  const IndicatorCase cases[] = {
      {0, 3, 0, -1, 0},   {1, 3, 1, 1, 1},     {14, 3, 1, 1, 1},  {15, 3, 1, 2, 1},
      {24, 3, 1, 2, 1},   {25, 2, 1, 3, 1},    {29, 2, 1, 3, 1},  {30, 2, 1, 3, 1},
      {49, 2, 1, 5, 1},   {50, 1, 2, 5, 1},    {64, 1, 2, 6, 1},  {65, 1, 2, 7, 2},
      {74, 1, 2, 7, 2},   {75, 0, 3, 8, 2},    {84, 0, 3, 8, 2},  {85, 0, 3, 9, 3},
      {94, 0, 3, 9, 3},   {95, 0, 3, 10, 3},   {99, 0, 3, 10, 3}, {100, 0, 4, 10, 3},
      {124, 0, 4, 10, 3}, {125, 0, -1, 10, 3},
  };
  for (const auto& c : cases) {
    // Four checks share each row, so the value is attached to any failure message.
    SCOPED_TRACE("value " + std::to_string(c.value));
    EXPECT_EQ(KOVA_Magnetic::ElementFor(c.value), c.magnetic);
    EXPECT_EQ(KOVABatterry::ElementFor(c.value), c.battery);
    EXPECT_EQ(KOVASignal::ElementFor(c.value), c.signal);
    EXPECT_EQ(KOVAHandPoint::ElementFor(c.value), c.point);
  }
}

class IndicatorFixture : public ::testing::Test {
 protected:
  // The sensor modules live in the session singleton, so it is reset before and after each test to
  // keep one test's readings out of the next.
  void SetUp() override {
    KOVA::KOVA_Manager_Thread::ResetForTests();
    world.SetFixedFrameTime(1.0f / 60.0f);
  }
  void TearDown() override { KOVA::KOVA_Manager_Thread::ResetForTests(); }

  // An indicator with `count` element objects under it.
  template <class T>
  T& MakeIndicator(const std::string& name, int count, engine::Transform* parent = nullptr) {
    // The component is added before its elements exist. That works because its first run comes
    // with a later frame, by which time Points is filled. Tests must therefore build the indicator
    // completely before calling Frame.
    auto& object = world.CreateObject(name, parent);
    auto& indicator = object.AddComponent<T>();
    for (int i = 0; i < count; ++i) {
      indicator.Points.emplace_back(
          &world.CreateObject(name + "_" + std::to_string(i), &object.transform()));
    }
    return indicator;
  }

  template <class T>
  T& MakeIcon(const std::string& name) {
    auto& object = world.CreateObject(name);
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    auto& icon = object.AddComponent<T>();
    // The icon is handed its renderer explicitly, and it has to be set before the icon's first
    // frame, which already sets a sprite.
    icon.m_SpritRenderer = &renderer;
    return icon;
  }

  engine::World world;
};

TEST_F(IndicatorFixture, ShowsElementZeroAtFirstRunThenExactlyTheOneForTheValue) {
  auto& battery = MakeIndicator<KOVABatterry>("Battery", 5);
  auto& shortSignal = MakeIndicator<KOVASignal>("Signal", 3);
  // With every element switched on beforehand, the first run has to hide the other four, not just
  // show element 0.
  for (auto& p : battery.Points) p->SetActive(true);
  world.Frame();
  EXPECT_EQ(battery.ShownIndex(), 0);
  EXPECT_EQ(shortSignal.ShownIndex(), 0);

  battery.fresh(100);
  int shown = 0;
  // Counts the active objects directly, which would reveal a second element left on beside the one
  // ShownIndex reports.
  for (auto& p : battery.Points) shown += p->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(battery.ShownIndex(), 4);
  battery.fresh(200);
  EXPECT_EQ(battery.ShownIndex(), -1) << "above 124 nothing is shown";

  // 95 maps to signal element 10, but this array ends at index 2. The old element is hidden and
  // nothing takes its place.
  shortSignal.fresh(95);
  EXPECT_EQ(shortSignal.ShownIndex(), -1) << "an element beyond the array shows nothing";
}

TEST_F(IndicatorFixture, HandIconsFollowTheirLevelTables) {
  auto& battery = MakeIcon<BatteryInfo>("BatteryIcon");
  battery.m_Full = {"full"};
  battery.m_Good = {"good"};
  battery.m_Normal = {"normal"};
  battery.m_Low = {"low"};
  battery.m_None = {"none"};
  auto& magnetic = MakeIcon<MagneticInfo>("MagneticIcon");
  magnetic.m_Good = {"good"};
  magnetic.m_Fair = {"fair"};
  magnetic.m_Bad = {"bad"};
  magnetic.m_None = {"none"};
  world.Frame();
  auto batterySprite = [&] { return battery.m_SpritRenderer->sprite.name; };
  auto magneticSprite = [&] { return magnetic.m_SpritRenderer->sprite.name; };
  EXPECT_EQ(batterySprite(), "none");
  EXPECT_EQ(magneticSprite(), "none");

  // In order: 25 to 49 and above 124 map to no level, so each of them follows a value of
  // another level and must leave that level's icon in place.
  struct BatteryCase {
    int value;
    const char* sprite;
    PowerLevel level;
  };
  const BatteryCase batteryCases[] = {
      {100, "full", PowerLevel::Full},    {0, "none", PowerLevel::None},
      {1, "low", PowerLevel::Low},        {24, "low", PowerLevel::Low},
      {25, "low", PowerLevel::Low},                                            // kept
      {75, "good", PowerLevel::Good},     {30, "good", PowerLevel::Good},      // kept
      {50, "normal", PowerLevel::Normal}, {49, "normal", PowerLevel::Normal},  // kept
      {74, "normal", PowerLevel::Normal}, {99, "good", PowerLevel::Good},
      {125, "good", PowerLevel::Good},                                     // kept
      {124, "full", PowerLevel::Full},    {40, "full", PowerLevel::Full},  // kept
  };
  for (const BatteryCase& c : batteryCases) {
    // The icon's levels differ from the KOVABatterry table: there 25 to 49 gives element 1, while
    // here it leaves both the sprite and m_CurrentLevel as they were. The order of the cases
    // therefore matters, as 30 after 75 stays "good" but 40 after 124 stays "full".
    battery.Fresh(c.value);
    EXPECT_EQ(batterySprite(), c.sprite) << "energy " << c.value;
    EXPECT_EQ(battery.m_CurrentLevel, c.level) << "energy " << c.value;
  }

  // Each level is tested at its edges: 75 and up is good, 50 to 74 fair, 25 to 49 bad, and 24
  // already none. Unlike the battery icon, this one has no gap in which it keeps its old sprite.
  const std::pair<int, const char*> magneticCases[] = {{75, "good"}, {74, "fair"}, {50, "fair"},
                                                       {49, "bad"},  {25, "bad"},  {24, "none"}};
  for (auto [value, sprite] : magneticCases) {
    magnetic.Fresh(value);
    EXPECT_EQ(magneticSprite(), sprite) << "magnetic " << value;
  }
  // Unknown clears the sprite, whereas the none level shows one of its own. The value 42 below has
  // no icon and leaves the cleared sprite alone.
  magnetic.SetMagneticStateSpriteRenderer(MagneticStatus::Unknown);
  EXPECT_EQ(magneticSprite(), "");
  magnetic.SetMagneticStateSpriteRenderer(static_cast<MagneticStatus>(42));
  EXPECT_EQ(magneticSprite(), "") << "an unknown value changes nothing";
}

// A status panel with its full indicator arrays under a menu root.
class GloveStatePanelFixture : public IndicatorFixture {
 protected:
  void SetUp() override {
    IndicatorFixture::SetUp();
    menuObject = &world.CreateObject("Menu");
    // The menu stays inactive while the panel under it is put together. Each test switches it on
    // once the arrays, icons and background are assigned, so the panel does not run half built.
    menuObject->SetActive(false);
    menu = &menuObject->AddComponent<MenuStateMachine>();
    panelObject = &world.CreateObject("Status", &menuObject->transform());
    bg = &world.CreateObject("StatusBg", &menuObject->transform());
    panel = &panelObject->AddComponent<KOVAGloveState>();
    panel->mBg = bg;
    // One index stands for the same module in every array. There are 14 modules, but the last two,
    // the vibrators, have no magnetic indicator, so magnetics ends at 11 and must not be read at
    // 12 or 13. The element counts fit the highest index of each table: 4 for magnetic, 11 for
    // signal, 5 for battery and 4 for points.
    for (int i = 0; i < 14; ++i) {
      const std::string n = std::to_string(i);
      if (i < 12)
        panel->magnetics.emplace_back(
            &MakeIndicator<KOVA_Magnetic>("M" + n, 4, &panelObject->transform()));
      panel->signal.emplace_back(
          &MakeIndicator<KOVASignal>("S" + n, 11, &panelObject->transform()));
      panel->batterys.emplace_back(
          &MakeIndicator<KOVABatterry>("B" + n, 5, &panelObject->transform()));
      panel->points.emplace_back(
          &MakeIndicator<KOVAHandPoint>("P" + n, 4, &panelObject->transform()));
    }
    // The hand icons are created at the top level, not under the menu, so the menu's active state
    // does not reach them.
    left = &MakeIcon<BatteryInfo>("LeftBattery");
    right = &MakeIcon<BatteryInfo>("RightBattery");
    leftMagnetic = &MakeIcon<MagneticInfo>("LeftMagnetic");
    rightMagnetic = &MakeIcon<MagneticInfo>("RightMagnetic");
    for (auto* icon : {left, right}) {
      icon->m_Full = {"full"};
      icon->m_Low = {"low"};
      icon->m_None = {"none"};
    }
    // m_Fair gets no sprite here, which is why the fair level is checked through currentState and
    // not by sprite name.
    for (auto* icon : {leftMagnetic, rightMagnetic}) {
      icon->m_Good = {"good"};
      icon->m_Bad = {"bad"};
      icon->m_None = {"none"};
    }
    panel->_LeftBatteryInfo = left;
    panel->_RightBatteryInfo = right;
    panel->_LeftMagneticInfo = leftMagnetic;
    panel->_RightMagneticInfo = rightMagnetic;
  }

  engine::GameObject* menuObject = nullptr;
  engine::GameObject* panelObject = nullptr;
  engine::GameObject* bg = nullptr;
  MenuStateMachine* menu = nullptr;
  KOVAGloveState* panel = nullptr;
  BatteryInfo *left = nullptr, *right = nullptr;
  MagneticInfo *leftMagnetic = nullptr, *rightMagnetic = nullptr;
};

TEST_F(GloveStatePanelFixture, RefreshesEveryModuleAndTheHandIconsFromTheSessionSensors) {
  menuObject->SetActive(true);
  auto modules = AllModules(80, 100, 95);
  // The fields are magnetic, energy, signal and online, in that order. Module 3 thus expects
  // magnetic element 2 for 30, battery element 1 for 10 and no signal element for 0.
  modules[3] = {30, 10, 0, 1};   // right glove: weak module
  modules[8] = {60, 0, 40, 1};   // left glove: empty battery
  modules[13] = {0, 60, 70, 1};  // vibrator 2: no magnetic indicator
  SetModules(modules);
  // An indicator shows element 0 on its first run. The second frame lets the panel's readings
  // settle on top of that, whatever order the components ran in during the first.
  world.Frame();
  world.Frame();

  EXPECT_EQ(panel->magnetics[0]->ShownIndex(), 0);
  EXPECT_EQ(panel->magnetics[3]->ShownIndex(), 2);
  EXPECT_EQ(panel->batterys[3]->ShownIndex(), 1);
  EXPECT_EQ(panel->signal[3]->ShownIndex(), -1);
  // The point indicator follows the signal value, not the energy: 0 gives element 0 here, and 70
  // on module 13 gives element 2, where its energy of 60 would give 1.
  EXPECT_EQ(panel->points[3]->ShownIndex(), 0);
  EXPECT_EQ(panel->magnetics[8]->ShownIndex(), 1);
  EXPECT_EQ(panel->batterys[8]->ShownIndex(), 0);
  EXPECT_EQ(panel->signal[8]->ShownIndex(), 4);
  EXPECT_EQ(panel->signal[13]->ShownIndex(), 7);
  EXPECT_EQ(panel->batterys[13]->ShownIndex(), 2);
  EXPECT_EQ(panel->points[13]->ShownIndex(), 2);

  // A hand icon shows the weakest module of its hand, so a single low reading among good ones
  // decides it. Energy and magnetic are reduced separately and may come from different modules.
  EXPECT_EQ(right->m_SpritRenderer->sprite.name, "low") << "lowest right energy 10";
  EXPECT_EQ(rightMagnetic->m_SpritRenderer->sprite.name, "bad") << "lowest right magnetic 30";
  EXPECT_EQ(left->m_SpritRenderer->sprite.name, "none") << "lowest left energy 0";
  EXPECT_EQ(leftMagnetic->currentState, MagneticStatus::Fair) << "lowest left magnetic 60";

  // The minimum is worked out anew from the current readings, so one frame after the weak modules
  // recover the icons do too.
  SetModules(AllModules(100, 100, 100));
  world.Frame();
  EXPECT_EQ(right->m_SpritRenderer->sprite.name, "full");
  EXPECT_EQ(leftMagnetic->m_SpritRenderer->sprite.name, "good");
}

TEST_F(GloveStatePanelFixture, HidesItselfWhenTheMenuIsClosed) {
  menuObject->SetActive(true);
  world.Frame();
  ASSERT_TRUE(panelObject->activeSelf());
  menu->SetState(MenuState::Exit);
  world.Frame();
  EXPECT_FALSE(panelObject->activeSelf());
  EXPECT_FALSE(bg->activeSelf());
  // The menu is still in its Exit state, so the result is checked at once, without another frame.
  // The call has to switch the panel and its background together.
  panel->SetGloveStateVisible(true);
  EXPECT_TRUE(panelObject->activeSelf());
  EXPECT_TRUE(bg->activeSelf());
}

TEST_F(GloveStatePanelFixture, WarningWhenAnyGloveModuleIsAt29OrLess) {
  struct Case {
    int module;
    uint32_t magnetic, energy;
    bool warning;
  };
  // 30 is the lowest value without a warning and 29 the highest with one. Either reading is enough
  // by itself, as modules 0 and 5 show. Modules 12 and 13 are vibrators and do not count, even at
  // 0.
  const Case cases[] = {
      {0, 30, 30, false}, {0, 29, 100, true}, {5, 100, 29, true},  {11, 29, 30, true},
      {6, 30, 0, true},   {12, 0, 0, false},  {13, 100, 0, false},
  };
  for (const auto& c : cases) {
    // Starts from full readings in each case, so the one changed module is the sole possible cause
    // of a warning.
    auto modules = AllModules(100, 100, 100);
    modules[static_cast<size_t>(c.module)].magneticValue = c.magnetic;
    modules[static_cast<size_t>(c.module)].energyValue = c.energy;
    SetModules(modules);
    // No frame is run and the menu is never opened: the answer comes from the session's modules at
    // the time of the call, not from what the panel last displayed.
    EXPECT_EQ(panel->IsOpenWarning(), c.warning)
        << "module " << c.module << " magnetic " << c.magnetic << " energy " << c.energy;
  }
}

TEST_F(GloveStatePanelFixture, VibratorsAvailableWhenTheirModulesAreOnline) {
  // The last argument sets online to 0 while the readings stay at 100, so good readings alone must
  // not make a vibrator available.
  auto modules = AllModules(100, 100, 100, 0);
  SetModules(modules);
  EXPECT_FALSE(panel->IsRembler1Can());
  EXPECT_FALSE(panel->IsRembler2Can());
  // Module 12 belongs to IsRembler1Can and module 13 to IsRembler2Can. The 2 given to module 13 is
  // nonzero but still does not count as online.
  modules[12].online = 1;
  modules[13].online = 2;
  SetModules(modules);
  EXPECT_TRUE(panel->IsRembler1Can());
  EXPECT_FALSE(panel->IsRembler2Can()) << "online must be exactly 1";
}

}  // namespace
