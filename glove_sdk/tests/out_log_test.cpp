/*
 * Checks how logged messages travel from the engine log to outLog.txt and the screen, and how
 * lines queued by other threads reach the log. The component starts listening in its first frame;
 * from then on messages wait in a static queue that a later frame appends to the file, while
 * errors also go into a separate list of screen lines. Because both lists are static and outlive
 * any one world, they are reset before and after each fixture test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"
#include "glove_sdk/files/out_log.h"
#include "glove_sdk/files/thread_log.h"
#include "scratch_folder.h"

namespace {

using KOVA::OutLog;
namespace fs = std::filesystem;

class OutLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Application::SetPersistentDataPath(scratch_.str());
    OutLog::ResetForTests();
    world_.SetFixedFrameTime(1.0f / 90.0f);
  }
  void TearDown() override {
    OutLog::ResetForTests();
    engine::Log::ResetForTests();
    engine::Application::ResetForTests();
  }
  // Adds the component and runs its first frame (it starts listening then).
  engine::GameObject& AddOutLog() {
    engine::GameObject& object = world_.CreateObject("OutLog");
    object.AddComponent<OutLog>();
    world_.Frame();
    return object;
  }
  std::string File() const { return kova_test::ReadBytes(scratch_.path() / "outLog.txt"); }

  // Declared before world_, so the folder outlives the world and its components when the fixture
  // is destroyed.
  kova_test::ScratchFolder scratch_;
  engine::World world_;
};

TEST_F(OutLogFile, CopiesEveryMessageInOrderIntoAFreshFile) {
  kova_test::WriteBytes(scratch_.path() / "outLog.txt", "from the last run\n");
  AddOutLog();
  EXPECT_FALSE(fs::exists(scratch_.path() / "outLog.txt")) << "the old file is deleted";

  // Two equal messages in a row must both be kept, not merged into one.
  engine::Log::Info("same");
  engine::Log::Info("same");
  engine::Log::Warning("two\nlines");
  engine::Log::Error("bad");
  world_.Frame();
  EXPECT_EQ(File(), "same\nsame\ntwo\nlines\nbad\n");
  // A successful write empties the queue, which is why the next frame adds nothing to the file.
  EXPECT_TRUE(OutLog::mWriteTxt().empty());
  world_.Frame();
  EXPECT_EQ(File(), "same\nsame\ntwo\nlines\nbad\n") << "written once";
}

TEST_F(OutLogFile, KeepsPendingLinesWhileTheFileCannotBeWritten) {
  AddOutLog();
  // A folder in the file's place: opening it for appending fails.
  fs::create_directories(scratch_.path() / "outLog.txt");
  engine::Log::Info("first");
  engine::Log::Info("second");
  world_.Frame();
  // A second failed attempt must neither drop nor duplicate the waiting lines.
  world_.Frame();
  EXPECT_EQ(OutLog::mWriteTxt(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(OutLog::WriteProblem(), (scratch_.path() / "outLog.txt").string() + ": Is a directory");

  // The folder is still empty, so a plain remove is enough; the next frame then writes the kept
  // lines ahead of the new one and clears the problem text.
  fs::remove(scratch_.path() / "outLog.txt");
  engine::Log::Info("third");
  world_.Frame();
  EXPECT_EQ(File(), "first\nsecond\nthird\n");
  EXPECT_TRUE(OutLog::mWriteTxt().empty());
  EXPECT_EQ(OutLog::WriteProblem(), "");
}

TEST_F(OutLogFile, WritesWhatWasLoggedSinceTheLastFrameWhenItGoes) {
  // In a folder not made yet: the first line makes it.
  engine::Application::SetPersistentDataPath((scratch_.path() / "new").string());
  {
    engine::World world;  // a run's world, gone at its end
    world.CreateObject("OutLog").AddComponent<OutLog>();
    world.Frame();
    // Logged after this world's only frame, so just the destruction of the world can still write
    // it.
    engine::Log::Info("last words");
  }
  EXPECT_EQ(kova_test::ReadBytes(scratch_.path() / "new" / "outLog.txt"), "last words\n");
}

TEST_F(OutLogFile, ErrorsGoOnScreenNewestTwentyOne) {
  AddOutLog();
  std::vector<std::string> expected;
  for (int i = 0; i < 25; ++i) {
    engine::Log::Error("error " + std::to_string(i));
    expected.push_back("error " + std::to_string(i));
    expected.push_back("");  // the stack text of a plain error is empty
  }
  engine::Log::Info("information stays off screen");
  // The limit counts lines, not errors: 25 errors give 50 entries, and the last 21 begin at entry
  // 29, the empty stack text of error 14. That is why texts[1] below is "error 15".
  expected.erase(expected.begin(), expected.end() - 21);
  EXPECT_EQ(OutLog::mLines(), expected);

  world_.Frame();
  const auto& texts = world_.debug().texts();
  ASSERT_EQ(texts.size(), 21u);
  EXPECT_EQ(texts.back().text, "");
  EXPECT_EQ(texts[1].text, "error 15");
  EXPECT_EQ(texts[1].color, engine::colors::kRed);

  OutLog::ResetForTests();
  OutLog::Log("joined", 3, 0.25);
  EXPECT_EQ(OutLog::mLines(), std::vector<std::string>{"joined, 3, 0.25"});
  // While the application isn't playing, Log adds nothing, so the joined line stays the only one.
  engine::Application::SetPlaying(false);
  OutLog::Log("not playing");
  EXPECT_EQ(OutLog::mLines().size(), 1u);
}

TEST_F(OutLogFile, MessagesFromOtherThreadsArriveInTheirOrder) {
  AddOutLog();
  auto writer = [](const char* name) {
    for (int i = 0; i < 100; ++i) engine::Log::Info(std::string(name) + std::to_string(i));
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  world_.Frame();
  std::vector<std::string> lines;
  std::string file = File(), line;
  for (char c : file) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  ASSERT_EQ(lines.size(), 200u);
  // The two threads may interleave in any way, so each writer's numbers are checked against its
  // own counter.
  int nextA = 0, nextB = 0;
  for (const std::string& l : lines) {
    if (l[0] == 'a') {
      EXPECT_EQ(l, "a" + std::to_string(nextA++));
    } else {
      EXPECT_EQ(l, "b" + std::to_string(nextB++));
    }
  }
}

TEST_F(OutLogFile, DestroyedComponentStopsListening) {
  engine::GameObject& object = AddOutLog();
  world_.Destroy(object);
  world_.Frame();
  engine::Log::Info("after");
  // No frame has run since the message, so an empty queue means it was never taken, not that it
  // was already written.
  EXPECT_TRUE(OutLog::mWriteTxt().empty());
}

TEST(ThreadLog, PrintsTheOldestFiveAndKeepsThemQueued) {
  KOVA::ThreadLog::ResetForTests();
  engine::Log::SetEchoToStderr(false);
  std::thread writer([] {
    for (int i = 0; i < 7; ++i) KOVA::ThreadLog::addLog("m" + std::to_string(i));
  });
  writer.join();
  engine::LogCapture log;
  KOVA::ThreadLog::WriteLog();
  EXPECT_EQ(log.texts(engine::LogLevel::kInfo),
            (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4"}));
  // Printing removes nothing: seven were queued, five printed, and seven remain.
  EXPECT_EQ(KOVA::ThreadLog::Logs.size(), 7u);
  KOVA::ThreadLog::ResetForTests();
  engine::Log::ResetForTests();
}

}  // namespace
