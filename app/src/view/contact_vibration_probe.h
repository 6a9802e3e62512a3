// How long after a hand began touching an item the glove session was asked to vibrate that
// hand's glove for clapping it, on the engine's frame clock. It reads what the interaction
// layer records of the hand's contacts and the session's count of vibration requests, and
// changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "app/scenes/table_scene.h"
#include "engine/world.h"

namespace kova_app {

class ContactVibrationProbe {
 public:
  // Once a frame, after the frame ran. Per hand (left, right): the milliseconds from the start
  // of the hand's contact with the item it claps to the vibration request of its glove made in
  // this frame. None without a request, and none for a request that is not the hand's clap of
  // an item it touches.
  std::array<std::optional<double>, 2> Sample(const engine::World& world, const TableScene& scene);

 private:
  struct HandTrack {
    const void* hand = nullptr;        // the interaction hand whose contacts are tracked
    std::map<int32_t, double> since;   // item id: the frame time its contact began
    std::optional<uint64_t> requests;  // the session's count at the sample before
  };
  std::optional<double> SampleHand(const Kova_Interaction_Core::InteractionHandRig& rig,
                                   KOVA::Hand side, double now);

  std::array<HandTrack, 2> hands_;
};

}  // namespace kova_app
