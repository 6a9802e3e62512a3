// Lifecycle of objects and components: hook order, activation, enabling, destruction, lookups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>

#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"
#include "recorder.h"

using engine::GameObject;
using engine::World;
using engine_test::LifeRecorder;
using engine_test::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test gets a fresh world and one log. The recorders append "tag:hook" strings to it as hooks
// run, and tests match the full list, so a missing, extra or misplaced hook fails alike. Tests
// clear the log between phases so that each list covers one phase only.
class Lifecycle : public ::testing::Test {
 protected:
  // Sets the length of a Frame() call without an argument. Tests that depend on how many fixed
  // steps run pass their own length instead.
  void SetUp() override { world.SetFixedFrameTime(1.0f / 60.0f); }
  // Declared before the world, so it is destroyed after it: the world's destructor still runs
  // disable and destroy hooks, and recorders left in the world write them here through a
  // reference.
  std::vector<std::string> log;
  World world;
};

TEST_F(Lifecycle, TourOfAFrame) {
  GameObject& obj = world.CreateObject("Player");
  obj.AddComponent<Recorder>(log, "p");
  EXPECT_THAT(log, ElementsAre("p:wake", "p:enable"));  // at once, on an active object
  log.clear();

  // The fixed step of this frame comes before the starts, and a component not yet started gets no
  // fixed hook, so the list has no "p:fixed".
  world.Frame(0.02f);  // exactly one fixed step
  EXPECT_THAT(log, ElementsAre("p:start", "p:update", "p:late", "p:draw"));
  log.clear();
  world.Frame(0.02f);  // started now, so the fixed step reaches it
  EXPECT_THAT(log, ElementsAre("p:fixed", "p:update", "p:late", "p:draw"));
  log.clear();

  // Destroy only marks the object. The next frame still gives it update, late and draw, and the
  // teardown follows the draw. A length of zero adds no fixed step, so "p:fixed" is absent.
  world.Destroy(obj);
  world.Frame(0.0f);
  EXPECT_THAT(log, ElementsAre("p:update", "p:late", "p:draw", "p:disable", "p:destroy"));
  EXPECT_EQ(world.Find("Player"), nullptr);
}

TEST_F(Lifecycle, ObjectCreatedInactiveWakesWhenActivated) {
  GameObject& obj = world.CreateObject("Menu");
  // Switched off before any component is added, because adding one to an active object wakes it at
  // once.
  obj.SetActive(false);
  obj.AddComponent<LifeRecorder>(log, "a");
  auto& disabled = obj.AddComponent<LifeRecorder>(log, "b");
  disabled.SetEnabled(false);
  world.RunFrames(2);
  EXPECT_THAT(log, IsEmpty());

  // Activation goes component by component: "a" wakes and is enabled before "b" wakes. Starts are
  // left to the next frame.
  obj.SetActive(true);
  // A disabled component still wakes, but is neither enabled nor started.
  EXPECT_THAT(log, ElementsAre("a:wake", "a:enable", "b:wake"));
  world.Frame();
  EXPECT_THAT(log, ElementsAre("a:wake", "a:enable", "b:wake", "a:start"));
  log.clear();

  // The wake already happened at activation, so only the enable and the start that was held back
  // remain. Neither "b:wake" nor anything from "a" may show up again.
  disabled.SetEnabled(true);
  world.Frame();
  EXPECT_THAT(log, ElementsAre("b:enable", "b:start"));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeSubtree) {
  GameObject& root = world.CreateObject("Root");
  GameObject& child = world.CreateObject("Child", &root.transform());
  GameObject& grandchild = world.CreateObject("Grandchild", &child.transform());
  GameObject& hidden = world.CreateObject("Hidden", &root.transform());
  // Its own flag goes off before the recorder is added, so "hidden" never wakes, and its tag in
  // either list below would fail the test.
  hidden.SetActive(false);
  root.AddComponent<LifeRecorder>(log, "root");
  child.AddComponent<LifeRecorder>(log, "child");
  grandchild.AddComponent<LifeRecorder>(log, "grand");
  hidden.AddComponent<LifeRecorder>(log, "hidden");
  // Uses up the first starts, so a start in the last list could only be a repeated one.
  world.Frame();
  log.clear();

  // The disables run parent before child. The children's own flags are untouched, which is why
  // activeSelf and activeInHierarchy differ for "Child".
  root.SetActive(false);
  EXPECT_THAT(log, ElementsAre("root:disable", "child:disable", "grand:disable"));
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  log.clear();

  root.SetActive(true);  // "Hidden" stays inactive by its own flag; nothing starts twice
  world.Frame();
  EXPECT_THAT(log, ElementsAre("root:enable", "child:enable", "grand:enable"));
}

TEST_F(Lifecycle, DisabledComponentGetsNoPerFrameHooksButKeepsState) {
  GameObject& obj = world.CreateObject("Obj");
  auto& rec = obj.AddComponent<Recorder>(log, "r");
  world.Frame(0.001f);  // frames shorter than the fixed step, so no fixed hooks
  rec.SetEnabled(false);
  log.clear();
  for (int i = 0; i < 3; ++i) world.Frame(0.001f);
  EXPECT_THAT(log, IsEmpty());
  // Enabling again gives the enable hook but no second wake or start: the component keeps the fact
  // that it has started and goes straight to update.
  rec.SetEnabled(true);
  world.Frame(0.001f);
  EXPECT_THAT(log, ElementsAre("r:enable", "r:update", "r:late", "r:draw"));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
  // Requests the destruction from inside its own update, then reads the victim through the same
  // pointer. A child count of 1 shows that the hierarchy has not been taken apart yet.
  struct Destroyer : engine::Component {
    GameObject* victim = nullptr;
    void OnUpdate() override {
      world().Destroy(victim);
      // Still usable for the rest of the frame.
      victimStillThere = victim->transform().childCount() == 1;
    }
    bool victimStillThere = false;
  };
  GameObject& parent = world.CreateObject("Parent");
  GameObject& child = world.CreateObject("Child", &parent.transform());
  parent.AddComponent<LifeRecorder>(log, "parent");
  child.AddComponent<LifeRecorder>(log, "child");
  // The destroyer sits on an object of its own, outside the doomed hierarchy, so its flag can
  // still be read after the frame.
  auto& d = world.CreateObject("Destroyer").AddComponent<Destroyer>();
  d.victim = &parent;
  world.Frame();
  EXPECT_TRUE(d.victimStillThere);
  // The teardown makes two passes over the hierarchy, each parent first: both disables run before
  // the first destroy hook. A destroy hook can thus count on the whole subtree being disabled.
  EXPECT_THAT(log, ElementsAre("parent:wake", "parent:enable", "child:wake", "child:enable",
                               "parent:start", "child:start", "parent:disable", "child:disable",
                               "parent:destroy", "child:destroy"));
  // Only the "Destroyer" object is left; the child went with its parent without a request of its
  // own.
  EXPECT_EQ(world.objects().size(), 1u);
}

TEST_F(Lifecycle, HooksCannotRescueADyingChildButObjectsParentedInGoWithIt) {
  // Its destroy hook runs while its object's hierarchy is being torn down, and tries to change
  // that hierarchy in both directions: one child out, one outsider in.
  struct Rescuer : engine::Component {
    engine::Transform* child = nullptr;
    engine::Transform* stranger = nullptr;
    void OnDestroy() override {
      child->SetParent(nullptr);          // refused
      stranger->SetParent(&transform());  // joins the dying hierarchy
    }
  };
  engine::LogCapture capture;
  GameObject& parent = world.CreateObject("Parent");
  GameObject& child = world.CreateObject("Child", &parent.transform());
  GameObject& stranger = world.CreateObject("Stranger");
  // Only the stranger records, so the final list shows just what happens to the object that joins
  // late.
  stranger.AddComponent<LifeRecorder>(log, "stranger");
  auto& r = parent.AddComponent<Rescuer>();
  r.child = &child.transform();
  r.stranger = &stranger.transform();
  world.Frame();
  log.clear();
  world.Destroy(parent);
  world.Frame();
  EXPECT_TRUE(world.objects(true).empty());
  // No one asked for the stranger's destruction. Becoming a child of the dying parent is enough,
  // and it still gets its disable before its destroy, within the same frame.
  EXPECT_THAT(log, ElementsAre("stranger:disable", "stranger:destroy"));
  // Exactly one error: the move out is refused and reported, while the move in is accepted without
  // a message.
  EXPECT_THAT(capture.texts(engine::LogLevel::kError),
              ElementsAre("SetParent: \"Child\" is being destroyed"));
}

TEST_F(Lifecycle, DestroyingANeverActiveObjectRunsNoHooks) {
  GameObject& obj = world.CreateObject("Never");
  // The component never wakes, so there is no wake or enable for a disable or destroy hook to
  // answer, and the object goes without a call.
  obj.SetActive(false);
  obj.AddComponent<LifeRecorder>(log, "n");
  world.Destroy(obj);
  world.Frame();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_TRUE(world.objects(true).empty());
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  GameObject& obj = world.CreateObject("Obj");
  auto& a = obj.AddComponent<LifeRecorder>(log, "a");
  obj.AddComponent<LifeRecorder>(log, "b");
  world.Frame();
  log.clear();
  // Destroy also takes a single component. Its hooks wait for the end of the frame as an object's
  // do, and the sibling "b" gets none.
  world.Destroy(&a);
  world.Destroy(&obj.transform());  // refused: the transform lives as long as its object
  world.Frame();
  EXPECT_THAT(log, ElementsAre("a:disable", "a:destroy"));
  EXPECT_EQ(obj.components().size(), 2u);  // transform and b
  EXPECT_EQ(obj.GetComponents<LifeRecorder>().size(), 1u);
}

TEST_F(Lifecycle, HooksMayDeactivateTheirOwnObject) {
  struct SelfHider : engine::Component {
    void OnEnable() override { gameObject().SetActive(false); }
    void OnUpdate() override { ++updates; }
    int updates = 0;
  };
  GameObject& obj = world.CreateObject("Obj");
  // The object is active, so the enable hook runs inside this call and hides it. The recorder on
  // the next line is therefore added to an inactive object and stays asleep.
  auto& c = obj.AddComponent<SelfHider>();
  auto& rec = obj.AddComponent<LifeRecorder>(log, "next");
  world.RunFrames(2);
  EXPECT_FALSE(obj.activeSelf());
  // Hidden before its first frame, the component never reaches an update, even though it was
  // enabled for a moment.
  EXPECT_EQ(c.updates, 0);
  EXPECT_THAT(log, IsEmpty());  // the deactivation came before the next component woke
  (void)rec;
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : engine::Component {
    std::vector<std::string>* log = nullptr;
    void OnUpdate() override {
      // The new component wakes and is enabled inside this call, in the middle of the update
      // phase. The flag limits it to one recorder, so the second frame shows only that recorder's
      // first start.
      if (!spawned) gameObject().AddComponent<Recorder>(*log, "new");
      spawned = true;
    }
    bool spawned = false;
  };
  auto& s = world.CreateObject("Obj").AddComponent<Spawner>();
  // Set after the component has been added, which is early enough because the pointer is first
  // read in the update of the coming frame.
  s.log = &log;
  world.Frame(0.001f);
  EXPECT_THAT(log, ElementsAre("new:wake", "new:enable"));  // no late hook before its start
  world.Frame(0.001f);
  EXPECT_THAT(log, ElementsAre("new:wake", "new:enable", "new:start", "new:update", "new:late",
                               "new:draw"));
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  // Covers both kinds of throw: a standard exception, whose type and text can be logged, and a
  // plain int, which has neither.
  struct Thrower : engine::Component {
    void OnUpdate() override { throw std::runtime_error("boom in update"); }
    void OnStart() override { throw 42; }
  };
  engine::LogCapture capture;
  // A global switch, off only while the expected errors are logged. It is turned back on before
  // the ASSERT below, which would leave the test early on failure.
  engine::Log::SetEchoToStderr(false);
  GameObject& a = world.CreateObject("A");
  a.AddComponent<Thrower>();
  // Shares the object with the thrower and comes after it, so it misses hooks if an exception ends
  // the loop over components.
  a.AddComponent<Recorder>(log, "after");
  world.Frame();
  engine::Log::SetEchoToStderr(true);
  EXPECT_THAT(log, ElementsAre("after:wake", "after:enable", "after:start", "after:update",
                               "after:late", "after:draw"));
  auto messages = capture.messages();
  // The start's message comes first, then the update's: a component whose start threw still counts
  // as started and is updated in the same frame. ASSERT guards the indexing that follows.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].level, engine::LogLevel::kException);
  EXPECT_THAT(messages[0].text, ::testing::HasSubstr("unknown exception"));
  EXPECT_EQ(messages[1].text, "std::runtime_error: boom in update");
  EXPECT_THAT(messages[1].stack, ::testing::HasSubstr("Thrower.OnUpdate (object \"A\")"));
}

TEST_F(Lifecycle, LookupsFollowActiveFlags) {
  struct Marker : engine::Component {};
  GameObject& root = world.CreateObject("Root");
  GameObject& mid = world.CreateObject("Mid", &root.transform());
  GameObject& leaf = world.CreateObject("Leaf", &mid.transform());
  auto& leafMarker = leaf.AddComponent<Marker>();
  auto& rootMarker = root.AddComponent<Marker>();
  // Makes "Leaf" inactive in the hierarchy while its own flag stays on. The lookups below go by
  // the state in the hierarchy.
  mid.SetActive(false);

  // A lookup on the object itself ignores activity, unlike the searches through children, parents
  // and the world, which need true to include inactive objects.
  EXPECT_EQ(leaf.GetComponent<Marker>(), &leafMarker);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &rootMarker);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
  // The search starts at the inactive object itself, so without true the whole branch yields
  // nothing, though the marker is there.
  EXPECT_EQ(mid.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(mid.GetComponentInChildren<Marker>(true), &leafMarker);
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &rootMarker);  // skips the inactive leaf
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &leafMarker);
  EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(world.FindObjectOfType<engine::Transform>(), &root.transform());
  // Transform lookups take a path relative to the transform, with "/" between levels, and pass
  // through inactive objects.
  EXPECT_EQ(mid.transform().Find("Leaf"), &leaf.transform());
  EXPECT_EQ(root.transform().Find("Mid/Leaf"), &leaf.transform());
  EXPECT_EQ(root.transform().Find("Mid/Nope"), nullptr);
}

// Logs its wake and enable under its object's name.
struct Marker : engine::Component {
  // Keeps a reference, so the vector must outlive the component. The tests declare it before the
  // world for that reason.
  explicit Marker(std::vector<std::string>& log) : log(log) {}
  void OnWake() override { log.push_back(gameObject().name() + ":wake"); }
  void OnEnable() override { log.push_back(gameObject().name() + ":enable"); }
  std::vector<std::string>& log;
};

// Logs, in its wake, what the engine's lookups find below and around it.
struct ChildrenProbe : engine::Component {
  explicit ChildrenProbe(std::vector<std::string>& log) : log(log) {}
  // Runs during activation, before this component's own enable and before the markers below have
  // woken, so it records what a wake hook may rely on.
  void OnWake() override {
    std::string seen = gameObject().name() + ":wake sees";
    for (Marker* m : gameObject().GetComponentsInChildren<Marker>()) {
      // The suffix would appear for a marker that a default lookup returned although it is not
      // active and enabled. The expected text has none.
      seen += " " + m->gameObject().name() + (m->isActiveAndEnabled() ? "" : "(inactive)");
    }
    Marker* first = GetComponentInChildren<Marker>();
    seen += ", first " + (first ? first->gameObject().name() : "none");
    seen += ", with inactive " +
            std::to_string(gameObject().GetComponentsInChildren<Marker>(true).size());
    seen += ", found " + std::to_string(world().FindObjectsOfType<Marker>().size());
    seen += world().Find("Leaf") != nullptr ? ", Leaf by name" : "";
    log.push_back(seen);
  }
  void OnEnable() override { log.push_back(gameObject().name() + ":enable"); }
  std::vector<std::string>& log;
};

// Item (probe) with Part > Leaf and a Hidden child that is off by its own flag, each with a
// marker; built under `parent`, the item itself off when asked.
GameObject& BuildItem(World& w, engine::Transform* parent, bool itemActive,
                      std::vector<std::string>& log) {
  GameObject& item = w.CreateObject("Item", parent);
  // Set before any component is added. An item left active is kept asleep by the inactive parent
  // it is built under.
  item.SetActive(itemActive);
  item.AddComponent<ChildrenProbe>(log);
  GameObject& part = w.CreateObject("Part", &item.transform());
  part.AddComponent<Marker>(log);
  w.CreateObject("Leaf", &part.transform()).AddComponent<Marker>(log);
  GameObject& hidden = w.CreateObject("Hidden", &item.transform());
  hidden.SetActive(false);
  hidden.AddComponent<Marker>(log);
  // Its own flag stays on, so it is off only through "Hidden". That makes four markers, the "with
  // inactive 4" of the expected text, of which two are active: "Part" and "Leaf".
  w.CreateObject("UnderHidden", &hidden.transform()).AddComponent<Marker>(log);
  return item;
}

TEST_F(Lifecycle, ActivationMarksTheHierarchyActiveBeforeAnyWake) {
  struct Case {
    const char* name;
    void (*activate)(World&, std::vector<std::string>& log);
  };
  const Case cases[] = {
      {"item activated",
       [](World& w, std::vector<std::string>& log) {
         // Here the item's own flag is the one that changes; in the next two cases it is on all
         // along and the change comes from above.
         BuildItem(w, nullptr, false, log).SetActive(true);
       }},
      {"its parent activated",
       [](World& w, std::vector<std::string>& log) {
         GameObject& shelf = w.CreateObject("Shelf");
         shelf.SetActive(false);
         BuildItem(w, &shelf.transform(), true, log);
         shelf.SetActive(true);
       }},
      {"moved under an active object",
       [](World& w, std::vector<std::string>& log) {
         GameObject& box = w.CreateObject("Box");
         box.SetActive(false);
         GameObject& item = BuildItem(w, &box.transform(), true, log);
         // No SetActive(true) is called: leaving an inactive parent for an active one is itself an
         // activation and must run the same sequence.
         item.transform().SetParent(&w.CreateObject("Table").transform());
       }},
      {"scene built inactive, then shown",
       [](World& w, std::vector<std::string>& log) {
         w.RegisterScene("Shown",
                         [&log](World& sw) { BuildItem(sw, nullptr, false, log).SetActive(true); });
         w.LoadScene("Shown");
         // Neither the probe nor the markers log per-frame hooks, so this extra frame leaves the
         // expected list the same as in the other cases.
         w.Frame();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    World w;
    c.activate(w, seen);
    // The item's wake finds its active children (their components count as active before their
    // own wake); the hidden branch stays out, and nothing in it wakes. Parent before children.
    EXPECT_THAT(
        seen,
        ElementsAre("Item:wake sees Part Leaf, first Part, with inactive 4, found 2, Leaf by name",
                    "Item:enable", "Part:wake", "Part:enable", "Leaf:wake", "Leaf:enable"));
  }
}

TEST_F(Lifecycle, WakeThatHidesOrDestroysWhatIsStillToComeKeepsItAsleep) {
  // Acts on its target from its wake, in the middle of the activation pass, so the pass has to
  // check again before each later wake and not rely on a list made at its start.
  struct Remover : engine::Component {
    GameObject* target = nullptr;
    bool destroy = false;
    void OnWake() override {
      if (destroy) {
        world().Destroy(target);
      } else {
        target->SetActive(false);
      }
    }
  };
  struct Case {
    const char* name;
    int target;  // removed by the first wake: 0 the item, 1 its child, 2 its grandchild
    bool destroy;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the item hidden", 0, false, {}},
      {"a child hidden", 1, false, {"Item:wake", "Item:enable"}},
      {"a grandchild hidden", 2, false, {"Item:wake", "Item:enable", "Part:wake", "Part:enable"}},
      {"a child destroyed", 1, true, {"Item:wake", "Item:enable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    World w;
    GameObject& item = w.CreateObject("Item");
    item.SetActive(false);
    // Added before the marker on the same object, so its wake comes first. When the target is the
    // item itself, even the item's own marker stays asleep. When the target is "Part", the item's
    // marker still wakes, but "Part" and "Leaf" do not.
    auto& remover = item.AddComponent<Remover>();
    item.AddComponent<Marker>(seen);
    GameObject& part = w.CreateObject("Part", &item.transform());
    part.AddComponent<Marker>(seen);
    GameObject& leaf = w.CreateObject("Leaf", &part.transform());
    leaf.AddComponent<Marker>(seen);
    GameObject* objects[] = {&item, &part, &leaf};
    const char* names[] = {"Item", "Part", "Leaf"};
    remover.target = objects[c.target];
    remover.destroy = c.destroy;
    item.SetActive(true);
    EXPECT_EQ(seen, c.expected);
    // The list is compared again after a frame to catch a wake that was only postponed. In the
    // destroyed case this frame also removes the object, which had to stay asleep while it was
    // still present.
    w.Frame();
    EXPECT_EQ(seen, c.expected);
    // Find passes over inactive objects, so the same check holds for hidden and destroyed targets.
    EXPECT_EQ(w.Find(names[c.target]), nullptr);
  }
}

TEST_F(Lifecycle, BadLayerIsRefusedWithALogLine) {
  engine::LogCapture capture;
  GameObject& obj = world.CreateObject("Obj");
  // A valid value other than the default, so that keeping the old layer can be told from falling
  // back to 0. It is accepted without an error line.
  obj.SetLayer(5);
  obj.SetLayer(32);
  EXPECT_EQ(obj.layer(), 5);
  EXPECT_THAT(capture.texts(engine::LogLevel::kError),
              ElementsAre("Layer 32 of object \"Obj\" is out of range 0..31; kept 5"));
}

TEST_F(Lifecycle, WorldDestructionRunsTheDestroyHooks) {
  {
    // The inner scope ends this world before the expectation is checked, while the log belongs to
    // the fixture and outlives it. No Destroy call is made: the destructor alone brings the
    // disable and destroy hooks.
    World local;
    local.CreateObject("Obj").AddComponent<LifeRecorder>(log, "x");
    local.Frame(0.01f);
  }
  EXPECT_THAT(log, ElementsAre("x:wake", "x:enable", "x:start", "x:disable", "x:destroy"));
}

// Destroyed, it leaves a new copy of itself behind on a new parent, with a body below it and a
// collider below that: a teardown whose hooks never run out of objects to make.
class Respawner : public engine::Component {
 public:
  void OnDestroy() override {
    GameObject& parent = world().CreateObject("Parent");
    GameObject& child = world().CreateObject("Child", &parent.transform());
    child.AddComponent<engine::Rigidbody>();
    world().CreateObject("Grandchild", &child.transform()).AddComponent<engine::BoxCollider>();
    // The new respawner is what keeps the chain going: when this parent is destroyed, its hook
    // builds the same three objects again, so the world must limit the rounds itself.
    parent.AddComponent<Respawner>();
  }
};

// What is left when the World stops giving hooks more rounds is freed children first: a child
// freed after its parent would walk up to it (a body that goes looks for a new owner of its
// colliders). The
// sanitizer builds see such a read; here the World must just go.
TEST_F(Lifecycle, WorldDestructionFreesWhatHooksLeftChildrenFirst) {
  {
    World local;
    local.CreateObject("Seed").AddComponent<Respawner>();
    local.Frame(0.01f);
  }
  // Reaching this line is the result: a teardown that ran hooks until no objects were left would
  // never return.
  SUCCEED();
}

TEST_F(Lifecycle, QuitReachesActiveComponentsOnce) {
  world.CreateObject("Obj").AddComponent<Recorder>(log, "r");
  // Drops the wake and enable. No frame has run, so the quit hook reaches a component that is
  // active but not yet started.
  log.clear();
  world.Quit();
  // The second call must not run the hook again; the list below holds a single entry.
  world.Quit();
  EXPECT_THAT(log, ElementsAre("r:quit"));
  EXPECT_TRUE(world.quitRequested());
}

// Quiet hooks: a component passed over keeps its place in the frame's order, and each of the
// ways to wake it brings it back there (enabled again, it joins the end of each list, as any
// component newly enabled does).
struct QuietWake {
  const char* name;
  void (*wake)(GameObject& parent, GameObject& quiet, engine::Component& c);
  std::vector<std::string> order;  // the fixed and update hooks of the frame after the wake
  // Lets the test library print the case's name in its messages.
  friend void PrintTo(const QuietWake& w, std::ostream* os) { *os << w.name; }
};

// Components were added in the order a, b, c, and the fixed hooks of all three come before the
// first update.
const std::vector<std::string> kInPlace{"a:fixed",  "b:fixed",  "c:fixed",
                                        "a:update", "b:update", "c:update"};

class QuietHooks : public Lifecycle, public ::testing::WithParamInterface<QuietWake> {};

TEST_P(QuietHooks, AreSkippedInPlaceUntilWoken) {
  GameObject& first = world.CreateObject("First");
  GameObject& parent = world.CreateObject("Parent");
  GameObject& quiet = world.CreateObject("Quiet");
  quiet.transform().SetParent(&parent.transform());
  GameObject& last = world.CreateObject("Last");
  first.AddComponent<Recorder>(log, "a");
  auto& b = quiet.AddComponent<Recorder>(log, "b");
  last.AddComponent<Recorder>(log, "c");
  world.Frame(0.02f);  // started
  // The flags combine as a bit mask. Late update is left out, so the "b:late" count below proves
  // that the component itself is still running.
  b.QuietHooks(engine::kHookUpdate | engine::kHookFixedUpdate);
  log.clear();
  world.Frame(0.02f);
  world.Frame(0.02f);
  const auto count = [&](const std::string& entry) {
    return std::count(log.begin(), log.end(), entry);
  };
  EXPECT_EQ(count("b:update") + count("b:fixed"), 0) << "quiet hooks are passed over";
  EXPECT_EQ(count("b:late"), 2) << "the other hooks still run";

  GetParam().wake(parent, quiet, b);
  // Each way of waking clears the whole mask, so both hooks come back together.
  EXPECT_EQ(b.quietHooks(), 0u);
  log.clear();
  world.Frame(0.02f);
  std::vector<std::string> hooks;
  for (const auto& e : log) {
    if (e.ends_with(":update") || e.ends_with(":fixed")) hooks.push_back(e);
  }
  EXPECT_EQ(hooks, GetParam().order);
}

// The last argument names each case after its label, so labels must be unique and hold only
// characters allowed in a test name.
INSTANTIATE_TEST_SUITE_P(
    Wakes, QuietHooks,
    ::testing::Values(
        QuietWake{"OwnMove",
                  [](GameObject&, GameObject& q, engine::Component&) {
                    q.transform().SetPosition({0.f, 1.f, 0.f});
                  },
                  kInPlace},
        QuietWake{"ParentMove",
                  [](GameObject& p, GameObject&, engine::Component&) {
                    // Only the parent is touched, but the quiet object's world position changes
                    // with it, and that is enough to wake it.
                    p.transform().SetPosition({1.f, 0.f, 0.f});
                  },
                  kInPlace},
        QuietWake{"Called", [](GameObject&, GameObject&, engine::Component& c) { c.WakeHooks(); },
                  kInPlace},
        QuietWake{"ReEnabled",
                  [](GameObject&, GameObject&, engine::Component& c) {
                    // Switching off and on takes "b" out of its lists and puts it back behind "c",
                    // in both the fixed and the update order.
                    c.SetEnabled(false);
                    c.SetEnabled(true);
                  },
                  {"a:fixed", "c:fixed", "b:fixed", "a:update", "c:update", "b:update"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
