// Cost of ray casts through Physics::Raycast against two plain Bullet casters over the same
// colliders, and how many hits of each agree with the exact answer.
//
// Scene: a table with 200 boxes of 6 cm, 50 trigger spheres among them, 48 fingertip boxes
// above them and a wall; 100, 1000 or 10 000 rays from eye height towards points spread over
// the table, some missing everything. Like the engine's rays, every caster hits triggers and
// skips a collider that contains the ray's origin.
//
//  - Exact answer: every ray tested against every collider in double precision, no broadphase.
//  - Baseline of the goal: an exact caster over Bullet's own broadphase (btDbvtBroadphase) in
//    the engine's units (10 per metre), hitting each candidate's box or sphere exactly.
//    Goal: engine / baseline <= 1.2 with the same hits.
//  - Bullet's rayTest in metres, as a direct user of Bullet gets it: faster, but its convex
//    cast answers within its margins, so some of its hits are off by up to centimetres.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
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

constexpr int kRayCounts[] = {100, 1000, 10000};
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
    // 5 mm above the table: out of contact, so the engine's one step leaves them in place.
    const glm::vec3 p{-0.95f + 0.1f * (i % 20), kTableTop + kBox / 2 + 0.005f,
                      -0.45f + 0.1f * (i / 20)};
    out.push_back({p, glm::vec3(kBox), false, false, true});
    if (i % 4 == 0) out.push_back({p, glm::vec3(0.05f), true, true, false});
  }
  for (int k = 0; k < 48; ++k) {
    const glm::vec3 p{-0.6f + 0.025f * (k % 24), kTableTop + 0.2f, -0.1f + 0.1f * (k / 24)};
    out.push_back({p, glm::vec3(kTip), false, false, false});
  }
  return out;
}

// Where a ray stops: the collider's index in Layout() (-1 for none) and the distance (m).
struct Answer {
  int index = -1;
  double distance = 0;
};

// The same hit: the same collider at the same distance within 0.1 mm, or both miss.
bool Agrees(const Answer& a, const Answer& exact) {
  if (a.index != exact.index) return false;
  return a.index < 0 || std::abs(a.distance - exact.distance) <= 1e-4;
}

// Exact entry distance of a ray (unit direction) into a box of half extents h or a sphere of
// radius h.x centred at the origin of its frame; none when the origin is inside or it misses.
template <class V, class T>
std::optional<T> EnterLocal(bool sphere, const V& o, const V& d, const V& h) {
  if (sphere) {
    const T r = h[0];
    const T c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - r * r;
    if (c <= 0) return std::nullopt;
    const T b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
    const T disc = b * b - c;
    if (disc < 0 || b > 0) return std::nullopt;
    return -b - std::sqrt(disc);
  }
  T enter = -1e30f, leave = 1e30f;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    inside = inside && std::abs(o[i]) <= h[i];
    if (d[i] == 0) {
      if (std::abs(o[i]) > h[i]) return std::nullopt;
      continue;
    }
    T t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
  }
  if (inside || enter > leave || enter < 0) return std::nullopt;
  return enter;
}

struct Vec3d {
  double v[3];
  double operator[](int i) const { return v[i]; }
};

// Every collider, in double precision (all are axis-aligned in this scene).
Answer ExactAnswer(const std::vector<Placed>& layout, const glm::vec3& origin,
                   const glm::vec3& direction, float length) {
  Answer best{-1, length};
  for (size_t i = 0; i < layout.size(); ++i) {
    const Placed& p = layout[i];
    const Vec3d o{{double(origin.x) - p.position.x, double(origin.y) - p.position.y,
                   double(origin.z) - p.position.z}};
    const Vec3d d{{direction.x, direction.y, direction.z}};
    const Vec3d h = p.sphere ? Vec3d{{p.size.x, 0, 0}}
                             : Vec3d{{p.size.x * 0.5, p.size.y * 0.5, p.size.z * 0.5}};
    const std::optional<double> t = EnterLocal<Vec3d, double>(p.sphere, o, d, h);
    if (t && *t <= best.distance && (best.index < 0 || *t < best.distance)) {
      best = {static_cast<int>(i), *t};
    }
  }
  return best.index < 0 ? Answer{} : best;
}

struct RaySet {
  std::vector<glm::vec3> origins, directions;
  size_t size() const { return origins.size(); }
  explicit RaySet(int count) {
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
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
  std::vector<const engine::Collider*> colliders;  // by index in Layout()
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
        colliders.push_back(&s);
      } else {
        auto& b = o.AddComponent<engine::BoxCollider>();
        b.SetSize(p.size);
        colliders.push_back(&b);
      }
    }
    world.Frame();
  }
  int Cast(const RaySet& rays) {
    int hits = 0;
    engine::RaycastHit hit;
    for (size_t i = 0; i < rays.size(); ++i) {
      hits += engine::Physics::Raycast(world, rays.origins[i], rays.directions[i], hit, kLength);
    }
    return hits;
  }
  Answer One(const glm::vec3& origin, const glm::vec3& direction) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(world, origin, direction, hit, kLength)) return {};
    const auto it = std::find(colliders.begin(), colliders.end(), hit.collider.get());
    return {static_cast<int>(it - colliders.begin()), hit.distance};
  }
};

// The exact caster over Bullet's broadphase in the engine's units: the broadphase hands over
// the objects whose bounds the ray crosses, and each one's box or sphere is hit exactly.
struct ExactBroadphaseScene {
  static constexpr float u = 10.f;  // Bullet units per metre, as in the engine
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  struct Item {
    bool sphere;
    btVector3 half;  // half extents, or (r, r, r)
  };
  std::vector<Item> items;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  ExactBroadphaseScene() {
    const std::vector<Placed> layout = Layout();
    for (size_t i = 0; i < layout.size(); ++i) {
      const Placed& p = layout[i];
      const btVector3 half = p.sphere ? btVector3(p.size.x, p.size.x, p.size.x) * u
                                      : btVector3(p.size.x, p.size.y, p.size.z) * (0.5f * u);
      items.push_back({p.sphere, half});
      if (p.sphere) {
        shapes.push_back(std::make_unique<btSphereShape>(half.x()));
      } else {
        shapes.push_back(std::make_unique<btBoxShape>(half));
      }
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(p.position.x, p.position.y, p.position.z) * u);
      o->setWorldTransform(t);
      o->setUserIndex(static_cast<int>(i));
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    // One collision pass, as the engine's world has had one step: the broadphase then holds
    // its objects in the same trees (Bullet moves objects that do not move to its fixed tree).
    world.performDiscreteCollisionDetection();
  }

  struct Callback final : btBroadphaseRayCallback {
    const ExactBroadphaseScene* scene = nullptr;
    btVector3 from, dir;
    float best = 0;
    int hit = -1;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const int i = o->getUserIndex();
      const Item& item = scene->items[static_cast<size_t>(i)];
      const btTransform& t = o->getWorldTransform();
      const btVector3 lo = (from - t.getOrigin()) * t.getBasis();  // basis transposed
      const btVector3 ld = dir * t.getBasis();
      const std::optional<float> enter =
          EnterLocal<btVector3, float>(item.sphere, lo, ld, item.half);
      if (enter && (*enter < best || (*enter == best && hit >= 0 && i < hit))) {
        best = *enter;
        hit = i;
      }
      return true;
    }
  };

  Answer One(const glm::vec3& origin, const glm::vec3& direction) const {
    Callback cb;
    cb.scene = this;
    cb.from = btVector3(origin.x, origin.y, origin.z) * u;
    cb.dir = btVector3(direction.x, direction.y, direction.z);
    cb.best = kLength * u;
    for (int i = 0; i < 3; ++i) {
      cb.m_rayDirectionInverse[i] = cb.dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / cb.dir[i];
      cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.f;
    }
    cb.m_lambda_max = kLength * u;
    const_cast<btDbvtBroadphase&>(broadphase)
        .rayTest(cb.from, cb.from + cb.dir * cb.m_lambda_max, cb);
    if (cb.hit < 0) return {};
    return {cb.hit, cb.best / u};
  }
  int Cast(const RaySet& rays) const {
    int hits = 0;
    for (size_t i = 0; i < rays.size(); ++i)
      hits += One(rays.origins[i], rays.directions[i]).index >= 0;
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
      bodies.back()->setUserIndex(static_cast<int>(bodies.size() - 1));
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
    for (size_t i = 0; i < rays.size(); ++i) {
      const glm::vec3 o = rays.origins[i];
      const glm::vec3 e = o + rays.directions[i] * kLength;
      const btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    return hits;
  }
  Answer One(const glm::vec3& o, const glm::vec3& direction) {
    const glm::vec3 e = o + direction * kLength;
    const btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    if (!cb.hasHit()) return {};
    return {cb.m_collisionObject->getUserIndex(), cb.m_closestHitFraction * kLength};
  }
};

void BM_EngineRaycasts(benchmark::State& state) {
  EngineScene scene;
  const RaySet rays(static_cast<int>(state.range(0)));
  int hits = 0;
  for (auto _ : state) hits = scene.Cast(rays);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_EngineRaycasts)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ExactBroadphaseRays(benchmark::State& state) {
  const ExactBroadphaseScene scene;
  const RaySet rays(static_cast<int>(state.range(0)));
  int hits = 0;
  for (auto _ : state) hits = scene.Cast(rays);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_ExactBroadphaseRays)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BareRayTest(benchmark::State& state) {
  BareScene scene;
  const RaySet rays(static_cast<int>(state.range(0)));
  int hits = 0;
  for (auto _ : state) hits = scene.Cast(rays);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_BareRayTest)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Best time of each caster over `rounds` rounds; the casters take turns within a round, so a
// busy moment of the machine costs them alike.
std::vector<double> BestTimes(const std::vector<std::function<void()>>& casts, int rounds) {
  std::vector<double> best(casts.size(), 1e9);
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < casts.size(); ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      casts[k]();
      const auto t1 = std::chrono::steady_clock::now();
      best[k] = std::min(best[k], std::chrono::duration<double>(t1 - t0).count());
    }
  }
  return best;
}

void PrintSummary() {
  EngineScene ours;
  const ExactBroadphaseScene exact;
  BareScene bare;
  const std::vector<Placed> layout = Layout();
  std::printf(
      "\nsummary: rays of %.0f m; agree = same collider within 0.1 mm of the exact answer "
      "(every collider, double precision)\n"
      "  baseline: an exact caster over Bullet's broadphase at the engine's scale; goal ratio "
      "<= 1.20\n"
      "   rays  hits  engine us  agree  | baseline us  agree  ratio  | rayTest (metres) us  "
      "agree  ratio\n",
      kLength);
  for (const int count : kRayCounts) {
    const RaySet rays(count);
    int agreeOurs = 0, agreeExact = 0, agreeBare = 0, hits = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
      const Answer truth = ExactAnswer(layout, rays.origins[i], rays.directions[i], kLength);
      hits += truth.index >= 0;
      agreeOurs += Agrees(ours.One(rays.origins[i], rays.directions[i]), truth);
      agreeExact += Agrees(exact.One(rays.origins[i], rays.directions[i]), truth);
      agreeBare += Agrees(bare.One(rays.origins[i], rays.directions[i]), truth);
    }
    const int rounds = count >= 10000 ? 20 : count >= 1000 ? 100 : 500;
    const std::vector<double> t = BestTimes(
        {[&] { ours.Cast(rays); }, [&] { exact.Cast(rays); }, [&] { bare.Cast(rays); }}, rounds);
    const double t1 = t[0], t2 = t[1], t3 = t[2];
    std::printf("  %5d  %4d  %9.1f  %5d  | %11.1f  %5d  %5.2f  | %19.1f  %5d  %5.2f\n", count, hits,
                t1 * 1e6, agreeOurs, t2 * 1e6, agreeExact, t1 / t2, t3 * 1e6, agreeBare, t1 / t3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kova_bench::RunThenSummarise(argc, argv, &PrintSummary);
}
