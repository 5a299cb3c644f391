/*
 * Recycles the memory of coroutine frames and records what a suspended routine waits for. Each
 * awaiter reaches the routine's entry through its promise, writes the wait kind and frame number,
 * then whatever deadline or predicate that kind needs. Awaiting a Routine starts it as a child
 * entry under the parent's owner. The promise's entry pointer must be set before any of these
 * awaits suspends.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineInternal.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

namespace {
// Free lists of coroutine frames by size class (64-byte steps up to 4 KiB); larger frames go to
// the heap directly. Main thread only, like every routine. Blocks are never given back: the
// pool's size is the most routines of one size class alive at once.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* gFreeFrames[kFrameClasses] = {};
// Rounds up to whole steps: 100 bytes is class 2, a 128-byte block. Class 63, up to 4032 bytes, is
// the largest pooled.
std::size_t FrameClass(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeBlock* b = gFreeFrames[c]) {
        gFreeFrames[c] = b->next;
        return b;
    }
    // Allocates the full class size, since the block may later serve any frame of its class.
    return ::operator new(c* kFrameStep);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    // Must give the same class as in operator new, or a block would join a list of another size.
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = gFreeFrames[c];
    gFreeFrames[c] = b;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        // Leaves one owner; otherwise both destructors would destroy the same frame.
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {
detail::RoutineEntry& EntryOf(std::coroutine_handle<Routine::promise_type> h) {
    return *h.promise().entry;
}
void Suspend(std::coroutine_handle<Routine::promise_type> h, detail::WaitKind kind) {
    auto& e = EntryOf(h);
    e.kind = kind;
    e.suspendedFrame = Time::frameCount;
}
}  // namespace

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    detail::RoutineEntry& pe = EntryOf(parent);
    Suspend(parent, detail::WaitKind::Child);
    detail::RoutineEntry* child = detail::StartRoutineEntry(pe.owner, Release(), &pe);
    if (child) return true;
    // No child started, so the wait is undone and returning false resumes the parent at once.
    pe.kind = detail::WaitKind::Running;
    return false;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, detail::WaitKind::NextFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, detail::WaitKind::GameTime);
    // An absolute time: 0.5 seconds awaited at 10.0 gives 10.5.
    EntryOf(h).resumeAt = detail::GameTimeNow() + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, detail::WaitKind::RealTime);
    EntryOf(h).resumeAt = detail::RealTimeNow() + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, detail::WaitKind::Until);
    EntryOf(h).predicate = predicate;
}

}  // namespace engine
