#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineInternal.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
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
    pe.kind = detail::WaitKind::Running;
    return false;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, detail::WaitKind::NextFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, detail::WaitKind::GameTime);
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
