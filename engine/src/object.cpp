#include "engine/object.h"

#include <vector>

namespace engine {
namespace {

// The process-wide handle table. A slot is reused after its object dies, with a new generation,
// so stale ids resolve to nothing. Engine thread only (see Object).
struct HandleTable {
  // Slot 0 stays empty: a default id resolves to nothing.
  std::vector<detail::HandleSlot> slots{detail::HandleSlot{}};
  std::vector<uint32_t> freeSlots;
  // What Resolve reads, after every growth of the slots.
  void Publish() { detail::g_handleSlots = {slots.data(), static_cast<uint32_t>(slots.size())}; }
};

HandleTable& Table() {
  // Never destroyed, so objects that outlive static destruction can still retire their ids.
  static HandleTable* table = [] {
    auto* t = new HandleTable;
    t->Publish();
    return t;
  }();
  return *table;
}

}  // namespace

Object::Object() {
  HandleTable& t = Table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
    t.Publish();
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
}

Object::~Object() {
  HandleTable& t = Table();
  detail::HandleSlot& slot = t.slots[id_.index];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;  // 0 is the "no object" generation
  t.freeSlots.push_back(id_.index);
}

}  // namespace engine
