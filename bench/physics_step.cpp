// Cost of one physics step of the engine (transform sync, Bullet, event collection and
// dispatch to the components) against a bare Bullet world stepping the same bodies.
//
// Scene: a table with 200 dynamic boxes of 6 cm, 50 of them with a trigger sphere child (item
// triggers), and two "hands" of 24 kinematic fingertip boxes each, swept and turned through
// the boxes so that they push, wake and touch them every step.
//
// Goal: engine step / bare step <= 1.5.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "summary_main.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kColumns = 20, kRows = 10;  // 200 dynamic boxes
constexpr int kTriggers = 50;
constexpr int kHandColumns = 6, kHandRows = 4;  // 24 fingertips per hand
constexpr float kBox = 0.06f;
constexpr float kTip = 0.015f;
constexpr float kTableTop = 0.75f;

glm::vec3 BoxStart(int i) {
  const int c = i % kColumns, r = i / kColumns;
  return {-0.95f + 0.1f * c, kTableTop + kBox * 0.5f + 0.002f, -0.45f + 0.1f * r};
}

// Hand h's centre at step n: circles over the two halves of the table, low enough for the
// fingertips to push the boxes.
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

// Counts the hooks it receives, standing in for the interaction layer's listeners.
class Counter : public engine::Component {
 public:
  void OnTriggerBegin(engine::Collider&) override { ++count; }
  void OnTriggerStay(engine::Collider&) override { ++count; }
  void OnTriggerEnd(engine::Collider&) override { ++count; }
  void OnCollisionBegin(const engine::Collision&) override { ++count; }
  void OnCollisionStay(const engine::Collision&) override { ++count; }
  void OnCollisionEnd(const engine::Collision&) override { ++count; }
  long long count = 0;
};

struct EngineScene {
  engine::World world;
  engine::GameObject* hands[2] = {};
  int step = 0;
  std::vector<Counter*> counters;

  EngineScene() {
    world.SetFixedFrameTime(kStep);
    engine::GameObject& table = world.CreateObject("Table");
    table.transform().SetPosition({0, kTableTop - 0.02f, 0});
    table.AddComponent<engine::BoxCollider>().SetSize({2.4f, 0.04f, 1.4f});
    for (int i = 0; i < kColumns * kRows; ++i) {
      engine::GameObject& item = world.CreateObject("Item");
      item.transform().SetPosition(BoxStart(i));
      item.AddComponent<engine::Rigidbody>().SetMass(0.2f);
      item.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(kBox));
      counters.push_back(&item.AddComponent<Counter>());
      if (i % (kColumns * kRows / kTriggers) == 0) {
        engine::GameObject& t = world.CreateObject("Trigger", &item.transform());
        auto& s = t.AddComponent<engine::SphereCollider>();
        s.SetRadius(0.05f);
        s.SetIsTrigger(true);
        counters.push_back(&t.AddComponent<Counter>());
      }
    }
    for (int h = 0; h < 2; ++h) {
      engine::GameObject& hand = world.CreateObject("Hand");
      hand.transform().SetPosition(HandCentre(h, 0));
      hands[h] = &hand;
      for (int k = 0; k < kHandColumns * kHandRows; ++k) {
        engine::GameObject& tip = world.CreateObject("Tip", &hand.transform());
        tip.transform().SetLocalPosition(TipOffset(k));
        tip.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        tip.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(kTip));
        counters.push_back(&tip.AddComponent<Counter>());
      }
    }
  }

  void Step() {
    ++step;
    for (int h = 0; h < 2; ++h) {
      hands[h]->transform().SetPositionAndRotation(HandCentre(h, step), HandTurn(h, step));
    }
    world.Frame();  // exactly one fixed step
  }

  long long events() const {
    long long n = 0;
    for (const Counter* c : counters) n += c->count;
    return n;
  }
};

// The same bodies in a plain Bullet world, driven the way a direct user of Bullet would.
// `units` is Bullet units per metre: 1 as a direct user would run it, 10 as the engine runs
// Bullet (which isolates the engine's own cost from the effect of the units).
struct BareScene {
  const float u;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape tableShape{btVector3(1.2f, 0.02f, 0.7f) * u};
  btBoxShape boxShape{btVector3(kBox / 2, kBox / 2, kBox / 2) * u};
  btSphereShape triggerShape{0.05f * u};
  btBoxShape tipShape{btVector3(kTip / 2, kTip / 2, kTip / 2) * u};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::pair<btRigidBody*, std::unique_ptr<btCollisionObject>>> triggers;
  std::vector<btRigidBody*> tips;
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

  explicit BareScene(float unitsPerMetre) : u(unitsPerMetre) {
    world.setGravity(btVector3(0, -9.81f, 0) * u);
    Add(0, &tableShape, {0, kTableTop - 0.02f, 0});
    for (int i = 0; i < kColumns * kRows; ++i) {
      btRigidBody* b = Add(0.2f, &boxShape, BoxStart(i));
      b->setCcdMotionThreshold(kBox * 0.25f * u);
      b->setCcdSweptSphereRadius(kBox * 0.45f * u);
      if (i % (kColumns * kRows / kTriggers) == 0) {
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(&triggerShape);
        t->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        t->setWorldTransform(b->getWorldTransform());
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
        btRigidBody* tip = Add(0, &tipShape, HandCentre(h, 0) + TipOffset(k));
        tip->setCollisionFlags(tip->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        tip->setActivationState(DISABLE_DEACTIVATION);
        tips.push_back(tip);
      }
    }
  }

  void Step() {
    ++step;
    for (int h = 0; h < 2; ++h) {
      const glm::vec3 c = HandCentre(h, step);
      const glm::quat q = HandTurn(h, step);
      for (int k = 0; k < kHandColumns * kHandRows; ++k) {
        btTransform t = At(c + q * TipOffset(k));
        t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
        tips[static_cast<size_t>(h * kHandColumns * kHandRows + k)]->setWorldTransform(t);
      }
    }
    world.stepSimulation(kStep, 0, kStep);
    for (auto& [body, t] : triggers) t->setWorldTransform(body->getWorldTransform());
  }
};

void BM_EnginePhysicsStep(benchmark::State& state) {
  EngineScene scene;
  for (int i = 0; i < 50; ++i) scene.Step();
  for (auto _ : state) scene.Step();
  state.counters["events_per_step"] =
      benchmark::Counter(static_cast<double>(scene.events()) / (scene.step));
}
BENCHMARK(BM_EnginePhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  BareScene scene(static_cast<float>(state.range(0)));
  for (int i = 0; i < 50; ++i) scene.Step();
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_BareBulletStep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Both scenes go through the same sequence of steps in alternating slices, so that the ratio
// compares the same phases of the motion. Returns seconds per step of (engine, bare).
std::pair<double, double> Compare(float unitsPerMetre, double& eventsPerStep) {
  EngineScene ours;
  BareScene bare(unitsPerMetre);
  for (int i = 0; i < 50; ++i) {
    ours.Step();
    bare.Step();
  }
  using Clock = std::chrono::steady_clock;
  double oursTotal = 0, bareTotal = 0;
  const int slices = 40, perSlice = 25;
  for (int s = 0; s < slices; ++s) {
    auto t0 = Clock::now();
    for (int i = 0; i < perSlice; ++i) ours.Step();
    auto t1 = Clock::now();
    for (int i = 0; i < perSlice; ++i) bare.Step();
    auto t2 = Clock::now();
    oursTotal += std::chrono::duration<double>(t1 - t0).count();
    bareTotal += std::chrono::duration<double>(t2 - t1).count();
  }
  eventsPerStep = static_cast<double>(ours.events()) / ours.step;
  const double n = slices * perSlice;
  return {oursTotal / n, bareTotal / n};
}

void PrintSummary() {
  double events = 0;
  const auto [ours1, bare1] = Compare(1.f, events);
  const auto [ours10, bare10] = Compare(10.f, events);
  std::printf(
      "\nsummary: 200 dynamic bodies, 48 kinematic colliders moved every step, %d triggers, "
      "%.0f events delivered per step\n"
      "  engine step %.1f us, bare Bullet in metres %.1f us: ratio %.2f (goal <= 1.50)\n"
      "  engine step %.1f us, bare Bullet in the engine's units (10 per metre) %.1f us: "
      "ratio %.2f\n",
      kTriggers, events, ours1 * 1e6, bare1 * 1e6, ours1 / bare1, ours10 * 1e6, bare10 * 1e6,
      ours10 / bare10);
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}
