#include "scenarios/table_run.h"

#include <algorithm>
#include <utility>

#include <glm/gtx/quaternion.hpp>

#include "app/scenes/interaction_names.h"
#include "engine/ui_image.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "interaction_sdk/constants/steady_grasp.h"
#include "interaction_sdk/states/hand/kova_glove_interaction_state.h"
#include "interaction_sdk/ui/kova_ui_button.h"
#include "interaction_sdk/ui/ray_collider.h"
#include "interaction_sdk/ui/ray_point.h"

namespace kova_app {

int32_t TableRunItem(const std::string& interaction, int32_t chosen) {
  if (interaction == "lift") return kFlatBox;
  if (interaction == "poke") return kButton;
  if (interaction == "gestures" || interaction == "ray button") return -1;
  if (chosen >= 0) return chosen;
  if (interaction == "two-finger pinch") return kCube4;
  if (interaction == "clap") return kCube6;
  return kCube5;
}

namespace table_run {

using namespace Kova_Interaction_Core;
using kova_puppet::Side;

namespace {

// Both hands pinch the item in turn; the left hand's opening frees no item (the right hand
// holds it), and only with the steady grasp does it tell of the left hand's release.
std::vector<TableEvent> HandOverEvents(int32_t handed) {
  using EH = EEventHandType;
  using EO = EEventObjectType;
  const auto L = EHandType::EHandLeft;
  const auto R = EHandType::EHandRight;
  std::vector<TableEvent> events{
      ObjectEventOf(EO::EPinch, handed, L), HandEventOf(EH::EPinch, handed, L),
      ObjectEventOf(EO::EPinch, handed, R), HandEventOf(EH::EPinch, handed, R)};
  if (SteadyGrasp()) events.push_back(HandEventOf(EH::ERelease, handed, L));
  return events;
}

}  // namespace

TableRun::TableRun(ScenarioDriver& driver, ScenarioLog& log, ProgressLines& progress,
                   std::ostream& err, engine::World& world, const SimulatorLink& link,
                   const kova_puppet::PuppetParams& params, std::string only, bool writeLog)
    : ScenarioRunner(driver, log, progress, err, "the table scenario", 600.0f),
      world_(world),
      link_(link),
      params_(params),
      only_(std::move(only)) {
  RegisterTableScene(world_, SceneOptions(writeLog), [this](const TableScene& s) { scene_ = s; });
}

TableRun::~TableRun() = default;

bool TableRun::Run() {
  using EH = EEventHandType;
  using EO = EEventObjectType;
  const EHandType L = EHandType::EHandLeft, R = EHandType::EHandRight;
  const int32_t pinched = TableRunItem("pinch, carry and put down", choice_.item);
  const int32_t thrown = TableRunItem("throw", choice_.item);
  const int32_t tipped = TableRunItem("two-finger pinch", choice_.item);
  const int32_t clapped = TableRunItem("clap", choice_.item);
  const int32_t handed = TableRunItem("hand-over", choice_.item);
  Step("pinch, carry and put down",
       [this, pinched] {
         stage_->player().Play(Side::kLeft, stage_->puppeteer().PinchCarryPutDown(
                                                Side::kLeft, stage_->SeenTargetOf(pinched),
                                                {0.f, 0.2f, 0.f}, {0.f, 0.f, 0.3f}));
       },
       {{ObjectEventOf(EO::EPinch, pinched, L), HandEventOf(EH::EPinch, pinched, L),
         ObjectEventOf(EO::EStatic, pinched, L), HandEventOf(EH::ERelease, pinched, L)}});
  Step("throw",
       [this, thrown] {
         stage_->player().Play(
             Side::kLeft, stage_->puppeteer().PinchThrow(Side::kLeft, stage_->SeenTargetOf(thrown),
                                                         ThrowVelocity(thrown)));
       },
       {{ObjectEventOf(EO::EPinch, thrown, L), HandEventOf(EH::EPinch, thrown, L),
         ObjectEventOf(EO::EMove, thrown, L), HandEventOf(EH::EThrow, thrown, L)},
        true,
        thrown});
  Step("two-finger pinch",
       [this, tipped] {
         stage_->player().Play(
             Side::kLeft, stage_->puppeteer().TipPinch(Side::kLeft, stage_->SeenTargetOf(tipped)));
       },
       {{HandEventOf(EH::EPinch, tipped, L), ObjectEventOf(EO::EMove, tipped, L),
         HandEventOf(EH::EThrow, tipped, L)},
        true,
        tipped});
  Step("lift",
       [this] {
         stage_->player().Play(
             Side::kLeft, stage_->puppeteer().Lift(Side::kLeft, stage_->SeenTargetOf(kFlatBox)));
       },
       {{ObjectEventOf(EO::ELift, kFlatBox, L), HandEventOf(EH::ELift, kFlatBox, L),
         ObjectEventOf(EO::EMove, kFlatBox, L), HandEventOf(EH::ERelease, kFlatBox, L)},
        true,
        kFlatBox});
  Step("clap",
       [this, clapped] {
         stage_->player().Play(Side::kRight, stage_->puppeteer().Clap(
                                                 Side::kRight, stage_->SeenTargetOf(clapped), 0.1));
       },
       {{ObjectEventOf(EO::EClap, clapped, R), HandEventOf(EH::EClap, clapped, R),
         ObjectEventOf(EO::EStatic, clapped, R), HandEventOf(EH::ERelease, clapped, R)}});
  Step("poke",
       [this] {
         stage_->player().Play(
             Side::kRight,
             stage_->puppeteer().Poke(Side::kRight, stage_->SeenTargetOf(kButton), 2, 0.3));
       },
       {{ObjectEventOf(EO::EPoke, kButton, R), ObjectEventOf(EO::EStatic, kButton, R),
         ObjectEventOf(EO::EPoke, kButton, R), ObjectEventOf(EO::EStatic, kButton, R)}});
  Step("hand-over",
       [this, handed] {
         auto [first, second] =
             stage_->puppeteer().HandOver(Side::kLeft, stage_->SeenTargetOf(handed));
         stage_->player().Play(Side::kLeft, first);
         stage_->player().Play(Side::kRight, second);
       },
       {HandOverEvents(handed)});
  Step("gestures",
       [this] {
         // Fist, index point, OK and flat, one after the other on the right hand.
         kova_puppet::HandPath path = stage_->puppeteer().HoldShape(
             Side::kRight, stage_->simulator().Shape(KOVA_SIM_SHAPE_FIST), 0.4);
         for (int shape : {KOVA_SIM_SHAPE_INDEX_POINT, KOVA_SIM_SHAPE_OK, KOVA_SIM_SHAPE_FLAT}) {
           path.ShapeTo(stage_->simulator().Shape(shape), 0.25).Hold(0.4);
         }
         stage_->player().Play(Side::kRight, path);
       },
       {});
  // No application event: the button's completion is the whole outcome.
  Step("ray button", [this] { PointAtRayButton(); }, {});
  return std::all_of(results.begin(), results.end(), [](const StepResult& r) { return r.passed; });
}

TableSceneOptions TableRun::SceneOptions(bool writeLog) {
  TableSceneOptions o;
  o.writeLog = writeLog;
  return o;
}

bool TableRun::LoadTable() {
  stage_.reset();
  recorder_.Stop();
  const double loadedAt = driver_.time();
  world_.LoadScene(kTableSceneName);
  driver_.Frame();
  if (!scene_.interaction) return fail("the scene \"TableScene_1\" could not be built");
  if (!until(
          [] {
            auto* m = KOVA::KOVA_Manager_Thread::Existing();
            return m != nullptr && m->IsConected();
          },
          10.0f)) {
    return fail("the gloves did not connect");
  }
  stage_ = std::make_unique<TableStage>(world_, driver_, scene_, params_);
  // The items settle on the table. The interaction starts a fixed time after the load, however
  // many frames the gloves took to connect, so that a run's frames repeat from here on.
  constexpr double kStartAfterLoad = 1.0;
  driver_.Run(0.5f);
  driver_.FramesUntil([&] { return driver_.time() - loadedAt >= kStartAfterLoad; }, 10.0f);
  // The gloves' frames start their schedule afresh here, at the same moment of every run:
  // otherwise it dates from whenever the session connected, in this run or in an earlier one,
  // and a run in a batch would see its glove frames at other times than the same run alone.
  if (link_.SetFrameRate != nullptr) link_.SetFrameRate(link_.gloveHz);
  recorder_.events.clear();
  recorder_.Listen([this] { return world_.time().sinceStart(); });
  Watch(true);
  return true;
}

void TableRun::Step(const std::string& name, const std::function<void()>& play,
                    Expectation expected) {
  if (!only_.empty() && name != only_) return;
  if (driver_.Stopped()) return;  // a stopped run plays no further step
  StepResult result;
  result.name = name;
  const double start = driver_.time();
  Stamp();
  Line() << "--- " << name << " ---\n";
  if (!link_.available || !LoadTable()) {
    if (driver_.Stopped()) return;
    result.why = link_.available ? "the table could not be set up"
                                 : "the scenario needs the simulated gloves";
    results.push_back(result);
    return;
  }
  if (onStepStart) onStepStart(name, world_, scene_);
  play();
  const bool ended = until(
      [this] { return stage_->player().Done(Side::kLeft) && stage_->player().Done(Side::kRight); },
      30.0f);
  if (expected.restsAfter) {
    until(
        [&] {
          const auto* item = scene_.Item(expected.restingId);
          return item != nullptr && item->state == E_Object_State::EStatic;
        },
        4.0f);
  }
  driver_.Run(0.3f);
  Observe();
  if (driver_.Stopped()) {
    Line() << name << ": stopped before it finished\n";
    return;  // neither its result nor its events: the step did not finish
  }
  if (onStep) onStep(name, world_, scene_);
  const std::vector<TableEvent>& got = recorder_.events;
  result.events = got.size();
  result.seconds = driver_.time() - start;
  result.why = Check(got, expected);
  result.ended = ended;
  if (!ended) result.why = "the hands did not finish their paths";
  if (name == "gestures" && result.why.empty() && gesturesSeen_ != 4) {
    result.why = "saw " + std::to_string(gesturesSeen_) + " of the four gestures";
  }
  if (name == "ray button" && result.why.empty()) {
    const int aimed = rayCompletions_[kRayButton];
    const int all = rayCompletions_[0] + rayCompletions_[1] + rayCompletions_[2];
    if (aimed != 1 || all != 1) {
      result.why = "ray button " + std::to_string(kRayButton + 1) + " completed " +
                   std::to_string(aimed) + " times, the others " + std::to_string(all - aimed);
    }
  }
  result.passed = result.why.empty();
  trace.insert(trace.end(), got.begin(), got.end());
  Line() << name << ": " << (result.passed ? "as expected" : "FAILED: " + result.why) << '\n';
  results.push_back(result);
}

glm::vec3 TableRun::ThrowVelocity(int32_t id) const {
  if (!(choice_.throwSpeed > 0.0f)) return {0.f, 0.5f, 0.6f};
  constexpr float kLeaves = 0.045f;  // s into the opening, about when the layer lets go
  const kova_puppet::Target t = stage_->TargetOf(id);
  const glm::vec3 lifted = t.centre + glm::vec3(0.f, 0.15f, -0.1f);
  const glm::vec3 to{choice_.throwAim.x, kTableTop + 0.5f * t.size.y, choice_.throwAim.y};
  const float rise = 0.1f * params_.pace;  // half the speed-up's time (s)
  glm::vec3 v = kova_puppet::HandPuppeteer::AimThrow(lifted, to, choice_.throwSpeed, 9.81f);
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 from = lifted + glm::vec3(0.f, v.y * rise, 0.f) + v * kLeaves;
    v = kova_puppet::HandPuppeteer::AimThrow(from, to, choice_.throwSpeed, 9.81f);
  }
  return v;
}

void TableRun::PointAtRayButton() {
  constexpr float kDistance = 0.3f;  // m from the button along the ray
  constexpr double kFill = 2.0;      // s: the ring's time at a pointing weight of 100
  const auto& controls = scene_.controls;
  // Held as handles and looked at after every frame: a scene switch meanwhile takes them.
  const engine::Ref<RayCollider> ray = controls.rightRay;
  const engine::Ref<KovaUIButton> button = controls.panelButtons.size() > size_t(kRayButton)
                                               ? controls.panelButtons[kRayButton]
                                               : engine::Ref<KovaUIButton>();
  if (!ray || !button) return;  // nothing completes: the step fails
  const KovaSimHandPose point = stage_->simulator().Shape(KOVA_SIM_SHAPE_INDEX_POINT);
  const kova_puppet::WristPose rest = kova_puppet::HandPuppeteer::Rest(Side::kRight);
  kova_puppet::PuppetPlayer& player = stage_->player();
  // Where the ray sits on the pointing hand: felt with the hand at rest but pointing up, so
  // that the ray fills no button meanwhile and comes down onto the panel from above.
  const kova_puppet::WristPose feel{
      rest.position, glm::angleAxis(glm::radians(-90.f), glm::vec3(1, 0, 0)) * rest.rotation};
  // A person sees the ray and aims where it lands on average, not where one shake of the
  // finger put it: felt over a third of a second, a few cycles of the tremor and noise.
  player.Play(Side::kRight, kova_puppet::HandPath(feel, point));
  driver_.Run(0.3f);
  glm::vec3 origin{0.f}, along{0.f};
  const double feltFrom = driver_.time();
  int felt = 0;
  while (driver_.time() - feltFrom < 0.3 || felt == 0) {
    driver_.Frame();
    if (!ray) return;
    const kova_puppet::WristPose held = player.Sample(Side::kRight, world_.time().sinceStart());
    const glm::quat back = glm::inverse(held.rotation);
    origin += back * (ray->transform().position() - held.position);
    along += back * glm::normalize(ray->transform().right());
    ++felt;
  }
  origin /= float(felt);
  along = glm::normalize(along);
  // Straight at the panel, turned by how far this hand's approach differs from the usual one.
  const float pitch =
      params_.approachAngle - kova_puppet::PuppetParams{}.approachAngle + params_.turn.x;
  const glm::vec3 aim =
      glm::angleAxis(glm::radians(params_.yaw + params_.turn.y), glm::vec3(0, 1, 0)) *
      glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)) * glm::vec3(0, 0, 1);
  if (!button) return;
  kova_puppet::WristPose at;
  at.rotation = glm::rotation(rest.rotation * along, aim) * rest.rotation;
  // Aimed where the person sees the button.
  at.position =
      button->transform().position() + params_.seenOffset - kDistance * aim - at.rotation * origin;
  kova_puppet::WristPose above = at;
  above.position += params_.approachOffset;
  // It holds until the ring fills and the person sees it (LeaveRayButton); a ring that does
  // not fill in the time a full one takes at a weight of 100, it gives up on.
  kova_puppet::HandPath path(feel, point);
  path.MoveTo(above, params_.reachSeconds)
      .MoveTo(at, params_.descendSeconds)
      .Mark("pointed")
      .Hold(kFill + 2.0 * params_.holdSeconds)
      .Mark("held")
      .MoveAndShape(rest, stage_->puppeteer().RestPose(), params_.reachSeconds);
  player.Play(Side::kRight, path);
  rayPointing_ = true;
}

void TableRun::LeaveRayButton() {
  constexpr double kReaction = 0.25;  // s, a person's simple visual reaction time
  const double now = world_.time().sinceStart();
  if (!rayPointing_ || rayCompletedAt_ < 0.0 || now < rayCompletedAt_ + kReaction) return;
  rayPointing_ = false;
  kova_puppet::PuppetPlayer& player = stage_->player();
  const KovaSimHandPose point = stage_->simulator().Shape(KOVA_SIM_SHAPE_INDEX_POINT);
  player.Play(Side::kRight,
              kova_puppet::HandPath(player.Sample(Side::kRight, now), point)
                  .MoveAndShape(kova_puppet::HandPuppeteer::Rest(Side::kRight),
                                stage_->puppeteer().RestPose(), params_.reachSeconds));
}

void TableRun::WatchRay(bool reset) {
  if (reset) {
    rayFilling_ = false;
    rayCompletions_.fill(0);
    rayPointing_ = false;
    rayCompletedAt_ = -1.0;
  }
  const RayCollider* ray = scene_.controls.rightRay.get();
  const RayPoint* marker = ray != nullptr ? ray->rayPoint.get() : nullptr;
  if (marker == nullptr) return;
  const auto& buttons = scene_.controls.panelButtons;
  auto which = [&](const engine::Transform* t) {
    for (size_t i = 0; i < buttons.size() && i < rayCompletions_.size(); ++i) {
      if (buttons[i].get() != nullptr && &buttons[i]->transform() == t) return int(i);
    }
    return -1;
  };
  const int on = which(ray->previousContact.get());
  if (!reset && marker->IsInButton && !rayFilling_ && on >= 0) {
    Line() << "ray button " << on + 1 << ": filling\n";
  }
  const engine::UIImage* ring = marker->m_Selection.get();
  if (!reset && rayFilling_ && !marker->IsInButton && on >= 0 && ring != nullptr &&
      ring->fillAmount() >= 1.f) {
    Line() << "ray button " << on + 1 << ": completed\n";
    ++rayCompletions_[size_t(on)];
    if (rayCompletedAt_ < 0.0) rayCompletedAt_ = world_.time().sinceStart();
  }
  rayFilling_ = marker->IsInButton;
  if (stage_) LeaveRayButton();
}

std::string TableRun::Check(const std::vector<TableEvent>& got, const Expectation& e) {
  const size_t n = e.events.size();
  if (got.size() < n) {
    return "expected " + std::to_string(n) + " events, got " + std::to_string(got.size());
  }
  for (size_t i = 0; i < n; ++i) {
    if (!(got[i] == e.events[i])) {
      return "event " + std::to_string(i + 1) + " was " + kova_app::Describe(got[i]) +
             ", expected " + kova_app::Describe(e.events[i]);
    }
  }
  if (!e.restsAfter) {
    if (got.size() > n) return "an unexpected event: " + kova_app::Describe(got[n]);
    return "";
  }
  for (size_t i = n; i < got.size(); ++i) {
    const bool restOrMove = !got[i].hand && got[i].objectId == e.restingId &&
                            (got[i].type == int(EEventObjectType::EStatic) ||
                             got[i].type == int(EEventObjectType::EMove));
    if (!restOrMove) return "an unexpected event: " + kova_app::Describe(got[i]);
  }
  if (got.size() == n || got.back().type != int(EEventObjectType::EStatic)) {
    return std::string("the ") + ItemName(e.restingId) + " did not come to rest";
  }
  return "";
}

void TableRun::Watch(bool reset) {
  if (reset) {
    handStates_.fill(-99);
    gestures_.fill(-99);
    itemStates_.clear();
    printedEvents_ = 0;
    gesturesSeen_ = 0;
    seenGesture_.fill(false);
  }
  if (!stage_) return;
  const KOVA::Hand sides[2] = {KOVA::Hand::LEFT, KOVA::Hand::RIGHT};
  for (int h = 0; h < 2; ++h) {
    const auto& rig = scene_.Hand(sides[h]);
    Kova_Glove_Interaction_Hand* hand = rig.hand.get();
    if (hand == nullptr) continue;
    const char* who = h == 0 ? "left hand" : "right hand";
    if (auto* machine = Kova_Glove_Interaction_State::Of(hand)) {
      const int s = int(machine->mState);
      if (s != handStates_[h]) {
        if (!reset) Line() << who << ": " << HandStateName(machine->mState) << '\n';
        handStates_[h] = s;
      }
    }
    const auto g = hand->GetRecognitionState();
    if (int(g) != gestures_[h]) {
      if (!reset) Line() << who << " gesture: " << GestureName(g) << '\n';
      gestures_[h] = int(g);
      const int k = int(g);
      if (k >= 1 && k <= 4 && !seenGesture_[k - 1]) {
        seenGesture_[k - 1] = true;
        ++gesturesSeen_;
      }
    }
  }
  for (const auto& e : scene_.items) {
    const auto* item = e.item.get();
    if (item == nullptr) continue;

    auto [it, added] = itemStates_.try_emplace(e.id, int(item->state));
    if (!added && it->second != int(item->state)) {
      Line() << ItemName(e.id) << ": " << ObjectStateName(item->state) << '\n';
      it->second = int(item->state);
    }
  }
  WatchRay(reset);
  for (; printedEvents_ < recorder_.events.size(); ++printedEvents_) {
    Line() << "event: " << kova_app::Describe(recorder_.events[printedEvents_]) << '\n';
  }
}

std::string TableRun::Describe() const {
  std::string s;
  for (const StepResult& r : results) s += r.name + (r.passed ? " ok; " : " failed; ");
  return s.empty() ? "no step finished" : s;
}

}  // namespace table_run

}  // namespace kova_app
