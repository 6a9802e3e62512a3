#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace engine {

// The transforms of one World that changed since its consumer last took the list, so that the
// consumer (physics) looks at what moved rather than at everything it keeps. An entry is the
// root of a change: its own local pose or parent changed, and with it the world pose of its
// whole subtree, or its object's layer changed. One entry per transform between two takes, so
// the list never outgrows the World. Off, and empty, while nothing consumes it.
// Engine thread only.
class TransformJournal {
 public:
  bool on() const { return consumers_ > 0; }
  // A consumer starts or stops reading; the journal records while at least one reads.
  void AddConsumer();
  void RemoveConsumer();

  void Record(Transform& t) {
    if (consumers_ > 0 && t.journalRound_ != round_) Add(t);
  }
  bool Recorded(const Transform& t) const { return t.journalRound_ == round_; }
  // Takes back the last entry when it is `t`'s: a change that its consumer has already seen to.
  void Withdraw(Transform& t);
  // A transform that goes: its entry, if it has one, reads nullptr.
  void Forget(const Transform& t) {
    if (t.journalRound_ == round_) entries_[t.journalSlot_] = nullptr;
  }
  // Hands over the entries recorded since the last take (nullptr where a transform went) by
  // swapping them into `out`, and starts a new round: both lists keep their memory.
  void Take(std::vector<Transform*>& out);
  size_t size() const { return entries_.size(); }

  // Counts the changes of parent in the World, which change what lies below a transform.
  void NoteReparent() { ++reparents_; }
  uint64_t reparents() const { return reparents_; }

  // Counts the components a consumer follows on the object of `t`; the walk below passes by
  // the objects that have none.
  static void Follow(Transform& t) { ++t.followed_; }
  static void Unfollow(Transform& t) { --t.followed_; }
  static uint32_t followed(const Transform& t) { return t.followed_; }

  // Calls visit(GameObject&) on the objects of `root`'s subtree (`root` included) that have
  // followed components. `stack` is scratch.
  template <class F>
  static void VisitFollowed(const Transform& root, std::vector<const Transform*>& stack, F&& visit);

 private:
  void Add(Transform& t);

  std::vector<Transform*> entries_;
  uint64_t round_ = 1;  // transforms recorded in this round carry it
  uint64_t reparents_ = 0;
  int consumers_ = 0;
};

template <class F>
void TransformJournal::VisitFollowed(const Transform& root, std::vector<const Transform*>& stack,
                                     F&& visit) {
  // The root apart: most entries have no children, and the walk then needs no stack.
  if (root.followed_ > 0) visit(root.gameObject());
  if (root.children_.empty()) return;
  stack.assign(root.children_.begin(), root.children_.end());
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    if (t->followed_ > 0) visit(t->gameObject());
    stack.insert(stack.end(), t->children_.begin(), t->children_.end());
  }
}

}  // namespace engine
