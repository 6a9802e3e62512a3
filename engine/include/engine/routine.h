#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class World;

// Names one started routine. Stays safe to use after the routine has ended (stopping an ended
// routine does nothing).
struct RoutineHandle {
  uint64_t id = 0;  // 0: no routine
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// A timed routine: a C++20 coroutine returning Routine, started with Component::StartRoutine.
// It may co_await NextFrame{}, WaitSeconds{s}, WaitUntil{predicate} or another Routine (which
// then runs to its end first, its first step at once). Every wait resumes in the routine phase
// of a later frame, never in the frame it began. Engine thread only.
//
//   engine::Routine Blink(Renderer& r) {
//     for (;;) { r.SetEnabled(!r.enabled()); co_await engine::WaitSeconds{0.5f}; }
//   }
//
// A routine is a coroutine frame: capture nothing by reference that may die before it ends, and
// re-check weak references after every wait.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind : uint8_t { kNone, kNextFrame, kSeconds, kUntil, kChild };

  struct promise_type {
    World* world = nullptr;
    WaitKind wait = WaitKind::kNone;
    double waitStart = 0;  // world time (s) when the wait began
    double waitSeconds = 0;
    int64_t waitFrame = 0;  // frame count when the wait began
    std::function<bool()> until;
    Handle child;   // routine being awaited (runs before this one continues)
    Handle parent;  // routine awaiting this one
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Records the wait; the World decides when to resume.
    void BeginWait(WaitKind kind);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine frame over (to the World's scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a Routine runs it as a nested routine of the awaiting one.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle awaiting);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().BeginWait(Routine::WaitKind::kNextFrame);
  }
  void await_resume() const noexcept {}
};

// Resume in the first frame in which at least `seconds` of frame time have passed since the wait
// began (a tolerance of 10 microseconds absorbs rounding of fixed frame times).
struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().waitSeconds = seconds;
    h.promise().BeginWait(Routine::WaitKind::kSeconds);
  }
  void await_resume() const noexcept {}
};

// Resume in the first later frame in which `predicate` returns true (checked once per frame).
//
// GCC 12 destroys the temporaries of a co_await expression twice. A predicate written in
// place must therefore own nothing (capture by reference, or trivially destructible values);
// one that owns something (a std::shared_ptr or std::string captured by value) is named first
// and passed by name, where it is copied:
//   auto loaded = [request] { return request->isDone(); };
//   co_await WaitUntil{loaded};
// The constructor refuses the unsafe form at compile time.
struct WaitUntil {
  template <class F>
    requires std::is_invocable_r_v<bool, F&>
  WaitUntil(F&& f) : predicate(std::forward<F>(f)) {  // NOLINT(google-explicit-constructor)
    static_assert(std::is_lvalue_reference_v<F> ||
                      std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "a predicate written inside co_await must not own resources: name it first");
  }
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().until = std::move(predicate);
    h.promise().BeginWait(Routine::WaitKind::kUntil);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
