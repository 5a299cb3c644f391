// Timed routines: C++20 coroutines owned by a Behaviour and resumed by the engine once per frame
// (after every OnUpdate). A routine runs synchronously from StartRoutine() up to its first wait.
// It ends when it returns, when its behaviour is destroyed or its object deactivated, or on
// StopAllRoutines(). Every wait resumes in a later frame than the one it began in.
//
//   Routine Fire() { for (;;) { Shoot(); co_await WaitForSeconds(0.5f); } }
//   StartRoutine(Fire());
//
// Wait objects carry no state between uses: one `WaitForSeconds wait(0.3f);` may be awaited again
// and again. A routine may await another routine (`co_await Child();`) and resumes when it ends.
// Cost: one coroutine frame per routine started, taken from a free list (heap only when cold).
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>

namespace engine {

namespace detail {
struct RoutineEntry;
}

class Routine {
public:
    struct promise_type {
        detail::RoutineEntry* entry = nullptr;
        std::exception_ptr error;
        std::coroutine_handle<> continuation;  // parent routine awaiting this one
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Coroutine frames come from size-class free lists: a unit that starts the same routine
        // again and again reuses the same block, with no heap allocation once warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine from inside another starts it as a child and waits for it to end.
    bool await_ready() const noexcept { return !handle_; }
    // Runs the child up to its first wait; false (parent goes on at once) when it ended already.
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resume once `seconds` of game time (scaled by Time::timeScale) have passed.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resume once `seconds` of unscaled time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resume in the first frame (after the current one) in which the predicate is true.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
