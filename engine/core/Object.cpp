#include "engine/core/Object.h"

#include "engine/core/Memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace engine {
namespace {

using Slot = detail::HandleSlot;

// The slots live in one address range reserved up front and committed by the system page by page
// as objects are made. A growing vector would copy the whole table at every doubling (an army of
// 20,000 a side makes millions of objects) and keep up to twice the slots it needs; here the
// table costs what is in use and never moves.
struct HandleTable {
    static constexpr size_t kMaxSlots = size_t{1} << 26;  // 1 GiB of address space, not memory

    HandleTable() {
        void* range = mmap(nullptr, kMaxSlots * sizeof(Slot), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED) {
            std::fprintf(stderr, "engine: cannot reserve the object handle table\n");
            std::abort();
        }
        slots = static_cast<Slot*>(range);
        slots[0] = Slot{};  // slot 0 is never used
        count = 1;
        detail::gHandleSlots = slots;
        detail::gHandleSlotCount = count;
    }
    ~HandleTable() = default;  // the range goes with the process: objects may outlive statics

    Slot* slots = nullptr;
    uint32_t count = 0;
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
        if (t.count >= HandleTable::kMaxSlots) {
            std::fprintf(stderr, "engine: more than %zu objects at once\n", HandleTable::kMaxSlots);
            std::abort();
        }
        slot_ = t.count;
        t.slots[slot_] = Slot{};
        detail::gHandleSlotCount = ++t.count;
    }
    Slot& s = t.slots[slot_];
    s.target = this;
    s.destroyRequested = false;
    generation_ = s.generation;
}

Object::~Object() {
    HandleTable& t = Table();
    Slot& s = t.slots[slot_];
    assert(s.target == this);  // a slot can only be freed by its owner
    s.target = nullptr;
    s.destroyRequested = false;
    if (++s.generation == 0) s.generation = 1;  // 0 means empty
    t.freeList.push_back(slot_);
}

namespace detail {
void SortFreeHandleSlots() {
    // Highest first: new objects take slots from the back, so they fill the table from its start.
    std::vector<uint32_t>& free = Table().freeList;
    std::sort(free.begin(), free.end(), std::greater<uint32_t>());
}
}  // namespace detail

}  // namespace engine
