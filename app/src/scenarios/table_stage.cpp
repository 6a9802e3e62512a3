#include "app/scenarios/table_stage.h"

#include <cstring>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "glove_sdk/device/kova_device.h"
#include "interaction_sdk/items/kova_glove_interaction_item.h"

namespace kova_app {

using kova_puppet::Side;

namespace {

kova_puppet::SimulatorHands OpenHands() {
  try {
    return kova_puppet::SimulatorHands::Open(KOVA::KOVA_Device::NativeLibraryHandle());
  } catch (...) {
    return {};
  }
}

glm::vec3 InWrist(const engine::Transform& wrist, const glm::vec3& p) {
  return glm::inverse(wrist.rotation()) * (p - wrist.position());
}

}  // namespace

TableStage::TableStage(engine::World& world, ScenarioDriver& driver, const TableScene& scene,
                       const kova_puppet::PuppetParams& params)
    : world_(world),
      driver_(driver),
      scene_(scene),
      sim_(OpenHands()),
      puppeteer_(
          sim_, [this](Side s, const KovaSimHandPose& p) { return Feel(s, p); }, params),
      player_(world, sim_, params) {}

kova_puppet::ShapePoints TableStage::Feel(Side side, const KovaSimHandPose& pose) {
  std::string key(1, side == Side::kLeft ? 'L' : 'R');
  key.append(reinterpret_cast<const char*>(&pose), sizeof pose);
  if (auto it = felt_.find(key); it != felt_.end()) return it->second;

  const KOVA::Hand hand = side == Side::kLeft ? KOVA::Hand::LEFT : KOVA::Hand::RIGHT;
  // The hand is looked up through the scene's handles at every reading, never kept across a
  // frame: a scene load while the pose settles destroys it, and the handles then read as absent.
  auto read = [&](kova_puppet::ShapePoints& p) {
    const KOVA::HandRig& rig = scene_.Hand(hand).model;
    const engine::Transform* wrist = rig.bone(KOVA::Bones::Hand);
    const engine::Transform* middle = rig.bone(KOVA::Bones::HandMiddle1);
    if (wrist == nullptr || middle == nullptr) return false;
    for (int f = 0; f < 5; ++f) {
      const engine::Transform* tip = rig.tips[size_t(f)].get();
      if (tip == nullptr) return false;
      p.tip[f] = InWrist(*wrist, tip->position());
    }
    // The palm's centre: halfway from the wrist to the middle finger's knuckle, on the palm side.
    p.palm = 0.5f * InWrist(*wrist, middle->position()) + glm::vec3(0.0f, -0.012f, 0.0f);
    return true;
  };
  kova_puppet::ShapePoints last;
  if (sim_.SetHandPose == nullptr || !read(last)) return last;
  const GloveMod glove = side == Side::kLeft ? GloveMod::GM_LeftGlove : GloveMod::GM_RightGlove;
  sim_.SetHandPose(glove, &pose);
  // The glove's frames take a few engine frames to arrive: give them time, then wait until the
  // model holds still.
  constexpr int kLatencyFrames = 20;
  int still = 0;
  for (int frame = 0; frame < 180 && (frame < kLatencyFrames || still < 6); ++frame) {
    driver_.Frame();
    kova_puppet::ShapePoints now;
    // The hand went with its scene: what was felt so far, not kept for later.
    if (!read(now)) return last;
    float moved = 0.0f;
    for (int f = 0; f < 5; ++f) moved += glm::length(now.tip[f] - last.tip[f]);
    still = moved < 1e-5f ? still + 1 : 0;
    last = now;
  }
  felt_[key] = last;
  return last;
}

kova_puppet::Target TableStage::TargetOf(int32_t id) const {
  kova_puppet::Target t;
  engine::GameObject* object = scene_.ItemObject(id);
  if (object == nullptr) return t;
  if (auto* collider = object->GetComponentInChildren<engine::Collider>()) {
    const auto b = collider->bounds();
    t.centre = b.center;
    t.size = b.size();
    t.round = dynamic_cast<engine::SphereCollider*>(collider) != nullptr;
  }
  return t;
}

bool TableStage::PlayToEnd(float limit) {
  return driver_.FramesUntil(
      [this] { return player_.Done(Side::kLeft) && player_.Done(Side::kRight); }, limit);
}

bool TableStage::RunTo(Side side, const char* mark, float limit) {
  return driver_.FramesUntil([this, side, mark] { return player_.Reached(side, mark); }, limit);
}

}  // namespace kova_app
