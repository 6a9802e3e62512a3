// What a scripted run of "TableScene_1" needs around the scene: the hand puppeteer fed by the
// simulated glove, its player, and the items' boxes as targets. Used by the program's table
// scenario and by the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/scenarios/scenario_runner.h"
#include "app/scenes/table_scene.h"
#include "puppeteer/hand_puppeteer.h"
#include "puppeteer/puppet_player.h"

namespace kova_app {

class TableStage {
 public:
  // The scene must be built and its session connected.
  TableStage(engine::World& world, ScenarioDriver& driver, const TableScene& scene,
             const kova_puppet::PuppetParams& params = {});

  // Where the pose puts the fingertips and palm in the wrist's frame, felt on the scene's hand:
  // the glove holds the pose until the hand model stops moving (cached per pose). When the
  // scene goes meanwhile (a scene switch), it gives what it felt so far and caches nothing.
  kova_puppet::ShapePoints Feel(kova_puppet::Side side, const KovaSimHandPose& pose);

  kova_puppet::HandPuppeteer& puppeteer() { return puppeteer_; }
  kova_puppet::PuppetPlayer& player() { return player_; }
  const kova_puppet::SimulatorHands& simulator() const { return sim_; }
  // The world box of the item's solid collider.
  kova_puppet::Target TargetOf(int32_t id) const;
  // The item as the puppeteer's person sees it: TargetOf off by the seen offset and scale.
  kova_puppet::Target SeenTargetOf(int32_t id) const { return puppeteer_.Seen(TargetOf(id)); }

  // Plays the paths and runs frames until both hands are done (or `limit` seconds passed).
  bool PlayToEnd(float limit = 30.0f);
  // Runs frames until the hand's path has reached `mark`.
  bool RunTo(kova_puppet::Side side, const char* mark, float limit = 30.0f);

 private:
  engine::World& world_;
  ScenarioDriver& driver_;
  const TableScene& scene_;
  kova_puppet::SimulatorHands sim_;
  kova_puppet::HandPuppeteer puppeteer_;
  kova_puppet::PuppetPlayer player_;
  std::map<std::string, kova_puppet::ShapePoints> felt_;
};

}  // namespace kova_app
