#pragma once
// Waiting routines: C++20 coroutines started by a component and resumed by the World once per frame,
// after the timers. They end with their component (destroyed or its object deactivated).
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace dn {

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;               // game or real time at which the wait is over
    std::function<bool()> predicate;  // for WaitKind::Until
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    HandleType Release() { return std::exchange(handle_, {}); }

  private:
    HandleType handle_;
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await WaitForSeconds(t): resumes on the first frame after t seconds of scaled game time.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {{WaitKind::GameTime, detail::GameTimeNow() + seconds, {}}};
}
// co_await WaitForSecondsRealtime(t): the same on unscaled time.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {{WaitKind::RealTime, detail::RealTimeNow() + seconds, {}}};
}
// co_await NextFrame(): resumes in the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() {
    return {{WaitKind::NextFrame, 0.0, {}}};
}
// co_await WaitUntil(f): resumes in the first routine phase where f() is true.
// Name the predicate before the co_await (auto ready = [..] {..}; co_await WaitUntil(ready);): GCC 12 may
// destroy a capturing lambda made inside the co_await expression twice.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {{WaitKind::Until, 0.0, std::move(predicate)}};
}

}  // namespace dn
