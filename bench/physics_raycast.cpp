// Cost of 1000 ray casts through Physics::Raycast against Bullet's own rayTest on a plain
// Bullet world holding the same colliders.
//
// Scene: a table with 200 boxes of 6 cm, 50 trigger spheres among them, 48 fingertip boxes
// above them and a wall; rays from eye height towards points spread over the table, some
// missing everything.
//
// Goal: engine rays / bare rays <= 1.2.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "summary_main.h"

namespace {

constexpr int kRays = 1000;
constexpr float kBox = 0.06f, kTip = 0.015f, kTableTop = 0.75f, kLength = 10.f;

struct Placed {
  glm::vec3 position;
  glm::vec3 size;  // box size, or (r, r, r) for a sphere
  bool sphere, trigger, dynamic;
};

std::vector<Placed> Layout() {
  std::vector<Placed> out;
  out.push_back({{0, kTableTop - 0.02f, 0}, {2.4f, 0.04f, 1.4f}, false, false, false});
  out.push_back({{0, 1.5f, 1.5f}, {3.f, 2.f, 0.1f}, false, false, false});  // wall
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 p{-0.95f + 0.1f * (i % 20), kTableTop + kBox / 2, -0.45f + 0.1f * (i / 20)};
    out.push_back({p, glm::vec3(kBox), false, false, true});
    if (i % 4 == 0) out.push_back({p, glm::vec3(0.05f), true, true, false});
  }
  for (int k = 0; k < 48; ++k) {
    const glm::vec3 p{-0.6f + 0.025f * (k % 24), kTableTop + 0.2f, -0.1f + 0.1f * (k / 24)};
    out.push_back({p, glm::vec3(kTip), false, false, false});
  }
  return out;
}

struct RaySet {
  std::vector<glm::vec3> origins, directions;
  RaySet() {
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kRays; ++i) {
      const glm::vec3 eye{-0.5f + next(), 1.6f, -1.2f};
      const glm::vec3 target{-1.4f + 2.8f * next(), kTableTop - 0.1f + 0.3f * next(),
                             -0.8f + 1.6f * next()};
      origins.push_back(eye);
      directions.push_back(glm::normalize(target - eye));
    }
  }
};

struct EngineScene {
  engine::World world;
  EngineScene() {
    world.SetFixedFrameTime(0.02f);
    for (const Placed& p : Layout()) {
      engine::GameObject& o = world.CreateObject("Collider");
      o.transform().SetPosition(p.position);
      if (p.dynamic) o.AddComponent<engine::Rigidbody>().SetUseGravity(false);
      if (p.sphere) {
        auto& s = o.AddComponent<engine::SphereCollider>();
        s.SetRadius(p.size.x);
        s.SetIsTrigger(p.trigger);
      } else {
        o.AddComponent<engine::BoxCollider>().SetSize(p.size);
      }
    }
    world.Frame();
  }
  int Cast(const RaySet& rays) {
    int hits = 0;
    engine::RaycastHit hit;
    for (int i = 0; i < kRays; ++i) {
      hits += engine::Physics::Raycast(world, rays.origins[static_cast<size_t>(i)],
                                       rays.directions[static_cast<size_t>(i)], hit, kLength);
    }
    return hits;
  }
};

struct BareScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BareScene() {
    world.setGravity(btVector3(0, 0, 0));
    for (const Placed& p : Layout()) {
      if (p.sphere) {
        shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
      } else {
        shapes.push_back(
            std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
      }
      const float mass = p.dynamic ? 0.2f : 0.f;
      btVector3 inertia(0, 0, 0);
      if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      if (p.trigger) {
        bodies.back()->setCollisionFlags(bodies.back()->getCollisionFlags() |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
      }
      world.addRigidBody(bodies.back().get());
    }
    world.stepSimulation(0.02f, 0, 0.02f);
  }
  int Cast(const RaySet& rays) {
    int hits = 0;
    for (int i = 0; i < kRays; ++i) {
      const glm::vec3 o = rays.origins[static_cast<size_t>(i)];
      const glm::vec3 e = o + rays.directions[static_cast<size_t>(i)] * kLength;
      const btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    return hits;
  }
};

void BM_EngineRaycasts(benchmark::State& state) {
  EngineScene scene;
  const RaySet rays;
  int hits = 0;
  for (auto _ : state) hits = scene.Cast(rays);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_EngineRaycasts)->Unit(benchmark::kMicrosecond);

void BM_BareRayTest(benchmark::State& state) {
  BareScene scene;
  const RaySet rays;
  int hits = 0;
  for (auto _ : state) hits = scene.Cast(rays);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_BareRayTest)->Unit(benchmark::kMicrosecond);

template <class F>
double BestTime(F&& f, int rounds = 30) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

void PrintSummary() {
  EngineScene ours;
  BareScene bare;
  const RaySet rays;
  int oursHits = 0, bareHits = 0;
  const double t1 = BestTime([&] { oursHits = ours.Cast(rays); });
  const double t2 = BestTime([&] { bareHits = bare.Cast(rays); });
  std::printf(
      "\nsummary: %d rays of %.0f m (%d hits here, %d in bare Bullet): engine %.1f us, bare "
      "rayTest %.1f us, ratio %.2f (goal <= 1.20)\n",
      kRays, kLength, oursHits, bareHits, t1 * 1e6, t2 * 1e6, t1 / t2);
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}
