// Resumable routines (C++20 coroutines) started by a behaviour. A routine awaits
// Seconds (scaled time), RealSeconds (real time, so a time freeze ends on schedule),
// NextFrame, NextFixedStep, Until(predicate), another Routine, or a load operation.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;
class AsyncOperation;

using RoutineId = int;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, NextFixedStep, Until, Child, Operation };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float until = 0;  // absolute scaled or real time
    int frame = 0;    // frame the wait began
    int fixedStep = 0;
    std::function<bool()> predicate;
    RoutineId child = 0;
    std::shared_ptr<AsyncOperation> operation;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineId entry = 0;  // the engine's entry, set when it takes the routine over
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // Awaiting a routine inside another runs it as a child: the parent resumes when it ends.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Until and Await have constructors on purpose: GCC 12 destroys an aggregate-initialised
// temporary of a co_await expression twice, which frees what they hold.
struct Until {
    Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// A background operation a routine can await (scene loads); done when isDone turns true.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone = false;
    float progress = 0;
    bool allowSceneActivation = true;
    int priority = 0;
    std::function<void(AsyncOperation&)> completed;
};

struct Await {
    Await(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return !operation || operation->isDone; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
