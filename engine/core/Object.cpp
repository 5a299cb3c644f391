#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

using Slot = detail::HandleSlot;

struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> freeList;
    int64_t nextInstanceId = 1;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& t = Table();
    instanceId_ = t.nextInstanceId++;
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        detail::gHandleSlots = t.slots.data();
        detail::gHandleSlotCount = static_cast<uint32_t>(t.slots.size());
    }
    Slot& s = t.slots[slot_];
    s.target = this;
    generation_ = s.generation;
}

Object::~Object() {
    HandleTable& t = Table();
    Slot& s = t.slots[slot_];
    assert(s.target == this);  // a slot can only be freed by its owner
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 means empty
    t.freeList.push_back(slot_);
}

}  // namespace engine
