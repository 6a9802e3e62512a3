#include "engine/object.h"

#include <vector>

namespace engine {
namespace {

// The process-wide handle table. A slot is reused after its object dies, with a new generation,
// so stale ids resolve to nothing. Engine thread only (see Object).
struct HandleTable {
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: a default id resolves to nothing
  std::vector<uint32_t> freeSlots;
};

HandleTable& Table() {
  // Never destroyed, so objects that outlive static destruction can still retire their ids.
  static HandleTable* table = new HandleTable;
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
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
}

Object::~Object() {
  HandleTable& t = Table();
  HandleTable::Slot& slot = t.slots[id_.index];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;  // 0 is the "no object" generation
  t.freeSlots.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
  if (id.generation == 0) return nullptr;
  HandleTable& t = Table();
  if (id.index >= t.slots.size()) return nullptr;
  const HandleTable::Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
