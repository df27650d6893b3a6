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

void Routine::await_suspend(Handle parent) { Engine::current().StartChildRoutine(parent, std::move(*this)); }

void Seconds::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = WaitKind::Seconds;
    w.until = Time::time + seconds;
    w.frame = Time::frameCount;
    Engine::current().SetWait(h, std::move(w));
}

void RealSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = WaitKind::RealSeconds;
    w.until = Time::realtimeSinceStartup + seconds;
    w.frame = Time::frameCount;
    Engine::current().SetWait(h, std::move(w));
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = WaitKind::NextFrame;
    w.frame = Time::frameCount;
    Engine::current().SetWait(h, std::move(w));
}

void NextFixedStep::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = WaitKind::NextFixedStep;
    w.fixedStep = Engine::current().fixedStepCount();
    Engine::current().SetWait(h, std::move(w));
}

void Until::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = WaitKind::Until;
    w.predicate = predicate;
    w.frame = Time::frameCount;
    Engine::current().SetWait(h, std::move(w));
}

void Await::await_suspend(Routine::Handle h) const {
    RoutineWait w;
    w.kind = WaitKind::Operation;
    w.operation = operation;
    w.frame = Time::frameCount;
    Engine::current().SetWait(h, std::move(w));
}

}  // namespace engine
