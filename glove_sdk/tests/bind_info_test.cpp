/*
 * Tests how glove binding records are saved to an XML file and how lookups by hand answer. The
 * file tests compare saved bytes with stored expected files, then check that a save replaces the
 * file as a whole, cleans up temporary files and leaves the old file intact when it fails. The
 * records live in static state, so each test resets them before it starts, and the file tests also
 * point the application's data path at a scratch folder.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <functional>
#include <pugixml.hpp>
#include <stdexcept>

#include "../src/calibration/device_info.h"
#include "engine/application.h"
#include "glove_sdk/calibration/kova_bind_info_manager.h"
#include "scratch_folder.h"

namespace {

using KOVA::Hand;
using KOVA::KOVA_BindInfoManager;
using KOVA::OPTDeviceType;
namespace fs = std::filesystem;

// Gives each test its own scratch folder as the persistent data path. That path is process-wide,
// so the former value is kept and put back for the tests that run later.
class BindInfoFile : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPersistent_ = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(scratch_.str());
    KOVA_BindInfoManager::ResetForTests();
  }
  void TearDown() override {
    KOVA_BindInfoManager::ResetForTests();
    engine::Application::SetPersistentDataPath(savedPersistent_);
  }
  fs::path File() const { return scratch_.path() / "KOVA" / "OpticalDeviceBindInfo.xml"; }
  // Names of everything in the binding folder: a save must leave no temporary file behind.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch_.path() / "KOVA"))
      names.push_back(e.path().filename().string());
    return names;
  }

  kova_test::ScratchFolder scratch_;
  std::string savedPersistent_;
};

// One record shape: setup edits a freshly reset record, and expectedFile names the test data its
// saved file must match byte for byte.
struct FileCase {
  const char* name;
  std::function<void(KOVA::KOVA_BindInfo&)> setup;
  const char* expectedFile;
};

TEST_F(BindInfoFile, WritesExactBytesForEachRecordShape) {
  // A serial that was never set and one set to an empty string are separate cases, because the two
  // are different values to the record.
  const FileCase cases[] = {
      {"default record", [](KOVA::KOVA_BindInfo&) {}, "bind_info_default.xml"},
      {"empty left serial", [](KOVA::KOVA_BindInfo& b) { b.SetObjectSN(Hand::LEFT, ""); },
       "bind_info_empty_serial.xml"},
      {"set serials and device types",
       [](KOVA::KOVA_BindInfo& b) {
         b.SetObjectSN(Hand::LEFT, "Pico Neo3 Controller left");
         b.SetDeviceType(Hand::LEFT, OPTDeviceType::Pico_Neo3_Controller);
         b.SetObjectSN(Hand::RIGHT, "LHR-0A1B & <spare>");
         b.SetDeviceType(Hand::RIGHT, OPTDeviceType::HTC_VIVE_Tracker);
       },
       "bind_info_serials.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KOVA_BindInfoManager::ResetForTests();
    c.setup(KOVA_BindInfoManager::BindInfo);
    const KOVA::KOVA_BindInfo before = KOVA_BindInfoManager::BindInfo;
    KOVA_BindInfoManager::SaveItems();
    EXPECT_EQ(kova_test::ReadBytes(File()),
              kova_test::ReadBytes(kova_test::TestData(c.expectedFile)));
    EXPECT_EQ(KOVA_BindInfoManager::BindInfo, before) << "saving must not change the record";
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"OpticalDeviceBindInfo.xml"});
  }
}

TEST_F(BindInfoFile, WrittenFileReadsBackWithAnXmlParser) {
  auto& info = KOVA_BindInfoManager::BindInfo;
  // Markup characters, a line break and a two-byte UTF-8 letter in one serial. An XML parser turns
  // a raw carriage return plus newline into a single newline, so the text comes back equal only if
  // the file holds the carriage return as a character reference.
  info.SetObjectSN(Hand::RIGHT, "LHR-0A1B & <spare>\r\n\xC3\xA9");
  info.SetDeviceType(Hand::RIGHT, OPTDeviceType::HTC_VIVE_Controller);
  KOVA_BindInfoManager::SaveItems();

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(File().c_str(), pugi::parse_default, pugi::encoding_utf8));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "KOVA_BindInfo");
  EXPECT_EQ(root.first_attribute(), pugi::xml_attribute()) << "no namespace declarations";
  // The left serial was never set, so its element must be left out altogether and not written
  // empty.
  EXPECT_FALSE(root.child("Left").child("SerialNumber"));
  EXPECT_STREQ(root.child("Right").child_value("SerialNumber"), "LHR-0A1B & <spare>\r\n\xC3\xA9");
  EXPECT_STREQ(root.child("Right").child_value("DeviceType"), "HTC_VIVE_Controller");
}

TEST_F(BindInfoFile, SavingTwiceReplacesTheFile) {
  KOVA_BindInfoManager::BindInfo.SetObjectSN(Hand::LEFT, "Pico Neo3 Controller left");
  KOVA_BindInfoManager::SaveItems();
  // The second save has no serial, so text remaining from the first would show in the byte
  // comparison.
  KOVA_BindInfoManager::ResetForTests();
  KOVA_BindInfoManager::SaveItems();
  EXPECT_EQ(kova_test::ReadBytes(File()),
            kova_test::ReadBytes(kova_test::TestData("bind_info_default.xml")));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"OpticalDeviceBindInfo.xml"});
}

// Saves killed half-way leave their temporary files; the next save removes exactly those.
TEST_F(BindInfoFile, SaveRemovesTemporariesThatEarlierSavesLeftBehind) {
  KOVA_BindInfoManager::SaveItems();
  // A real interrupted save: a child process is killed by the file size limit half-way
  // through writing its temporary file.
  KOVA_BindInfoManager::BindInfo.SetObjectSN(Hand::RIGHT, std::string(300, 'x'));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The record now needs more than 100 bytes, since the serial alone has 300, so the write is
    // sure to hit the limit. It is set in the child only, which leaves the test process unlimited.
    rlimit small{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The default action of SIGXFSZ ends the process at once, so no cleanup code can remove the
    // temporary file.
    std::signal(SIGXFSZ, SIG_DFL);
    KOVA_BindInfoManager::SaveItems();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Reaching _exit(0) would be a normal exit and fail here, so passing proves the save really was
  // cut off.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  ASSERT_EQ(FolderEntries().size(), 2u);  // the file and the killed save's temporary
  KOVA_BindInfoManager::ResetForTests();

  struct Entry {
    const char* name;
    bool kept;
  };
  // The names to be removed are the file's name with a leading dot, then a dot and six letters or
  // digits; each kept name breaks one part of that pattern.
  const Entry entries[] = {
      {".OpticalDeviceBindInfo.xml.a1B2c3", false},
      {".OpticalDeviceBindInfo.xml.ZZZZZZ", false},
      {".OpticalDeviceBindInfo.xml.bak", true},      // not one of ours
      {".OpticalDeviceBindInfo.xml.a1B2c3d", true},  // suffix too long
      {".OpticalDeviceBindInfo.xml.a1-2c3", true},   // not mkstemp's alphabet
      {"OpticalDeviceBindInfo.xml.a1B2c3", true},    // not hidden
      {".Other.xml.a1B2c3", true},                   // another file's temporary
  };
  for (const Entry& e : entries) kova_test::WriteBytes(File().parent_path() / e.name, "partial");
  fs::create_directory(File().parent_path() / ".OpticalDeviceBindInfo.xml.Dir123");

  KOVA_BindInfoManager::SaveItems();
  // The folder has a matching name, as Dir123 is six letters and digits, but only files may be
  // removed.
  std::vector<std::string> expected = {"OpticalDeviceBindInfo.xml",
                                       ".OpticalDeviceBindInfo.xml.Dir123"};
  for (const Entry& e : entries)
    if (e.kept) expected.push_back(e.name);
  std::vector<std::string> names = FolderEntries();
  // A directory is listed in no fixed order, so both lists are sorted before they are compared.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(kova_test::ReadBytes(File()),
            kova_test::ReadBytes(kova_test::TestData("bind_info_default.xml")));
}

TEST_F(BindInfoFile, CreatesMissingFoldersWithParents) {
  // Neither folder exists yet, so the save has to create two parents as well as the KOVA folder.
  const fs::path deep = scratch_.path() / "not" / "yet";
  engine::Application::SetPersistentDataPath(deep.string());
  KOVA_BindInfoManager::SaveItems();
  EXPECT_EQ(kova_test::ReadBytes(deep / "KOVA" / "OpticalDeviceBindInfo.xml"),
            kova_test::ReadBytes(kova_test::TestData("bind_info_default.xml")));
}

TEST_F(BindInfoFile, FailedSaveKeepsThePreviousFileWhole) {
  // The file of this save is the reference that each failure below must leave byte for byte the
  // same.
  KOVA_BindInfoManager::BindInfo.SetObjectSN(Hand::LEFT, "kept");
  KOVA_BindInfoManager::SaveItems();
  const std::string previous = kova_test::ReadBytes(File());

  // A record the file cannot express: reported with the offending field, nothing written.
  KOVA_BindInfoManager::BindInfo.Right.DeviceType = static_cast<OPTDeviceType>(7);
  try {
    KOVA_BindInfoManager::SaveItems();
    FAIL() << "an undefined DeviceType must not be saved";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("DeviceType 7 of Right"), std::string::npos) << e.what();
  }
  // Put back first, or the bad type would throw again and hide the serial checks.
  KOVA_BindInfoManager::BindInfo.Right.DeviceType = OPTDeviceType::Unknown;
  // XML 1.0 has no way to hold the control character 1, not even as a character reference.
  KOVA_BindInfoManager::BindInfo.SetObjectSN(Hand::RIGHT, std::string("bad\x01", 4));
  EXPECT_THROW(KOVA_BindInfoManager::SaveItems(), std::invalid_argument);
  // C3 starts a two-byte UTF-8 sequence; without its second byte the text is not valid UTF-8.
  KOVA_BindInfoManager::BindInfo.SetObjectSN(Hand::RIGHT, std::string("\xC3", 1));
  EXPECT_THROW(KOVA_BindInfoManager::SaveItems(), std::invalid_argument);
  EXPECT_EQ(kova_test::ReadBytes(File()), previous);

  // The disk refuses the new content half-way (files limited to 100 bytes): the old file stays
  // whole and no partial file is left.
  KOVA_BindInfoManager::BindInfo.SetObjectSN(Hand::RIGHT, std::string(300, 'x'));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With the signal ignored, a write past the limit fails with an error instead of ending the test
  // process.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays, as an unprivileged process could not
  // raise it again afterwards.
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(KOVA_BindInfoManager::SaveItems(), fs::filesystem_error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(kova_test::ReadBytes(File()), previous);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"OpticalDeviceBindInfo.xml"});
}

TEST_F(BindInfoFile, ReplaceFailureRemovesTheTemporaryFile) {
  // A folder where the file should be: the new content is written, but cannot be renamed over.
  fs::create_directories(File());
  EXPECT_THROW(KOVA_BindInfoManager::SaveItems(), fs::filesystem_error);
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"OpticalDeviceBindInfo.xml"});

  // A plain file where the folder should be: reported, and the file is left alone.
  const fs::path other = scratch_.path() / "other";
  kova_test::WriteBytes(other / "KOVA", "not a folder");
  engine::Application::SetPersistentDataPath(other.string());
  EXPECT_THROW(KOVA_BindInfoManager::SaveItems(), fs::filesystem_error);
  EXPECT_EQ(kova_test::ReadBytes(other / "KOVA"), "not a folder");
}

TEST_F(BindInfoFile, LoadReadsNothingAndLeavesFileAndRecord) {
  kova_test::WriteBytes(File(), "<KOVA_BindInfo><Left><SerialNumber>x");  // damaged
  KOVA_BindInfoManager::BindInfo.SetObjectSN(Hand::LEFT, "memory");
  const KOVA::KOVA_BindInfo before = KOVA_BindInfoManager::BindInfo;
  // Both values of the argument give false, and neither the damaged file nor the record in memory
  // may change.
  EXPECT_FALSE(KOVA_BindInfoManager::LoadItems(true));
  EXPECT_FALSE(KOVA_BindInfoManager::LoadItems(false));
  EXPECT_EQ(KOVA_BindInfoManager::BindInfo, before);
  EXPECT_EQ(kova_test::ReadBytes(File()), "<KOVA_BindInfo><Left><SerialNumber>x");
}

TEST(BindInfo, AccessorsAcceptOnlyLeftAndRightAndAnswerRightOtherwise) {
  KOVA_BindInfoManager::ResetForTests();
  const Hand other = static_cast<Hand>(7);
  EXPECT_FALSE(KOVA_BindInfoManager::IsGloveBinded(Hand::LEFT));
  EXPECT_FALSE(KOVA_BindInfoManager::IsGloveBinded(Hand::RIGHT));
  KOVA_BindInfoManager::SetRightID(3);
  // The unknown hand answers for the right one, whose id was just set; the left stays unbound.
  EXPECT_TRUE(KOVA_BindInfoManager::IsGloveBinded(other));
  EXPECT_FALSE(KOVA_BindInfoManager::IsGloveBinded(Hand::LEFT));

  auto& info = KOVA_BindInfoManager::BindInfo;
  // No serial matches no serial, but an empty string is a value and does not match it.
  EXPECT_TRUE(KOVA_BindInfoManager::CheckDeviceBinded(Hand::LEFT, std::nullopt));
  EXPECT_FALSE(KOVA_BindInfoManager::CheckDeviceBinded(Hand::LEFT, ""));
  // Here the unknown hand gets false, although the right hand has no serial either.
  EXPECT_FALSE(KOVA_BindInfoManager::CheckDeviceBinded(other, std::nullopt));
  info.SetObjectSN(other, "x");
  EXPECT_EQ(info, KOVA::KOVA_BindInfo{}) << "an unknown hand changes nothing";
  info.SetObjectSN(Hand::RIGHT, "R1");
  info.SetDeviceType(Hand::RIGHT, OPTDeviceType::HTC_VIVE_Controller);
  EXPECT_EQ(info.GetObjectSN(other), "R1");
  EXPECT_EQ(info.GetDeviceType(other), OPTDeviceType::HTC_VIVE_Controller);
  EXPECT_TRUE(KOVA_BindInfoManager::CheckDeviceBinded(Hand::RIGHT, "R1"));
  EXPECT_FALSE(KOVA_BindInfoManager::CheckDeviceBinded(Hand::RIGHT, "r1")) << "ordinal equality";
  EXPECT_FALSE(KOVA_BindInfoManager::CheckDeviceBinded(Hand::RIGHT, std::nullopt));
  EXPECT_EQ(KOVA_BindInfoManager::DefaultPath(), engine::Application::userAppDataPath() + "/KOVA");
  KOVA_BindInfoManager::ResetForTests();
}

TEST(BindInfo, DeviceInfoFollowsTheSameHandRules) {
  KOVA::DeviceInfo::ResetForTests();
  KOVA::DeviceInfo info;
  const Hand other = static_cast<Hand>(-2);
  EXPECT_EQ(info.GetDeviceType(Hand::LEFT), OPTDeviceType::HTC_VIVE_Tracker);
  KOVA::DeviceInfo::SetObjectSN(other, "ignored");
  info.SetDeviceType(other, OPTDeviceType::Unknown);
  // Both writes above went to an unknown hand and must have reached neither glove; reads of an
  // unknown hand further down still answer for the right.
  EXPECT_FALSE(KOVA::DeviceInfo::GetObjectSN(Hand::LEFT).has_value());
  EXPECT_FALSE(KOVA::DeviceInfo::GetObjectSN(Hand::RIGHT).has_value());
  KOVA::DeviceInfo::SetObjectSN(Hand::RIGHT, "R");
  info.SetDeviceType(Hand::RIGHT, OPTDeviceType::Pico_Neo3_Controller);
  EXPECT_EQ(KOVA::DeviceInfo::GetObjectSN(other), "R");
  EXPECT_EQ(info.GetDeviceType(other), OPTDeviceType::Pico_Neo3_Controller);
  EXPECT_EQ(info.GetDeviceType(Hand::LEFT), OPTDeviceType::HTC_VIVE_Tracker);
  KOVA::DeviceInfo::ResetForTests();
}

}  // namespace
