// Callback lists: matching by (receiver, operation), duplicates, changes during invocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/callback_list.h"

using engine::CallbackList;
using ::testing::ElementsAre;

namespace {

// Writes each call into a shared log under its own name, so one log shows both who was called and
// in what order. Peek is const so that const member functions are registered as well.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { log->push_back(name + " other:" + std::to_string(v)); }
  void Peek(int v) const { log->push_back(name + " peek:" + std::to_string(v)); }
};

struct Base {
  virtual ~Base() = default;
  std::vector<std::string>* log = nullptr;
  void Hit(int) { log->push_back("base hit"); }
};
struct Extra {
  virtual ~Extra() = default;
  int pad = 0;
};
// Extra comes first, so the Base part does not start where the whole object does, and a Base* and
// a Derived* to one object hold different addresses.
struct Derived : Extra, Base {};

TEST(CallbackList, MatchesByReceiverAndOperation) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  CallbackList<int> list;
  list.Add(&a, &Listener::OnValue);
  list.Add(&b, &Listener::OnValue);
  list.Add(&a, &Listener::OnOther);
  list.Add(&a, &Listener::OnValue);  // a duplicate is called twice
  list.Add(&b, &Listener::Peek);
  list.Invoke(1);
  EXPECT_THAT(log, ElementsAre("a:1", "b:1", "a other:1", "a:1", "b peek:1"));
  EXPECT_TRUE(list.Remove(&b, &Listener::Peek));

  log.clear();
  // The order shows which duplicate went: taking out the first would leave "a:2" at the end
  // instead of at the front.
  EXPECT_TRUE(list.Remove(&a, &Listener::OnValue));   // takes out one (the last added)
  // `b` is still registered, but with OnValue, so a matching receiver alone is not enough.
  EXPECT_FALSE(list.Remove(&b, &Listener::OnOther));  // not registered
  list.Invoke(2);
  EXPECT_THAT(log, ElementsAre("a:2", "b:2", "a other:2"));
}

TEST(CallbackList, ReceiverIsTheWholeObjectWhateverPointerNamesIt) {
  std::vector<std::string> log;
  Derived d;
  d.log = &log;
  CallbackList<int> list;
  list.Add(&d, &Base::Hit);
  Base* asBase = &d;
  // Added through a Derived* and removed through a Base*, whose address differs; both must lead to
  // the same receiver.
  EXPECT_TRUE(list.Remove(asBase, &Base::Hit));
  EXPECT_TRUE(list.empty());
}

TEST(CallbackList, RemovedDuringItsOwnInvocationRunsOnceMore) {
  std::vector<std::string> log;
  CallbackList<> list;
  int token = 0;
  list.Add(&token, "self", [&] {
    log.push_back("self");
    // The entry is removed while its own callback is running. The first Invoke must still go on to
    // "next", and the second finds only "next".
    list.Remove(&token, "self");
  });
  // A null receiver is accepted, and its entry is called like the others.
  list.Add(nullptr, "next", [&] { log.push_back("next"); });
  list.Invoke();
  list.Invoke();
  EXPECT_THAT(log, ElementsAre("self", "next", "next"));
}

TEST(CallbackList, ChangesDuringInvocationCountFromTheNextOne) {
  std::vector<std::string> log;
  CallbackList<> list;
  int first = 0, second = 0, added = 0;
  list.Add(&first, "k", [&] {
    log.push_back("first");
    list.Remove(&second, "k");  // still called in this invocation
    list.Add(&added, "k", [&] { log.push_back("added"); });
  });
  list.Add(&second, "k", [&] { log.push_back("second"); });
  list.Invoke();
  EXPECT_THAT(log, ElementsAre("first", "second"));
  log.clear();
  // Taken out so that the second Invoke does not add another entry; with `second` already gone,
  // only `added` is left.
  list.Remove(&first, "k");
  list.Invoke();
  EXPECT_THAT(log, ElementsAre("added"));
}

TEST(CallbackList, ReentrantInvocationSeesTheChangesMadeSoFar) {
  std::vector<std::string> log;
  CallbackList<int> list;
  int a = 0, b = 0;
  list.Add(&a, "k", [&](int depth) {
    log.push_back("a" + std::to_string(depth));
    // Only the outer call, at depth 0, invokes again, so the nesting stops after one level.
    if (depth == 0) {
      list.Remove(&b, "k");
      list.Invoke(1);
    }
  });
  list.Add(&b, "k", [&](int depth) { log.push_back("b" + std::to_string(depth)); });
  list.Invoke(0);
  // The inner call starts after `b` was removed and logs just "a1"; the outer one keeps the
  // entries it started with and still reaches "b0".
  EXPECT_THAT(log, ElementsAre("a0", "a1", "b0"));
}

TEST(CallbackList, ACopyKeepsItsEntriesWhileEitherSideChanges) {
  std::vector<std::string> log;
  CallbackList<> list;
  int a = 0, b = 0, c = 0;
  list.Add(&a, "k", [&] { log.push_back("a"); });
  list.Add(&b, "k", [&] { log.push_back("b"); });
  CallbackList<> copy = list;
  list.Remove(&a, "k");
  list.Add(&c, "k", [&] { log.push_back("c"); });
  copy.Add(&c, "other", [&] { log.push_back("copy c"); });
  list.Invoke();
  copy.Invoke();
  // The first two come from `list`, which lost `a` and gained `c`; the other three from `copy`,
  // which still has `a` and never saw the `c` added to `list`.
  EXPECT_THAT(log, ElementsAre("b", "c", "a", "b", "copy c"));
}

TEST(CallbackList, ManyRegistrationsKeepTheirOrderThroughChangesDuringInvocation) {
  // Registrations made outside any invocation change the list in place; those made while one
  // runs must still leave that invocation's entries alone.
  std::vector<int> calls;
  CallbackList<> list;
  // Sized once and never grown, because the addresses of its elements serve as receivers and must
  // not change.
  std::vector<int> receivers(200);
  for (int i = 0; i < 100; ++i) {
    list.Add(&receivers[size_t(i)], "k", [&calls, i, &list, &receivers] {
      calls.push_back(i);
      if (i == 10) {
        // Doubles the list from inside entry 10, enough growth to disturb the running invocation
        // if it shared storage with the changes.
        for (int j = 100; j < 200; ++j) {
          list.Add(&receivers[size_t(j)], "k", [&calls, j] { calls.push_back(j); });
        }
        list.Remove(&receivers[50], "k");  // still called in this invocation
        list.RemoveAll(&receivers[60]);
      }
    });
  }
  list.Invoke();
  // The hundred added entries wait for the next Invoke, while 50 and 60 are still called in this
  // one.
  ASSERT_EQ(calls.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(calls[size_t(i)], i);
  calls.clear();
  list.Invoke();
  std::vector<int> expected;
  for (int i = 0; i < 200; ++i) {
    if (i != 50 && i != 60) expected.push_back(i);
  }
  EXPECT_EQ(calls, expected);
  // The first Invoke leaves 100 + 100 - 2 = 198 entries. The second calls those 198, and entry 10
  // adds 100 more; its removals find nothing left to take.
  EXPECT_EQ(list.size(), 198u + 100u);  // entry 10 added its hundred once more
}

TEST(CallbackList, RemoveAllOfAReceiver) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  CallbackList<int> list;
  list.Add(&a, &Listener::OnValue);
  list.Add(&b, &Listener::OnValue);
  list.Add(&a, &Listener::OnOther);
  // The entries of `a` stand on both sides of `b`'s and use different operations; both go, and `b`
  // stays.
  list.RemoveAll(&a);
  list.Invoke(3);
  EXPECT_THAT(log, ElementsAre("b:3"));
}

}  // namespace
