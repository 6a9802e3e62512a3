#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/log.h"
#include "glove_scene.h"
#include "glove_sdk/files/kova_read_hand_thickness.h"
#include "kova_sim_control.h"
#include "scratch_folder.h"

namespace {

using KOVA::Kova_Read_Hand_Thickness;

class HandThickness : public hands_test::GloveScene {
 protected:
  void SetUp() override {
    GloveScene::SetUp();
    engine::Log::SetEchoToStderr(false);
    // Comes after the base setup, so the path is worked out again from this test's own scratch
    // folder.
    Kova_Read_Hand_Thickness::ResetReaderPathForTests();
  }
  void TearDown() override {
    Kova_Read_Hand_Thickness::ResetReaderPathForTests();
    engine::Log::ResetForTests();
    GloveScene::TearDown();
  }
  void WriteThickness(const std::string& text) {
    kova_test::WriteBytes(scratch.path() / "persistent" / "Thickness.txt", text);
  }
  Kova_Read_Hand_Thickness& AddReader() {
    return world->CreateObject("Thickness").AddComponent<Kova_Read_Hand_Thickness>();
  }
  float SentThickness() {
    KovaSimSettings settings{};
    kovaSim_GetSettings(&settings);
    return settings.handThickness;
  }
};

TEST_F(HandThickness, ReadValueReachesTheLibraryOnceConnected) {
  const std::string url = "file://" + scratch.str() + "/persistent/Thickness.txt";
  EXPECT_EQ(Kova_Read_Hand_Thickness::ReaderPath(), url);
  WriteThickness(" 0.25\n");

  engine::LogCapture log;
  Kova_Read_Hand_Thickness& reader = AddReader();
  for (int i = 0; i < 5; ++i) world->Frame();
  EXPECT_TRUE(reader.isRead);
  EXPECT_FLOAT_EQ(reader.Thickness, 0.25f);
  // The raw text is logged before it is parsed; the space and line break around the number do not
  // stop it from being read.
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"doLoadByWWW == url ==================   " + url,
                                                   " 0.25\n", "file complete = 0.25"}));
  EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 0u) << "no session yet";

  Connect();
  world->Frame();
  EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 1u);
  EXPECT_FLOAT_EQ(SentThickness(), 0.25f);
  // The flag also means "still to be sent", and clearing it keeps later frames from sending the
  // value again.
  EXPECT_FALSE(reader.isRead);
  for (int i = 0; i < 20; ++i) world->Frame();
  EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 1u) << "sent once per read";

  // Reading again sends the new value once more.
  WriteThickness("0.3");
  reader.LoadByWWW();
  for (int i = 0; i < 5; ++i) world->Frame();
  EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 2u);
  EXPECT_FLOAT_EQ(SentThickness(), 0.3f);

  // A number too small for a float is still a number: it reads as zero.
  WriteThickness("1e-50");
  reader.LoadByWWW();
  for (int i = 0; i < 5; ++i) world->Frame();
  EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 3u);
  EXPECT_EQ(SentThickness(), 0.0f);
}

struct BadCase {
  const char* name;
  const char* content;  // nullptr: no file
  const char* logLine;
  // The value the reader holds afterwards: failed parsing leaves 0, while a missing file leaves
  // the 0.2 it started with.
  float thickness;
};

TEST_F(HandThickness, UnreadableOrMissingFileSendsNothing) {
  // Connected from the start, so a value wrongly marked as read would be sent and counted.
  Connect();
  const BadCase cases[] = {
      {"text", "thick", "float.TryParse  err ", 0.0f},
      {"not finite", "NaN", "float.TryParse  err ", 0.0f},
      {"two numbers", "0.2 0.3", "float.TryParse  err ", 0.0f},
      {"missing file", nullptr, "file err", 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous row's file; otherwise the missing-file case would read old text.
    std::filesystem::remove(scratch.path() / "persistent" / "Thickness.txt");
    if (c.content != nullptr) WriteThickness(c.content);
    engine::LogCapture log;
    Kova_Read_Hand_Thickness& reader = AddReader();
    for (int i = 0; i < 10; ++i) world->Frame();
    const auto texts = log.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.logLine), texts.end());
    EXPECT_FALSE(reader.isRead);
    EXPECT_FLOAT_EQ(reader.Thickness, c.thickness);
    world->Destroy(reader.gameObject());
    world->Frame();
  }
  EXPECT_EQ(kovaSim_CallCount("setHandThickness"), 0u);
}

// Data folders whose names mean something in a URL, or that are given relative to the working
// folder, still read their own file.
TEST_F(HandThickness, AFolderWithAPercentSignOrARelativeFolderReadsItsOwnFile) {
  struct WorkIn {
    std::filesystem::path was = std::filesystem::current_path();
    explicit WorkIn(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~WorkIn() { std::filesystem::current_path(was); }
  } workIn(scratch.path());
  struct Case {
    std::string folder;        // the data folder as set
    std::filesystem::path at;  // where its file is
  };
  const Case cases[] = {
      {scratch.str() + "/pct%41dir", scratch.path() / "pct%41dir"},
      {"relative dir", scratch.path() / "relative dir"},
  };
  // A decoy where an unescaped "%41" would lead.
  kova_test::WriteBytes(scratch.path() / "pctAdir" / "Thickness.txt", "0.9");
  float expected = 0.1f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    kova_test::WriteBytes(c.at / "Thickness.txt", std::to_string(expected));
    engine::Application::SetPersistentDataPath(c.folder);
    Kova_Read_Hand_Thickness& reader = AddReader();
    for (int i = 0; i < 5; ++i) world->Frame();
    EXPECT_TRUE(reader.isRead);
    EXPECT_FLOAT_EQ(reader.Thickness, expected);
    world->Destroy(reader.gameObject());
    world->Frame();
    expected += 0.1f;
  }
}

}  // namespace
