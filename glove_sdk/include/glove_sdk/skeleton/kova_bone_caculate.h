// Reshapes a hand model to a wearer's measured finger lengths read from a bone-length file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace KOVA {

// Scene component. When enabled it reads "<folder>/meanture_<Id>.xml", turns the left glove's
// ten measured lengths (two per finger, centimetres in the file) into palm and finger vectors
// along the model's own bone directions, splits each finger with fixed ratios and moves the
// model's 25 joint nodes (`mbones`: 0 palm origin, thumb 1..4, index 5..9, middle 10..14, ring
// 15..19, little 20..24, each finger from its in-palm joint to its tip) to the fitted local
// positions. A missing file does nothing; damaged input logs an error and moves nothing.
class Kova_Bone_Caculate : public engine::Component {
 public:
  using TransformRefs = std::vector<engine::Ref<engine::Transform>>;

  // Folder of the bone files. On the headset's desktop installation
  // "C:\ProgramData\Brennix\kova_sdk\glovebonefile"; elsewhere the folder set with SetPath,
  // by default <user app-data folder>/Brennix/kova_sdk/glovebonefile.
  static std::string m_Path();
  static void SetPath(std::string folder);
  // Back to the platform default (tests).
  static void ResetPathForTests();

  std::string filename;        // joint-position file name, without extension
  std::string Id;              // wearer identifier in the bone-length file name
  TransformRefs mbones;        // the model's joint nodes, 25 entries
  TransformRefs testpoints;    // markers of the measured vectors (0..10); absent ones are skipped
  TransformRefs handpoints;    // markers of the fitted joints (0..24); absent ones are skipped
  TransformRefs targetPoints;  // kept for scene data; never read

  std::array<float, 2> ratio_thumbs{0.593f, 0.407f};
  std::array<float, 3> ratio_indexs{0.51f, 0.287f, 0.203f};
  std::array<float, 3> ratio_middles{0.505f, 0.298f, 0.197f};
  std::array<float, 3> ratio_rings{0.491f, 0.304f, 0.205f};
  std::array<float, 3> ratio_pinkys{0.49f, 0.271f, 0.239f};
  float ratio_thumb_inhand = 0.25f;
  float ratio_index_inhand = 0.3822f;
  float ratio_middle_inhand = 0.3953f;
  float ratio_ring_inhand = 0.4208f;
  float ratio_pinky_inhand = 0.4329f;

  void OnEnable() override;

  // Reads the bone-length file and fits the model.
  void ReadLengthXML();
  // Parses every "X", "Y", "Z" triple of the joint-position file when it exists; the values are
  // not kept.
  void ReadXml();

  // The two files' paths ("" when the name part is not a plain file name).
  std::string LengthFilePath() const;
  std::string JointFilePath() const;

  // The fit itself, from the joints' world positions P (25) and the ten lengths in metres:
  // measured vectors M (11, keys 0..10) and fitted local joint offsets H (25).
  struct Fit {
    std::array<glm::vec3, 11> M{};
    std::array<glm::vec3, 25> H{};
  };
  Fit Caculate(const std::array<glm::vec3, 25>& P, const std::array<float, 10>& L) const;

 private:
  static inline std::optional<std::string> path_;  // unset: the platform default
};

}  // namespace KOVA
