#include "transform_journal.h"

#include <utility>

namespace engine {

void TransformJournal::AddConsumer() {
  ++consumers_;
}

void TransformJournal::RemoveConsumer() {
  if (consumers_ == 0) return;
  if (--consumers_ == 0) {
    // Nobody reads any more: drop the entries, and the stamps of the transforms that had one
    // no longer match.
    entries_.clear();
    ++round_;
  }
}

void TransformJournal::Add(Transform& t) {
  t.journalRound_ = round_;
  t.journalSlot_ = static_cast<uint32_t>(entries_.size());
  entries_.push_back(&t);
}

void TransformJournal::Withdraw(Transform& t) {
  if (!Recorded(t) || t.journalSlot_ + 1 != entries_.size()) return;
  entries_.pop_back();
  t.journalRound_ = 0;
}

void TransformJournal::Take(std::vector<Transform*>& out) {
  out.clear();
  out.swap(entries_);
  ++round_;
}

}  // namespace engine
