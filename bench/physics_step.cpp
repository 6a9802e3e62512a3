// Cost of one physics step of the engine (transform sync, Bullet, event collection and
// dispatch to the components) against a bare Bullet world stepping the same bodies.
//
// Scene: a table with 50, 200, 800 or 3200 dynamic boxes of 6 cm in rows of 20, a quarter of them
// with a trigger sphere child (item triggers), and two "hands" of 24 kinematic fingertip boxes
// each, swept and turned through the boxes so that they push, wake and touch them every step.
//
// Baseline: bare Bullet in the engine's units (10 per metre) with the same shapes, masses,
// friction, damping, sleeping thresholds and continuous detection, the kinematic tips moved
// and the triggers carried along by hand. Its contact pairs are counted beside the engine's so
// a reader sees both do the same work. Goal: engine step / baseline <= 1.15 at every size, with
// the events delivered. Bare Bullet in metres is shown too: what a direct user of Bullet would
// run, with Bullet's absolute contact thresholds making many more pairs.
//
// The pushed boxes are a chaotic system: a micrometre on one fingertip, or another order of
// the same bodies in Bullet's lists, changes within a few steps which boxes end up pressed
// together, and one run of either side may touch 15 % more pairs than another. So the summary
// runs both sides through the same several starting phases of the hands and compares the sums:
// a single motion would compare different work.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "summary_main.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kColumns = 20;
constexpr int kTriggerEvery = 4;                // one item in four has a trigger
constexpr int kHandColumns = 6, kHandRows = 4;  // 24 fingertips per hand
constexpr float kBox = 0.06f;
constexpr float kTip = 0.015f;
constexpr float kTableTop = 0.75f;

int Rows(int bodies) {
  return (bodies + kColumns - 1) / kColumns;
}

// The table grows with the rows; the hands keep to its middle.
glm::vec3 TableHalf(int bodies) {
  return {1.2f, 0.02f, 0.05f * static_cast<float>(Rows(bodies)) + 0.2f};
}

glm::vec3 BoxStart(int i, int bodies) {
  const int c = i % kColumns, r = i / kColumns;
  return {-0.95f + 0.1f * c, kTableTop + kBox * 0.5f + 0.002f,
          -0.05f * static_cast<float>(Rows(bodies) - 1) + 0.1f * r};
}

// Hand h's centre at step n: circles over the two halves of the table, low enough for the
// fingertips to push the boxes. A scene starts its hands at step `phase`.
glm::vec3 HandCentre(int h, int n) {
  const float a = 0.05f * static_cast<float>(n) + (h == 0 ? 0.f : 3.14159f);
  return {(h == 0 ? -0.5f : 0.5f) + 0.35f * std::cos(a), kTableTop + kBox - 0.01f,
          0.3f * std::sin(a)};
}

// Hand h's turn about the vertical at step n: the fingertips turn as well as move.
glm::quat HandTurn(int h, int n) {
  return glm::angleAxis(0.04f * static_cast<float>(n) * (h == 0 ? 1.f : -1.f), glm::vec3(0, 1, 0));
}

glm::vec3 TipOffset(int k) {
  const int c = k % kHandColumns, r = k / kHandColumns;
  return {-0.05f + 0.02f * c, 0.f, -0.03f + 0.02f * r};
}

// Touching collider pairs of one step, as told by begin and stay events; filled only in the
// untimed steps that count pairs.
using PairSet = std::set<std::pair<const void*, const void*>>;

// Counts the hooks it receives, standing in for the interaction layer's listeners. A body's
// object also hears the events of its child colliders, so trigger pairs are recorded only by
// the trigger's own counter (every trigger here has one).
class Counter : public engine::Component {
 public:
  void OnTriggerBegin(engine::Collider& other) override { TouchTrigger(other), ++count; }
  void OnTriggerStay(engine::Collider& other) override { TouchTrigger(other), ++count; }
  void OnTriggerEnd(engine::Collider&) override { ++count; }
  void OnCollisionBegin(const engine::Collision& c) override { Touch(*c.collider), ++count; }
  void OnCollisionStay(const engine::Collision& c) override { Touch(*c.collider), ++count; }
  void OnCollisionEnd(const engine::Collision&) override { ++count; }
  long long count = 0;
  engine::Collider* self = nullptr;
  PairSet* pairs = nullptr;

 private:
  void TouchTrigger(const engine::Collider& other) {
    if (self->isTrigger()) Touch(other);
  }
  void Touch(const engine::Collider& other) {
    if (pairs == nullptr) return;
    const void* a = self;
    const void* b = &other;
    pairs->insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
  }
};

struct EngineScene {
  engine::World world;
  engine::GameObject* hands[2] = {};
  int phase = 0;
  int step = 0;
  std::vector<Counter*> counters;
  PairSet pairs;

  explicit EngineScene(int bodies, int phase0 = 0) : phase(phase0) {
    world.SetFixedFrameTime(kStep);
    engine::GameObject& table = world.CreateObject("Table");
    table.transform().SetPosition({0, kTableTop - 0.02f, 0});
    table.AddComponent<engine::BoxCollider>().SetSize(TableHalf(bodies) * 2.f);
    const auto addCounter = [this](engine::GameObject& o, engine::Collider& c) {
      Counter& counter = o.AddComponent<Counter>();
      counter.self = &c;
      counters.push_back(&counter);
    };
    for (int i = 0; i < bodies; ++i) {
      engine::GameObject& item = world.CreateObject("Item");
      item.transform().SetPosition(BoxStart(i, bodies));
      item.AddComponent<engine::Rigidbody>().SetMass(0.2f);
      auto& box = item.AddComponent<engine::BoxCollider>();
      box.SetSize(glm::vec3(kBox));
      addCounter(item, box);
      if (i % kTriggerEvery == 0) {
        engine::GameObject& t = world.CreateObject("Trigger", &item.transform());
        auto& s = t.AddComponent<engine::SphereCollider>();
        s.SetRadius(0.05f);
        s.SetIsTrigger(true);
        addCounter(t, s);
      }
    }
    for (int h = 0; h < 2; ++h) {
      engine::GameObject& hand = world.CreateObject("Hand");
      hand.transform().SetPositionAndRotation(HandCentre(h, phase), HandTurn(h, phase));
      hands[h] = &hand;
      for (int k = 0; k < kHandColumns * kHandRows; ++k) {
        engine::GameObject& tip = world.CreateObject("Tip", &hand.transform());
        tip.transform().SetLocalPosition(TipOffset(k));
        tip.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        auto& box = tip.AddComponent<engine::BoxCollider>();
        box.SetSize(glm::vec3(kTip));
        addCounter(tip, box);
      }
    }
  }

  void Step() {
    ++step;
    for (int h = 0; h < 2; ++h) {
      hands[h]->transform().SetPositionAndRotation(HandCentre(h, phase + step),
                                                   HandTurn(h, phase + step));
    }
    world.Frame();  // exactly one fixed step
  }

  long long events() const {
    long long n = 0;
    for (const Counter* c : counters) n += c->count;
    return n;
  }

  // One step that also records its touching pairs; returns their count.
  size_t StepCountingPairs() {
    pairs.clear();
    for (Counter* c : counters) c->pairs = &pairs;
    Step();
    for (Counter* c : counters) c->pairs = nullptr;
    return pairs.size();
  }
};

// The same bodies in a plain Bullet world, driven the way a direct user of Bullet would.
// `units` is Bullet units per metre: 1 as a direct user would run it, 10 as the engine runs
// Bullet (which isolates the engine's own cost from the effect of the units).
// The event rules as a broadphase filter, as the engine has: Bullet's default groups would
// drop the pairs of the item triggers with the table, and the baseline would skip their work.
// Two solids pair only when one is dynamic; a trigger pairs with anything.
struct RulesFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
    if (!a->hasContactResponse() || !b->hasContactResponse()) return true;
    return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
  }
};

struct BareScene {
  const float u;
  RulesFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape tableShape;
  btBoxShape boxShape{btVector3(kBox / 2, kBox / 2, kBox / 2) * u};
  btSphereShape triggerShape{0.05f * u};
  btBoxShape tipShape{btVector3(kTip / 2, kTip / 2, kTip / 2) * u};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::pair<btRigidBody*, std::unique_ptr<btCollisionObject>>> triggers;
  std::vector<btRigidBody*> tips;
  int phase = 0;
  int step = 0;

  btTransform At(const glm::vec3& p) const {
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(p.x, p.y, p.z) * u);
    return t;
  }

  btRigidBody* Add(float mass, btCollisionShape* shape, const glm::vec3& p) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = At(p);
    // The engine's friction and sleeping thresholds, so both simulate the same motion.
    info.m_friction = 0.6f;
    info.m_linearSleepingThreshold = 0.05f * u;
    info.m_angularSleepingThreshold = 0.1f;
    info.m_angularDamping = 1.f - std::exp(-0.05f);  // the engine's default angular drag
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  BareScene(int bodies, float unitsPerMetre, int phase0 = 0)
      : u(unitsPerMetre),
        tableShape(btVector3(TableHalf(bodies).x, TableHalf(bodies).y, TableHalf(bodies).z) * u) {
    phase = phase0;
    world.setGravity(btVector3(0, -9.81f, 0) * u);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    Add(0, &tableShape, {0, kTableTop - 0.02f, 0});
    for (int i = 0; i < bodies; ++i) {
      btRigidBody* b = Add(0.2f, &boxShape, BoxStart(i, bodies));
      b->setCcdMotionThreshold(kBox * 0.25f * u);
      b->setCcdSweptSphereRadius(kBox * 0.45f * u);
      if (i % kTriggerEvery == 0) {
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(&triggerShape);
        t->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        t->setWorldTransform(b->getWorldTransform());
        t->setUserPointer(b);
        // A trigger does not test against its own body (as in the engine).
        t->setIgnoreCollisionCheck(b, true);
        b->setIgnoreCollisionCheck(t.get(), true);
        world.addCollisionObject(t.get());
        t->setActivationState(DISABLE_DEACTIVATION);
        triggers.emplace_back(b, std::move(t));
      }
    }
    for (int h = 0; h < 2; ++h) {
      for (int k = 0; k < kHandColumns * kHandRows; ++k) {
        const glm::quat q = HandTurn(h, phase);
        btRigidBody* tip = Add(0, &tipShape, HandCentre(h, phase) + q * TipOffset(k));
        btTransform start = tip->getWorldTransform();
        start.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        tip->setWorldTransform(start);
        tip->setInterpolationWorldTransform(start);
        tip->setCollisionFlags(tip->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        tip->setActivationState(DISABLE_DEACTIVATION);
        tips.push_back(tip);
      }
    }
  }

  void Step() {
    ++step;
    for (int h = 0; h < 2; ++h) {
      const glm::vec3 c = HandCentre(h, phase + step);
      const glm::quat q = HandTurn(h, phase + step);
      for (int k = 0; k < kHandColumns * kHandRows; ++k) {
        btTransform t = At(c + q * TipOffset(k));
        t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        tips[static_cast<size_t>(h * kHandColumns * kHandRows + k)]->setWorldTransform(t);
      }
    }
    world.stepSimulation(kStep, 0, kStep);
    for (auto& [body, t] : triggers) t->setWorldTransform(body->getWorldTransform());
  }

  // A trigger sleeps with its body (its object is always awake, as in the engine).
  static bool Awake(const btCollisionObject& o) {
    const auto* body = static_cast<const btCollisionObject*>(o.getUserPointer());
    return body != nullptr ? body->isActive() : o.isActive();
  }

  // One step, then its touching pairs by the engine's rule: a point within the contact offset
  // (at or below zero for a trigger), at least one side awake (no stay between two sleepers),
  // and not two static or kinematic solids (no event between those).
  size_t StepCountingPairs() {
    Step();
    size_t n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if (!Awake(*a) && !Awake(*b)) continue;
      const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
      if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
      const float threshold = trigger ? 0.f : engine::PhysicsWorld::kContactOffset * u;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        if (m->getContactPoint(j).getDistance() <= threshold) {
          ++n;
          break;
        }
      }
    }
    return n;
  }
};

constexpr int kSizes[] = {50, 200, 800, 3200};

void BM_EnginePhysicsStep(benchmark::State& state) {
  EngineScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < 50; ++i) scene.Step();
  for (auto _ : state) scene.Step();
  state.counters["events_per_step"] =
      benchmark::Counter(static_cast<double>(scene.events()) / (scene.step));
}
BENCHMARK(BM_EnginePhysicsStep)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Arg(3200)
    ->Unit(benchmark::kMicrosecond);

// Arguments: dynamic bodies, Bullet units per metre.
void BM_BareBulletStep(benchmark::State& state) {
  BareScene scene(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  for (int i = 0; i < 50; ++i) scene.Step();
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_BareBulletStep)
    ->ArgsProduct({{50, 200, 800, 3200}, {10, 1}})
    ->Unit(benchmark::kMicrosecond);

struct Comparison {
  double ours = 0, bare = 0;            // seconds per step
  double oursPairs = 0, barePairs = 0;  // touching pairs per step
  double events = 0;                    // events delivered per step
};

// Starting phases of the hands (in steps) that both sides run through.
constexpr int kPhases[] = {0, 31, 62, 93, 124, 155};
constexpr int kPhaseCount = static_cast<int>(std::size(kPhases));

// Both scenes go through the same sequence of steps in alternating slices, so that the ratio
// compares the same phases of the motion. Pairs are counted in untimed steps after each slice.
// Adds one starting phase's figures to `c`, each already divided by the count of phases.
void ComparePhase(int bodies, float unitsPerMetre, int phase, Comparison& c) {
  EngineScene ours(bodies, phase);
  BareScene bare(bodies, unitsPerMetre, phase);
  for (int i = 0; i < 50; ++i) {
    ours.Step();
    bare.Step();
  }
  using Clock = std::chrono::steady_clock;
  const int slices = 20, perSlice = 25;
  double oursTime = 0, bareTime = 0, oursPairs = 0, barePairs = 0;
  for (int s = 0; s < slices; ++s) {
    auto t0 = Clock::now();
    for (int i = 0; i < perSlice; ++i) ours.Step();
    auto t1 = Clock::now();
    for (int i = 0; i < perSlice; ++i) bare.Step();
    auto t2 = Clock::now();
    oursTime += std::chrono::duration<double>(t1 - t0).count();
    bareTime += std::chrono::duration<double>(t2 - t1).count();
    oursPairs += static_cast<double>(ours.StepCountingPairs());
    barePairs += static_cast<double>(bare.StepCountingPairs());
  }
  const double n = kPhaseCount;
  c.ours += oursTime / (slices * perSlice) / n;
  c.bare += bareTime / (slices * perSlice) / n;
  c.oursPairs += oursPairs / slices / n;
  c.barePairs += barePairs / slices / n;
  c.events += static_cast<double>(ours.events()) / ours.step / n;
}

Comparison Compare(int bodies, float unitsPerMetre) {
  Comparison c;
  for (const int phase : kPhases) ComparePhase(bodies, unitsPerMetre, phase, c);
  return c;
}

void PrintSummary() {
  std::printf(
      "\nsummary: engine step against bare Bullet stepping the same bodies (48 kinematic tips "
      "moved every step, a trigger on every fourth body), both over the same %d starting "
      "phases of the hands\n"
      "  baseline: bare Bullet in the engine's units (10 per metre), same settings; goal ratio "
      "<= 1.15\n"
      "  bodies  engine us  pairs  events  | baseline us  pairs  ratio  | bare in metres us  "
      "pairs  ratio\n",
      kPhaseCount);
  for (const int bodies : kSizes) {
    const Comparison same = Compare(bodies, 10.f);
    const Comparison metres = Compare(bodies, 1.f);
    std::printf("  %6d  %9.1f  %5.0f  %6.0f  | %11.1f  %5.0f  %5.2f  | %17.1f  %5.0f  %5.2f\n",
                bodies, same.ours * 1e6, same.oursPairs, same.events, same.bare * 1e6,
                same.barePairs, same.ours / same.bare, metres.bare * 1e6, metres.barePairs,
                metres.ours / metres.bare);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}
