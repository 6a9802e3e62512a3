/*
 * Refits a 25-joint hand model to the lengths measured for one wearer. On enable, ReadLengthXML
 * builds the file path from Id, reads ten lengths, copies the current joint positions and gives
 * both to Caculate, which keeps the model's directions but replaces its lengths. The result goes
 * to the marker transforms first and then to the joints as local positions. The file and the joint
 * nodes are checked before the first write, so a missing file or an incomplete model leaves the
 * hand as it was.
 */
#include "glove_sdk/skeleton/kova_bone_caculate.h"

#include <filesystem>
#include <glm/geometric.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "skeleton/bone_length_file.h"

namespace KOVA {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A name part that stays inside the folder: no separators, not "." or "..".
bool IsPlainName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != ".." &&
         name.find('\0') == std::string::npos;
}

// Points closer together than 1e-5 give no usable direction. Returning zero avoids a division that
// could put NaN into the joints; the fit then gives that span zero length.
glm::vec3 UnitOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

struct FingerLayout {
  int baseKey, segmentKey;        // keys of M
  int a, b;                       // first and tip model joint
  int baseLength, segmentLength;  // indices of L
  int firstJoint;                 // j: first key of H for this finger
};

// The index row reads: M[3] is the direction from P[6] - P[0] scaled by L[2], M[2] the direction
// from P[9] - P[6] scaled by L[3], and the results start at H[5]. With firstJoint five apart, a
// finger has room for three split ratios, at j + 2 to j + 4.
constexpr FingerLayout kFingers[] = {
    {1, 0, 2, 4, 0, 1, 1},     // thumb
    {3, 2, 6, 9, 2, 3, 5},     // index
    {5, 4, 11, 14, 4, 5, 10},  // middle
    {7, 6, 16, 19, 6, 7, 15},  // ring
    {9, 8, 21, 24, 8, 9, 20},  // little
};

void MoveMarker(const Kova_Bone_Caculate::TransformRefs& markers, size_t index,
                const glm::vec3& position) {
  if (index < markers.size()) {
    if (engine::Transform* t = markers[index].get()) t->SetPosition(position);
  }
}

}  // namespace

// A folder given to SetPath wins over the platform default until ResetPathForTests clears it.
std::string Kova_Bone_Caculate::m_Path() {
  if (path_) return *path_;
#ifdef _WIN32
  return "C:\\ProgramData\\Brennix\\kova_sdk\\glovebonefile";
#else
  return engine::Application::userAppDataPath() + "/Brennix/kova_sdk/glovebonefile";
#endif
}

void Kova_Bone_Caculate::SetPath(std::string folder) {
  path_ = std::move(folder);
}
void Kova_Bone_Caculate::ResetPathForTests() {
  path_.reset();
}

// An empty result means the name was refused. An empty Id still counts as plain and gives
// meanture_.xml, whereas JointFilePath turns an empty filename into an empty path.
std::string Kova_Bone_Caculate::LengthFilePath() const {
  if (!IsPlainName(Id)) return "";
  return m_Path() + kSeparator + "meanture_" + Id + ".xml";
}

std::string Kova_Bone_Caculate::JointFilePath() const {
  if (filename.empty() || !IsPlainName(filename)) return "";
  return m_Path() + kSeparator + filename + ".xml";
}

void Kova_Bone_Caculate::OnEnable() {
  ReadLengthXML();
}

Kova_Bone_Caculate::Fit Kova_Bone_Caculate::Caculate(const std::array<glm::vec3, 25>& P,
                                                     const std::array<float, 10>& L) const {
  const float inHand[] = {ratio_thumb_inhand, ratio_index_inhand, ratio_middle_inhand,
                          ratio_ring_inhand, ratio_pinky_inhand};
  const std::vector<float> splits[] = {
      {ratio_thumbs.begin(), ratio_thumbs.end()},   {ratio_indexs.begin(), ratio_indexs.end()},
      {ratio_middles.begin(), ratio_middles.end()}, {ratio_rings.begin(), ratio_rings.end()},
      {ratio_pinkys.begin(), ratio_pinkys.end()},
  };
  Fit fit;
  fit.M[10] = glm::vec3(0.0f);
  for (const FingerLayout& f : kFingers) {
    fit.M[f.baseKey] = UnitOrZero(P[f.a] - P[0]) * L[f.baseLength];
    fit.M[f.segmentKey] = UnitOrZero(P[f.b] - P[f.a]) * L[f.segmentLength];
  }
  // M[10] is the origin, so joint 0 gets a zero local position when the fit is written back.
  fit.H[0] = fit.M[10];
  for (size_t n = 0; n < std::size(kFingers); ++n) {
    const FingerLayout& f = kFingers[n];
    const glm::vec3 base = fit.M[f.baseKey];
    const glm::vec3 segment = fit.M[f.segmentKey];
    const glm::vec3 u = UnitOrZero(segment);
    const float t = glm::dot(base, u);
    const int j = f.firstJoint;
    // Splits the base vector in two so that its second part runs along the finger. With base
    // (0.02, 0, 0.08), u (0, 0, 1) and an in-hand ratio of 0.25, t is 0.08, H[j] is (0.02, 0,
    // 0.02) and H[j + 1] is (0, 0, 0.06); together they give base again.
    fit.H[j] = base - (1.0f - inHand[n]) * t * u;
    fit.H[j + 1] = base - fit.H[j];
    // The tip lands at the measured length only if the finger's ratios add up to 1: 0.5, 0.3 and
    // 0.2 of 0.08 m give 0.04, 0.024 and 0.016.
    for (size_t s = 0; s < splits[n].size(); ++s) fit.H[j + 2 + s] = segment * splits[n][s];
  }
  return fit;
}

void Kova_Bone_Caculate::ReadLengthXML() {
  const std::string file = LengthFilePath();
  if (file.empty()) {
    engine::Log::Error("Kova_Bone_Caculate: wearer Id \"" + Id +
                       "\" is not a plain file name; no bone-length file read");
    return;
  }
  std::error_code ec;
  // A wearer without a file is a normal case and ends here without a message. The error_code
  // overload returns false instead of throwing when the lookup itself fails.
  if (!std::filesystem::exists(file, ec)) return;
  engine::Log::Info("ReadLengthXML");

  detail::BoneLengths L{};
  std::string error;
  if (!detail::ReadLeftBoneLengths(file, L, error)) {
    engine::Log::Error("Kova_Bone_Caculate: " + error + "; the hand model is left as it is");
    return;
  }
  // Every joint node must be there before anything moves, so a bad model changes nothing.
  size_t present = 0;
  for (size_t k = 0; k < mbones.size() && k < 25; ++k) present += mbones[k] ? 1 : 0;
  if (present < 25) {
    engine::Log::Error("Kova_Bone_Caculate: the hand model has " + std::to_string(present) +
                       " of the 25 joint nodes the fit needs; the hand model is left as it is");
    return;
  }
  std::array<glm::vec3, 25> P;
  // Only differences between these positions enter the fit, so where the hand stands in the scene
  // does not affect it.
  for (size_t k = 0; k < 25; ++k) P[k] = mbones[k]->position();

  const Fit fit = Caculate(P, L);

  MoveMarker(testpoints, 10, fit.M[10]);
  for (const FingerLayout& f : kFingers) {
    MoveMarker(testpoints, f.baseKey, fit.M[10] + fit.M[f.baseKey]);
    // A segment vector starts where its base vector ends, so its marker needs both added to the
    // origin.
    MoveMarker(testpoints, f.segmentKey, fit.M[10] + fit.M[f.baseKey] + fit.M[f.segmentKey]);
  }
  engine::Log::Info("CaculateHandPosition");

  // Marker k sits at marker k - 1 plus H[k]; a finger's first joint starts again at marker 0.
  std::array<glm::vec3, 25> marker;
  marker[0] = fit.H[0];
  for (size_t k = 1; k < 25; ++k) {
    bool first = false;
    // Joints 1, 5, 10, 15 and 20 start a finger: marker 5 builds on marker 0, not on marker 4,
    // which is the thumb's tip.
    for (const FingerLayout& f : kFingers) first = first || static_cast<int>(k) == f.firstJoint;
    marker[k] = (first ? marker[0] : marker[k - 1]) + fit.H[k];
  }
  for (size_t k = 0; k < 25; ++k) MoveMarker(handpoints, k, marker[k]);

  for (size_t k = 0; k < 25; ++k) mbones[k]->SetLocalPosition(fit.H[k]);
}

void Kova_Bone_Caculate::ReadXml() {
  const std::string file = JointFilePath();
  if (file.empty()) {
    if (!filename.empty()) {
      engine::Log::Error("Kova_Bone_Caculate: joint file name \"" + filename +
                         "\" is not a plain file name; nothing read");
    }
    return;
  }
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::vector<detail::JointPosition> positions;
  std::string error;
  if (!detail::ReadJointPositions(file, positions, error)) {
    engine::Log::Error("Kova_Bone_Caculate: " + error);
  }
}

}  // namespace KOVA
