/*
 * Turns each co_await into a RoutineWait, which the engine stores in the suspended routine's
 * promise and tests later to decide when to resume it. Timed waits store an absolute deadline on
 * their own clock, scaled or real. Awaiting another routine takes a different path: the engine
 * takes over its handle and runs it as a child.
 */
#include "engine/scene/Routine.h"

#include <cstdio>
#include <exception>
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    std::fprintf(stderr, "error: a routine threw; routines must not throw\n");
    std::terminate();
}

// Moving from *this leaves the awaited Routine empty, so its destructor does not destroy the
// coroutine frame the engine now owns.
void Routine::await_suspend(Handle parent) { Engine::current().StartChildRoutine(parent, std::move(*this)); }

namespace {
// Every wait starts in the frame it was asked for; the kind says what ends it.
RoutineWait WaitFrom(WaitKind kind) {
    RoutineWait w;
    w.kind = kind;
    w.frame = Time::frameCount;
    return w;
}
}  // namespace

void Seconds::await_suspend(Routine::Handle h) const {
    RoutineWait w = WaitFrom(WaitKind::Seconds);
    w.until = Time::time + seconds;
    Engine::current().SetWait(h, std::move(w));
}

void RealSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait w = WaitFrom(WaitKind::RealSeconds);
    w.until = Time::realtimeSinceStartup + seconds;
    Engine::current().SetWait(h, std::move(w));
}

void NextFrame::await_suspend(Routine::Handle h) const { Engine::current().SetWait(h, WaitFrom(WaitKind::NextFrame)); }

void NextFixedStep::await_suspend(Routine::Handle h) const {
    RoutineWait w = WaitFrom(WaitKind::NextFixedStep);
    // The wait ends once the engine's count has risen above this value.
    w.fixedStep = Engine::current().fixedStepCount();
    Engine::current().SetWait(h, std::move(w));
}

void Until::await_suspend(Routine::Handle h) const {
    RoutineWait w = WaitFrom(WaitKind::Until);
    w.predicate = predicate;
    Engine::current().SetWait(h, std::move(w));
}

void Await::await_suspend(Routine::Handle h) const {
    RoutineWait w = WaitFrom(WaitKind::Operation);
    w.operation = operation;
    Engine::current().SetWait(h, std::move(w));
}

}  // namespace engine
