/*
 * Tests the fit of a hand model to measured bone lengths read from an XML file. Ten left-glove
 * lengths in centimetres, a base and a finger length for each of five fingers, become vectors
 * along the model's own directions, which then place the finger joints and two sets of markers.
 * The tests recompute these positions on their own, then feed damaged files and models, which must
 * log one error and move nothing. Activating the fixture's object, or calling ReadLengthXML(),
 * starts the fit, so the file and model must be ready before that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"
#include "glove_sdk/skeleton/hand_rig_builder.h"
#include "glove_sdk/skeleton/kova_bone_caculate.h"
#include "scratch_folder.h"

namespace {

using KOVA::Kova_Bone_Caculate;

// Ten left-glove lengths (cm) in file order, and a right glove that must be ignored.
std::string LengthFile(const std::vector<std::string>& leftLengths,
                       const std::string& root = "LeapMotionGlove") {
  std::string xml = "<?xml version=\"1.0\"?>\n<" + root + ">\n";
  xml += "  <Glove GloveSide=\"GM_RightGlove\">";
  // Placed before the left glove and all 3 cm, so a reader that took the first ten lengths would
  // give visibly wrong results.
  for (int i = 0; i < 10; ++i) xml += "<Bone length=\"3\"/>";
  xml += "</Glove>\n  <Glove GloveSide=\"GM_LeftGlove\">\n";
  for (const std::string& l : leftLengths) xml += "    <Bone " + l + "/>\n";
  xml += "  </Glove>\n</" + root + ">\n";
  return xml;
}

std::vector<std::string> Lengths(std::vector<const char*> values) {
  std::vector<std::string> out;
  for (const char* v : values) out.push_back(std::string("length=\"") + v + "\"");
  return out;
}

// In pairs from thumb to little finger, base then finger: thumb 4.5 and 7, index 10 and 8, and so
// on.
const std::vector<std::string> kGoodLengths =
    Lengths({"4.5", "7", "10", "8", "3.5", "8", "3.5", "7.5", "3", "6"});

// Builds a left hand rig and an inactive fit component wired to it. Members are public because the
// damaged-input cases change the fixture through a reference from their own functions.
class BoneLengthFit : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    Kova_Bone_Caculate::SetPath(scratch_.str());
    rig_ = KOVA::BuildHandRig(world_, KOVA::Hand::LEFT);
    // Built inactive, so enabling it (which reads the file) happens when the test says.
    holder_ = &world_.CreateObject("BoneFit");
    holder_->SetActive(false);
    fit_ = &holder_->AddComponent<Kova_Bone_Caculate>();
    fit_->Id = "anna";
    for (const auto& joint : rig_.FitJoints()) fit_->mbones.push_back(joint);
    // Markers 0 to 9 take the measured vectors, two for each finger, and marker 10 is their
    // origin.
    for (int i = 0; i < 11; ++i)
      fit_->testpoints.push_back(world_.CreateObject("test" + std::to_string(i)).transform());
    for (int i = 0; i < 25; ++i)
      fit_->handpoints.push_back(world_.CreateObject("hand" + std::to_string(i)).transform());
  }
  void TearDown() override {
    Kova_Bone_Caculate::ResetPathForTests();
    engine::Log::ResetForTests();
  }
  void WriteLengths(const std::string& xml) {
    kova_test::WriteBytes(scratch_.path() / "meanture_anna.xml", xml);
  }
  // Every position the fit may change: joints' local positions, markers' world positions.
  std::vector<glm::vec3> Snapshot() const {
    std::vector<glm::vec3> all;
    for (const auto& b : rig_.FitJoints()) all.push_back(b->localPosition());
    for (const auto& t : fit_->testpoints) all.push_back(t->position());
    for (const auto& t : fit_->handpoints) all.push_back(t->position());
    return all;
  }

  kova_test::ScratchFolder scratch_;
  engine::World world_;
  KOVA::HandRig rig_;
  engine::GameObject* holder_ = nullptr;
  Kova_Bone_Caculate* fit_ = nullptr;
};

TEST_F(BoneLengthFit, EnablingFitsTheModelToTheLeftGloveLengths) {
  WriteLengths(LengthFile(kGoodLengths));
  // The model's own index directions, before the fit moves anything.
  const auto P = rig_.FitJoints();
  // Joint 0 is the start of the base direction, joint 6 the index finger's first joint and joint 9
  // its tip.
  const glm::vec3 indexBaseDir = glm::normalize(P[6]->position() - P[0]->position());
  const glm::vec3 indexSegDir = glm::normalize(P[9]->position() - P[6]->position());

  engine::LogCapture log;
  holder_->SetActive(true);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"ReadLengthXML", "CaculateHandPosition"}));

  // Measured index vectors: 10 cm base and 8 cm finger along the model's own directions.
  const glm::vec3 origin = fit_->testpoints[10]->position();
  EXPECT_NEAR(glm::length(origin), 0.0f, 1e-6f);
  // Marker 3 holds the base from the origin and marker 2 lies one finger length beyond it, so the
  // finger vector is their difference.
  const glm::vec3 M3 = fit_->testpoints[3]->position() - origin;
  const glm::vec3 M2 = fit_->testpoints[2]->position() - fit_->testpoints[3]->position();
  EXPECT_NEAR(glm::length(M3), 0.1f, 1e-5f);
  EXPECT_NEAR(glm::length(M2), 0.08f, 1e-5f);
  EXPECT_NEAR(glm::dot(glm::normalize(M3), indexBaseDir), 1.0f, 1e-5f);

  // The index joints after the in-palm pair lie 0.0408, 0.02296 and 0.01624 apart, along the
  // finger; the in-palm pair adds up to the measured base vector.
  const float expected[] = {0.0408f, 0.02296f, 0.01624f};
  // Shares of the 8 cm finger: 0.08 times 0.51 is 0.0408, times 0.287 is 0.02296 and times 0.203
  // is 0.01624.
  for (int k = 7; k <= 9; ++k) {
    const glm::vec3 local = fit_->mbones[static_cast<size_t>(k)]->localPosition();
    EXPECT_NEAR(glm::length(local), expected[k - 7], 1e-5f) << "joint " << k;
    EXPECT_NEAR(glm::dot(glm::normalize(local), indexSegDir), 1.0f, 1e-5f) << "joint " << k;
  }
  const glm::vec3 inPalm = fit_->mbones[5]->localPosition() + fit_->mbones[6]->localPosition();
  EXPECT_NEAR(glm::length(inPalm - M3), 0.0f, 1e-5f);
  // The first in-palm joint keeps the index ratio 0.3822 of the base's share along the finger.
  const float t = glm::dot(M3, indexSegDir);
  // The second in-palm joint gets the other 0.6178 of that share; for a base share of 0.09 m that
  // is about 0.0556 m.
  EXPECT_NEAR(glm::dot(fit_->mbones[6]->localPosition(), indexSegDir), (1 - 0.3822f) * t, 1e-5f);
  EXPECT_EQ(fit_->mbones[0]->localPosition(), glm::vec3(0.0f));

  // Thumb: 4.5 cm base from the left glove (the right glove's 3 cm is ignored), 7 cm finger
  // split 0.593 / 0.407.
  EXPECT_NEAR(glm::length(fit_->testpoints[1]->position() - origin), 0.045f, 1e-5f);
  EXPECT_NEAR(glm::length(fit_->mbones[3]->localPosition()), 0.07f * 0.593f, 1e-5f);
  EXPECT_NEAR(glm::length(fit_->mbones[4]->localPosition()), 0.07f * 0.407f, 1e-5f);

  // Fitted markers chain from marker 0, each finger starting again at marker 0.
  glm::vec3 chain = fit_->handpoints[0]->position();
  for (int k = 5; k <= 9; ++k) chain += fit_->mbones[static_cast<size_t>(k)]->localPosition();
  EXPECT_NEAR(glm::length(fit_->handpoints[9]->position() - chain), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(fit_->handpoints[10]->position() - fit_->handpoints[0]->position() -
                          fit_->mbones[10]->localPosition()),
              0.0f, 1e-5f);
}

// Every finger against a computation of its own: distinct lengths for all ten entries, so a
// wrong joint index or two swapped lengths in any finger shows.
TEST_F(BoneLengthFit, EveryFingerIsFittedFromItsOwnJointsAndLengths) {
  WriteLengths(
      LengthFile(Lengths({"4.5", "7", "10", "8", "9.5", "8.6", "9.1", "7.5", "8.2", "6"})));
  // The expected input and model joints of one finger, written out here so that the test does not
  // rely on the tables of the code it checks.
  struct Finger {
    const char* name;
    int baseKey, segmentKey;  // measured-vector markers
    int a, b;                 // the model joints the directions come from
    float baseCm, fingerCm;   // the file's lengths for this finger
    float inHand;             // in-palm share
    std::vector<float> split;
    int first;  // first fitted joint
  };
  const Finger fingers[] = {
      {"thumb", 1, 0, 2, 4, 4.5f, 7.0f, 0.25f, {0.593f, 0.407f}, 1},
      {"index", 3, 2, 6, 9, 10.0f, 8.0f, 0.3822f, {0.51f, 0.287f, 0.203f}, 5},
      {"middle", 5, 4, 11, 14, 9.5f, 8.6f, 0.3953f, {0.505f, 0.298f, 0.197f}, 10},
      {"ring", 7, 6, 16, 19, 9.1f, 7.5f, 0.4208f, {0.491f, 0.304f, 0.205f}, 15},
      {"little", 9, 8, 21, 24, 8.2f, 6.0f, 0.4329f, {0.49f, 0.271f, 0.239f}, 20},
  };
  // Curl every joint a little, so that no finger's joints lie on one line and each joint
  // index matters.
  const auto joints = rig_.FitJoints();
  const glm::quat curl = glm::angleAxis(glm::radians(12.0f), glm::normalize(glm::vec3(1, 0, 0.4f)));
  for (size_t k = 1; k < joints.size(); ++k)
    joints[k]->SetLocalRotation(joints[k]->localRotation() * curl);
  std::vector<glm::vec3> P;  // the model's joints before the fit
  // Copied before activation, because the fit moves these same joints and the expected directions
  // come from the model as it was.
  for (const auto& joint : joints) P.push_back(joint->position());
  holder_->SetActive(true);

  const glm::vec3 origin = fit_->testpoints[10]->position();
  const glm::vec3 palm = fit_->handpoints[0]->position();
  for (const Finger& f : fingers) {
    SCOPED_TRACE(f.name);
    const auto sz = [](int k) { return static_cast<size_t>(k); };
    // Direction from the model, length from the file in metres: an index base of 10 cm gives a
    // vector 0.1 long.
    const glm::vec3 base = glm::normalize(P[sz(f.a)] - P[0]) * (f.baseCm / 100.0f);
    const glm::vec3 finger = glm::normalize(P[sz(f.b)] - P[sz(f.a)]) * (f.fingerCm / 100.0f);
    EXPECT_NEAR(glm::distance(fit_->testpoints[sz(f.baseKey)]->position(), origin + base), 0.0f,
                1e-5f);
    EXPECT_NEAR(
        glm::distance(fit_->testpoints[sz(f.segmentKey)]->position(), origin + base + finger), 0.0f,
        1e-5f);

    // Expected local offsets of the finger's joints: the in-palm pair, then the split finger.
    const glm::vec3 u = glm::normalize(finger);
    std::vector<glm::vec3> H;
    // The first in-palm joint takes the base minus a part of its projection on the finger
    // direction. For a projection of 0.08 m and an in-palm share of 0.25, 0.06 m is taken off.
    H.push_back(base - (1.0f - f.inHand) * glm::dot(base, u) * u);
    // The rest, which points along the finger, so that the pair adds up to the base.
    H.push_back(base - H[0]);
    for (const float share : f.split) H.push_back(finger * share);
    glm::vec3 marker = palm;
    // The thumb has two shares and so four joints, the others five: 4 + 4 * 5 covers joints 1 to
    // 24.
    for (size_t n = 0; n < H.size(); ++n) {
      const size_t k = sz(f.first) + n;
      SCOPED_TRACE(k);
      EXPECT_NEAR(glm::distance(fit_->mbones[k]->localPosition(), H[n]), 0.0f, 1e-5f);
      marker += H[n];
      EXPECT_NEAR(glm::distance(fit_->handpoints[k]->position(), marker), 0.0f, 1e-5f);
    }
  }
}

TEST_F(BoneLengthFit, ZeroLengthModelSegmentGivesZeroDirection) {
  WriteLengths(LengthFile(kGoodLengths));
  // Index tip on top of its first joint: the finger direction is the zero vector.
  for (auto b : {KOVA::Bones::HandIndex2, KOVA::Bones::HandIndex3})
    rig_.bone(b)->SetLocalPosition(glm::vec3(0.0f));
  // With the joints between also at zero, joint 9 falls on joint 6 and their difference has no
  // direction.
  rig_.tips[1]->SetLocalPosition(glm::vec3(0.0f));
  fit_->ReadLengthXML();
  const glm::vec3 M3 = fit_->testpoints[3]->position() - fit_->testpoints[10]->position();
  // A zero direction has no projection, so the first in-palm joint takes the whole base and the
  // other four get zero. Dividing by the zero length would give NaN, which fails both checks.
  EXPECT_NEAR(glm::length(fit_->mbones[5]->localPosition() - M3), 0.0f, 1e-6f);
  for (int k = 6; k <= 9; ++k)
    EXPECT_EQ(fit_->mbones[static_cast<size_t>(k)]->localPosition(), glm::vec3(0.0f)) << k;
}

// One way to damage the file or the model, and a part of the error text it must cause.
struct DamagedCase {
  const char* name;
  std::function<void(BoneLengthFit&, Kova_Bone_Caculate&)> setup;
  const char* errorPart;
};

TEST_F(BoneLengthFit, DamagedInputLogsAnErrorAndMovesNothing) {
  auto bad = kGoodLengths;
  bad[3] = "length=\"ten\"";
  auto nan = kGoodLengths;
  // Common conversions such as strtod accept NaN as a number, so it needs its own case: it would
  // spread into the positions computed from it.
  nan[0] = "length=\"NaN\"";
  auto missing = kGoodLengths;
  missing[4] = "size=\"3\"";
  const std::vector<std::string> nine(kGoodLengths.begin(), kGoodLengths.end() - 1);
  const DamagedCase cases[] = {
      {"length not a number", [&](auto& t, auto&) { t.WriteLengths(LengthFile(bad)); },
       "has length \"ten\", which is not a number"},
      {"NaN length", [&](auto& t, auto&) { t.WriteLengths(LengthFile(nan)); },
       "which is not a number"},
      {"missing attribute", [&](auto& t, auto&) { t.WriteLengths(LengthFile(missing)); },
       "has no \"length\" attribute"},
      {"wrong root", [&](auto& t, auto&) { t.WriteLengths(LengthFile(kGoodLengths, "Hand")); },
       "root element is <Hand>, expected <LeapMotionGlove>"},
      {"not XML", [&](auto& t, auto&) { t.WriteLengths("<LeapMotionGlove><Glove"); },
       "not a readable XML file"},
      {"nine lengths", [&](auto& t, auto&) { t.WriteLengths(LengthFile(nine)); },
       "9 GM_LeftGlove lengths found, 10 needed"},
      {"right glove only",
       [&](auto& t, auto&) {
         t.WriteLengths(
             "<LeapMotionGlove><G GloveSide=\"GM_RightGlove\"><B length=\"1\"/></G>"
             "</LeapMotionGlove>");
       },
       "0 GM_LeftGlove lengths found"},
      {"model with 24 joints",
       [&](auto& t, auto& fit) {
         t.WriteLengths(LengthFile(kGoodLengths));
         fit.mbones.pop_back();
       },
       "has 24 of the 25 joint nodes"},
      {"model with a destroyed joint",
       [&](auto& t, auto& fit) {
         t.WriteLengths(LengthFile(kGoodLengths));
         // The list still has 25 entries, so the count in the message must be of joints that exist
         // and not of the list's size.
         fit.mbones[12].reset();
       },
       "has 24 of the 25 joint nodes"},
      {"wearer id leaving the folder",
       [&](auto& t, auto& fit) {
         t.WriteLengths(LengthFile(kGoodLengths));
         // The id becomes part of a file name, so separators in it could point to another folder.
         fit.Id = "x/../../anna";
       },
       "is not a plain file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kova_Bone_Caculate& fit = *fit_;
    // A setup may change the joint list or the id, so both are put back after the case; the
    // lengths file is written anew by each setup.
    const auto savedBones = fit.mbones;
    const std::string savedId = fit.Id;
    c.setup(*this, fit);
    // Taken after setup, so only what the read itself moves can show.
    const auto before = Snapshot();
    engine::LogCapture log;
    fit.ReadLengthXML();
    const auto errors = log.texts(engine::LogLevel::kError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.errorPart), std::string::npos) << errors[0];
    EXPECT_EQ(Snapshot(), before);
    fit.mbones = savedBones;
    fit.Id = savedId;
  }
}

TEST_F(BoneLengthFit, MissingFileDoesNothing) {
  const auto before = Snapshot();
  engine::LogCapture log;
  holder_->SetActive(true);
  // A missing file is normal and not an error: even the ReadLengthXML line is not logged.
  EXPECT_TRUE(log.texts().empty());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(BoneLengthFit, JointPositionFileIsCheckedButNotKept) {
  fit_->filename = "joints";
  const auto before = Snapshot();
  engine::LogCapture log;
  fit_->ReadXml();  // missing: nothing
  kova_test::WriteBytes(scratch_.path() / "joints.xml",
                        "<LeapMotionGlove><G GloveSide=\"GM_LeftGlove\"><J X=\"1\" Y=\"2\" "
                        "Z=\"3\"/></G></LeapMotionGlove>");
  // A valid file is read without a word, and the last check shows that its numbers moved nothing.
  fit_->ReadXml();
  EXPECT_TRUE(log.texts().empty());
  kova_test::WriteBytes(scratch_.path() / "joints.xml",
                        "<LeapMotionGlove><G GloveSide=\"GM_LeftGlove\"><J X=\"1\" Y=\"a\" "
                        "Z=\"3\"/></G></LeapMotionGlove>");
  fit_->ReadXml();
  ASSERT_EQ(log.texts(engine::LogLevel::kError).size(), 1u);
  EXPECT_NE(log.texts()[0].find("no numeric \"Y\" attribute"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

TEST(BoneLengthFolder, DefaultsUnderTheUserAppDataFolder) {
  // Starts from the default in case another test left a path set, and resets again at the end
  // because the path is static.
  Kova_Bone_Caculate::ResetPathForTests();
  EXPECT_EQ(Kova_Bone_Caculate::m_Path(),
            engine::Application::userAppDataPath() + "/Brennix/kova_sdk/glovebonefile");
  Kova_Bone_Caculate::SetPath("/data/bones");
  EXPECT_EQ(Kova_Bone_Caculate::m_Path(), "/data/bones");
  Kova_Bone_Caculate::ResetPathForTests();
}

}  // namespace
