// Cost of sweeping fast triggers: 48 fingertip trigger boxes (animated colliders, as a hand's
// bones are) circling through 100 boxes resting on a table, at 3 m/s (6 cm per step: every
// tip is swept in every step) against the same scene with the tips at 0.2 m/s (4 mm per step,
// below their half size: never swept).
//
// Baseline: the slow tips. Both scenes have the same bodies, tips and circles and step the
// same number of times; the slow tips cross fewer boxes per step, so the baseline also
// delivers fewer events. The difference per tip is what a swept trigger costs in a step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/physics/physics_world.h"
#include "summary_main.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kBoxes = 100, kColumns = 10, kTips = 48;
constexpr float kBox = 0.05f, kTableTop = 0.75f;

engine::PhysicsColliderDesc Box(glm::vec3 size, bool trigger) {
  engine::PhysicsColliderDesc d;
  d.shape.type = engine::ShapeType::kBox;
  d.shape.size = size;
  d.isTrigger = trigger;
  return d;
}

engine::PhysicsPose At(glm::vec3 p) {
  return engine::PhysicsPose{p, {1, 0, 0, 0}};
}

struct SweepScene {
  engine::PhysicsWorld world;
  engine::PhysicsColliderHandle tips[kTips];
  float speed;  // m/s along each tip's circle
  int step = 0;
  long long events = 0;

  explicit SweepScene(float metresPerSecond) : speed(metresPerSecond) {
    world.CreateCollider(Box({1.2f, 0.04f, 1.2f}, false), {}, At({0, kTableTop - 0.02f, 0}));
    for (int i = 0; i < kBoxes; ++i) {
      engine::PhysicsBodyDesc b;
      b.pose = At({-0.45f + 0.1f * float(i % kColumns), kTableTop + 0.5f * kBox + 0.001f,
                   -0.45f + 0.1f * float(i / kColumns)});
      b.mass = 0.2f;
      world.CreateCollider(Box(glm::vec3(kBox), false), world.CreateBody(b), {});
    }
    for (int k = 0; k < kTips; ++k) {
      tips[k] = world.CreateCollider(Box({0.016f, 0.01f, 0.018f}, true), {}, At(TipAt(k, 0)));
    }
    for (int i = 0; i < 100; ++i) Step();  // the boxes settle and sleep; the tips turn animated
    events = 0;
  }

  // Tip k at step n: on a circle of its own over the boxes, low enough to pass through them.
  glm::vec3 TipAt(int k, int n) const {
    const float radius = 0.1f + 0.008f * float(k);
    const float a = speed * kStep * float(n) / radius + 0.13f * float(k);
    return {radius * std::cos(a), kTableTop + 0.03f, radius * std::sin(a)};
  }

  void Step() {
    ++step;
    for (int k = 0; k < kTips; ++k) world.SetColliderPose(tips[k], At(TipAt(k, step)));
    world.Step(kStep);
    events += static_cast<long long>(world.events().size());
  }
};

void BM_FastTriggersSwept(benchmark::State& state) {
  SweepScene scene(3.0f);
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_FastTriggersSwept)->Unit(benchmark::kMicrosecond);

void BM_SlowTriggersNotSwept(benchmark::State& state) {
  SweepScene scene(0.2f);
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_SlowTriggersNotSwept)->Unit(benchmark::kMicrosecond);

// Microseconds per step and events per step over `steps` steps.
void Measure(SweepScene& scene, int steps, double& us, double& events) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) scene.Step();
  const auto t1 = std::chrono::steady_clock::now();
  us = std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
  events = static_cast<double>(scene.events) / steps;
}

void PrintSummary() {
  SweepScene fast(3.0f), slow(0.2f);
  double fastUs = 0, fastEvents = 0, slowUs = 0, slowEvents = 0;
  constexpr int kSteps = 2000;
  Measure(fast, kSteps, fastUs, fastEvents);
  Measure(slow, kSteps, slowUs, slowEvents);
  std::printf(
      "\nsummary: %d fingertip triggers through %d resting boxes; step with the tips at 3 m/s "
      "(all swept) %.1f us, %.1f events; baseline, the same tips at 0.2 m/s (none swept) %.1f "
      "us, %.1f events; a swept tip costs %.2f us per step\n",
      kTips, kBoxes, fastUs, fastEvents, slowUs, slowEvents, (fastUs - slowUs) / kTips);
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}
