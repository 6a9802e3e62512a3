// Log, application folders, file reads, input, camera rays, poses and render state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/text_request.h"
#include "engine/ui_image.h"
#include "engine/world.h"
#include "scratch_folder.h"

using engine::Key;
using engine::Log;
using engine::LogLevel;
using engine::World;
using ::testing::ElementsAre;

namespace {

// Flattens each message to level|text|stack, so one string comparison covers all three. A message
// without a stack keeps its last bar, as in "info|else|".
struct Sink {
  std::vector<std::string> lines;
  void Handle(const std::string& text, const std::string& stack, LogLevel level) {
    lines.push_back(std::string(engine::ToString(level)) + "|" + text + "|" + stack);
  }
};

TEST(Log, EveryMessageReachesTheListenersWithLevelAndStack) {
  Sink sink;
  // A listener is known by its object and method together, so the same pair must be passed to
  // RemoveListener. The sink is a local, so it has to be removed before the test returns.
  Log::AddListener(&sink, &Sink::Handle);
  Log::SetEchoToStderr(false);
  Log::Info("else");
  Log::Warning("careful");
  Log::Error("file err");
  Log::Exception("std::runtime_error: x", "Foo.OnUpdate");
  Log::RemoveListener(&sink, &Sink::Handle);
  // Logged after the removal. ElementsAre matches the whole list, so a fifth line in the sink
  // would fail the test.
  Log::Info("not seen");
  Log::SetEchoToStderr(true);
  EXPECT_THAT(sink.lines, ElementsAre("info|else|", "warning|careful|", "error|file err|",
                                      "exception|std::runtime_error: x|Foo.OnUpdate"));
}

// The echo writes each line in the terminal's form, information on stdout and the rest on
// stderr, and leaves the routine lines (information and diagnostics) out when told to.
TEST(Log, TheEchoWritesOneFormAndLeavesRoutineLinesOutWhenAsked) {
  struct Case {
    void (*write)();
    bool routine;     // routine lines echoed
    const char* out;  // the echo on stdout, then on stderr
    const char* err;
  };
  const Case cases[] = {
      {[] { Log::Info("else"); }, true, "info platform_test.cpp:", ""},
      {[] { Log::Info("else"); }, false, "", ""},
      {[] { Log::Diagnostic("[pinch]AnglePinchRelease"); }, true, "", "error platform_test.cpp:"},
      {[] { Log::Diagnostic("[pinch]AnglePinchRelease"); }, false, "", ""},
      {[] { Log::Error("file err"); }, false, "", "error platform_test.cpp:"},
      {[] { Log::Warning("careful"); }, false, "", "warning platform_test.cpp:"},
      {[] { Log::Exception("std::runtime_error: x", "Foo.OnUpdate"); }, false, "",
       "\n  at Foo.OnUpdate\n"},
  };
  // A fixed scene time makes the prefix predictable: 12.5 is written with two decimals, padded to
  // seven characters, as "[  12.50 s] ".
  Log::SetSceneTime(12.5);
  for (const Case& c : cases) {
    Log::SetEchoRoutine(c.routine);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The only call between the start and the end of both captures, so whatever they hold was
    // echoed by this one message.
    c.write();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    for (const auto& [got, expected] : {std::pair{out, c.out}, std::pair{err, c.err}}) {
      // Silence needs its own branch, since HasSubstr with an empty string matches any output.
      if (*expected == '\0') {
        EXPECT_EQ(got, "");
      } else {
        // A search backwards from index 0 can match only at the start, so a result of 0 means that
        // the line begins with the time prefix.
        EXPECT_EQ(got.rfind("[  12.50 s] ", 0), 0u) << got;
        EXPECT_THAT(got, ::testing::HasSubstr(expected));
      }
    }
  }
  // The scene time and the routine switch are set through static functions, so without a reset
  // they would carry over into later tests of the same process.
  Log::ResetForTests();
}

// A line listener gets where each line was written and whether it is a diagnostic; the plain
// listeners see a diagnostic as the error-level line it is.
TEST(Log, LineListenersSeeTheSourceAndTheDiagnosticMark) {
  Log::SetEchoToStderr(false);
  std::vector<std::string> lines;
  // Only the address of this variable matters: with the name "lines" it identifies the listener
  // when it is removed.
  int key = 0;
  Log::AddLineListener(&key, "lines", [&lines](const engine::LogLine& line) {
    lines.push_back(line.source() + " " + engine::ToString(line.level) +
                    (line.diagnostic ? " diagnostic" : "") + (line.routine() ? " routine" : ""));
  });
  engine::LogCapture capture;
  // Gives the line number of the Diagnostic call right below. The three log calls must stay on
  // consecutive lines directly after this one, with no blank line or comment between them, because
  // the expected sources are first, first + 1 and first + 2.
  const int first = __LINE__ + 1;
  Log::Diagnostic("[Pinch] AddPinchObject ");
  Log::Error("no host");
  Log::Info("else");
  EXPECT_TRUE(Log::RemoveLineListener(&key, "lines"));
  const std::string at = "platform_test.cpp:";
  EXPECT_THAT(lines, ElementsAre(at + std::to_string(first) + " error diagnostic routine",
                                 at + std::to_string(first + 1) + " error",
                                 at + std::to_string(first + 2) + " info routine"));
  // Filtering by the error level keeps the diagnostic and the plain error and drops the
  // information line "else".
  EXPECT_THAT(capture.texts(LogLevel::kError), ElementsAre("[Pinch] AddPinchObject ", "no host"));
  Log::ResetForTests();
}

// Four threads log 100 pings each, and the listener answers each ping by logging from inside its
// own callback. A log that held a plain lock while calling its listeners would hang here.
TEST(Log, ListenersMayLogAndThreadsMayLogAtOnce) {
  engine::LogCapture capture;
  Log::SetEchoToStderr(false);
  int echo = 0;
  Log::AddListener(&echo, "echo", [](const std::string& t, const std::string&, LogLevel) {
    // The pong comes back to this same listener, so without the test for "ping" it would answer
    // itself without end.
    if (t == "ping") Log::Info("pong");
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) Log::Info("ping");
    });
  }
  // The threads must be finished before the listener goes and the texts are counted, or some
  // messages could be missed.
  for (auto& t : threads) t.join();
  Log::RemoveListener(&echo, "echo");
  Log::SetEchoToStderr(true);
  const auto texts = capture.texts();
  // The order in which the threads interleave is not fixed, so the test checks the totals, 4 x 100
  // of each text, and not a sequence.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "ping"), 400);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "pong"), 400);
}

class Files : public ::testing::Test {
 protected:
  // The application folders are static state that outlives the fixture, so they are reset after
  // each of its tests.
  void TearDown() override { engine::Application::ResetForTests(); }
  std::string Write(const std::string& name, const std::string& content) {
    const auto p = dir / name;
    // Binary mode writes the bytes as given. The stream is a temporary that closes at the end of
    // this statement, so the file is complete when its path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  kova_test::ScratchFolder scratch{"engine_files"};
  // Initialised from scratch, so it must stay declared after it: members are built in the order of
  // their declaration.
  const std::filesystem::path dir = scratch.path();
  World world;
};

TEST(FileUrls, APathTurnedIntoAUrlReadsBackAsTheSameAbsolutePath) {
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string path, url;
  };
  // The percent sign is itself escaped: "%41" becomes "%2541", and decoding once gives "%41" back.
  // Slashes stay as they are, and the two UTF-8 bytes of the accented letter are escaped one by
  // one.
  const std::vector<Case> cases{
      {"/data/Thickness.txt", "file:///data/Thickness.txt"},
      {"/data/pct%41dir/x", "file:///data/pct%2541dir/x"},  // not read as "pctAdir"
      {"/a b/#?;\xc3\xa9", "file:///a%20b/%23%3F%3B%C3%A9"},
      {"rel/dir/../x.txt", "file://" + here + "/rel/x.txt"},  // made absolute
  };
  for (const Case& c : cases) {
    const std::string url = engine::FilePathToUrl(c.path);
    EXPECT_EQ(url, c.url) << c.path;
    std::string error;
    EXPECT_EQ(engine::FileUrlToPath(url, error),
              std::filesystem::absolute(c.path).lexically_normal().string())
        << c.path;
    EXPECT_EQ(error, "") << c.path;
  }
}

TEST_F(Files, FileUrlIsReadOnALaterFrame) {
  // The file starts with a UTF-8 byte order mark, which must not appear in the text. The space
  // after it and the final newline must, so nothing else is trimmed.
  const std::string path = Write("Thick ness.txt", "\xEF\xBB\xBF 0.25\n");
  auto request = world.ReadText("file://" + std::string(path).replace(path.find(' '), 1, "%20"));
  // ReadText only hands out the request; it is the next world frame that completes it.
  EXPECT_FALSE(request->isDone());
  world.Frame(0.01f);
  ASSERT_TRUE(request->isDone());
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->text(), " 0.25\n");
}

TEST_F(Files, FailuresAreReportedNotHidden) {
  struct Case {
    std::string url, error;
  };
  const std::string missing = (dir / "missing.txt").string();
  // A NUL, raw or escaped, must not cut the path to this readable file.
  const std::string cut = Write("a", "text");
  // The NUL is added as a one-character string because a NUL inside a literal would end it there.
  // The error message shows this raw byte as %00, so the first two cases expect the same text.
  const std::string rawNul = "file://" + cut + std::string(1, '\0') + "/../../x";
  const Case cases[] = {
      {rawNul, "file URL contains a NUL byte: file://" + cut + "%00/../../x"},
      {"file://" + cut + "%00/../../x",
       "file URL contains a NUL byte: file://" + cut + "%00/../../x"},
      {"file://" + missing, "file not found: " + missing},
      {"file://" + dir.string(), "not a regular file: " + dir.string()},
      {"http://localhost/x.txt", "unsupported URL (only file:// is read): http://localhost/x.txt"},
      {"file://otherhost/x.txt", "unsupported host in file URL: file://otherhost/x.txt"},
      {"file:///x%zz", "malformed percent escape in file URL: file:///x%zz"},
  };
  for (const Case& c : cases) {
    auto request = world.ReadText(c.url);
    world.Frame(0.01f);
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->succeeded()) << c.url;
    EXPECT_EQ(request->error(), c.error);
    EXPECT_TRUE(request->text().empty());
  }
}

TEST_F(Files, ApplicationFoldersDefaultUnderTheUserDataDirAndCanBeSet) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because changing the variable may invalidate the pointer from getenv.
  // Afterwards the pointer serves only to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  // The reset follows the change of the environment, so the defaults checked below are worked out
  // from the new value.
  engine::Application::ResetForTests();
  EXPECT_EQ(engine::Application::userAppDataPath(), dir.string());
  EXPECT_EQ(engine::Application::persistentDataPath(), (dir / "kova_glove").string());
  EXPECT_FALSE(std::filesystem::exists(dir / "kova_glove")) << "made before anything is written";
  // The expectations above do not end the test when they fail, so the user's environment is put
  // back in either case.
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }

  engine::Application::SetPersistentDataPath("/data/app");
  engine::Application::SetUserAppDataPath("/data/user");
  EXPECT_EQ(engine::Application::persistentDataPath(), "/data/app");
  EXPECT_EQ(engine::Application::userAppDataPath(), "/data/user");
  EXPECT_TRUE(engine::Application::isPlaying());
  engine::Application::SetRunInBackground(true);
  EXPECT_TRUE(engine::Application::runInBackground());
}

TEST(Input, KeysAndPointerGoDownHeldAndUp) {
  World world;
  auto source = std::make_shared<engine::ManualInputSource>();
  world.SetInputSource(source);
  source->SetKey(Key::kF, true);
  // A tap needs no release call: the key reads as down in the first frame and as up in the second,
  // whereas F stays held until it is set to false.
  source->TapKey(Key::kKeypad1);
  world.Frame(0.01f);
  // A reference to the world's own input, so the checks after each Frame call see the state of
  // that frame.
  const engine::Input& in = world.input();
  EXPECT_TRUE(in.GetKeyDown(Key::kF));
  EXPECT_TRUE(in.GetKey(Key::kF));
  EXPECT_TRUE(in.GetKeyDown(Key::kKeypad1));
  world.Frame(0.01f);
  EXPECT_FALSE(in.GetKeyDown(Key::kF));
  EXPECT_TRUE(in.GetKey(Key::kF));
  EXPECT_TRUE(in.GetKeyUp(Key::kKeypad1));
  source->SetKey(Key::kF, false);
  source->SetPointer(true, {10, 20});
  world.Frame(0.01f);
  EXPECT_TRUE(in.GetKeyUp(Key::kF));
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(10, 20));
  source->SetPointer(false, {10, 20});
  world.Frame(0.01f);
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_FALSE(in.GetPointer());
}

TEST(Camera, RayThroughTheScreenCentreIsForwardAndCornersSpreadByTheFieldOfView) {
  World world;
  world.SetScreenSize({200, 100});
  auto& cam = world.CreateObject("Main Camera").AddComponent<engine::Camera>();
  cam.isMain = true;
  cam.transform().SetPosition({0, 1.6f, 0});
  cam.transform().SetEulerAngles({0, 90, 0});  // looking along +x
  EXPECT_EQ(world.mainCamera(), &cam);

  const engine::Ray centre = cam.ScreenPointToRay({100, 50});
  EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
  // The ray starts on the near plane, not at the camera: with the camera at x = 0 looking along
  // +x, the origin's x equals the near distance.
  EXPECT_NEAR(centre.origin.x, cam.nearClipPlane, 1e-5f);
  EXPECT_NEAR(centre.origin.y, 1.6f, 1e-5f);

  // Screen y grows upwards, so y = 100 of 100 is the top edge. For a unit direction, the arcsine
  // of y is the elevation; 30 degrees is half of a 60 degree vertical field of view.
  const engine::Ray top = cam.ScreenPointToRay({100, 100});  // top edge: half the field of view
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30.0f, 1e-3f);
}

TEST(PoseProvider, MovesTheTrackedObjectsEveryFrame) {
  World world;
  engine::GameObject& rig = world.CreateObject("Rig");
  rig.transform().SetPosition({0, 0, 5});
  engine::GameObject& head = world.CreateObject("Head", &rig.transform());
  engine::GameObject& left = world.CreateObject("Left", &rig.transform());
  engine::PoseProvider& poses = world.poseProvider();
  poses.SetTarget(engine::TrackedDevice::kHead, &head);
  poses.SetTarget(engine::TrackedDevice::kLeftController, &left);
  // The left controller is a target but its pose is never set by the source, so this odd position
  // shows whether a frame overwrites it.
  left.transform().SetLocalPosition({9, 9, 9});
  poses.SetSource([](double t, engine::PoseProvider& p) {
    p.SetPose(engine::TrackedDevice::kHead, {{0, 1.6f, static_cast<float>(t)}, {1, 0, 0, 0}});
  });
  world.Frame(0.25f);
  EXPECT_EQ(head.transform().localPosition(), glm::vec3(0, 1.6f, 0.25f));
  // Poses are local to the parent: the source puts z at the scene time, 0.25, and the rig at z = 5
  // makes that 5.25 in the world. Both values are exact in binary, so plain equality works.
  EXPECT_EQ(head.transform().position(), glm::vec3(0, 1.6f, 5.25f));
  EXPECT_EQ(left.transform().localPosition(), glm::vec3(9, 9, 9));  // no pose given: untouched
}

TEST(RenderState, MaterialColoursAndFillAreKeptAsData) {
  World world;
  auto& r = world.CreateObject("Line").AddComponent<engine::Renderer>();
  r.material.shader = "Unlit/Color";
  r.material.SetColor("_Color", {1, 0, 0, 1});
  r.material.SetColor("_EmissionColor", {0, 1, 0, 1});
  // "_Color" and the color member are the same value, while "_EmissionColor" is kept apart under
  // its own name.
  EXPECT_EQ(r.material.color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(r.material.GetColor("_EmissionColor"), glm::vec4(0, 1, 0, 1));
  EXPECT_FALSE(r.material.HasProperty("_Missing"));
  auto& img = r.gameObject().AddComponent<engine::UIImage>();
  img.fillMethod = engine::UIImage::FillMethod::kRadial360;
  img.SetFillAmount(1.5f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  // NaN fails every ordered comparison, so a plain clamp could let it through; the fill amount
  // must become 0 instead.
  img.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(img.fillAmount(), 0.0f);
}

}  // namespace
