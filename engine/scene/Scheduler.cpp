// The engine's scheduler: delayed calls by operation name (Invoke and its kin) and resumable
// routines, both owned by a behaviour. Engine::Frame runs them after Update; the routines
// waiting on a fixed step run after each one.
#include <algorithm>
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// Delayed calls

void Engine::Invoke(Behaviour& b, const std::string& op, float delay, float rate) {
    if (!b.type().FindOp(op)) {
        Log::Warning("\"" + b.type().name + "\" has no operation \"" + op + "\" to call later");
        return;
    }
    // Numbers only grow and new calls go to the back, so invocations_ stays sorted by seq.
    // InvocationIndex relies on that for its binary search.
    const uint64_t seq = nextInvocationSeq_++;
    // A negative delay counts as zero. The current frame is stored because a call does not run in
    // the frame that queued it. The rate selects the mode: negative runs once, zero runs once a
    // frame, positive repeats at that interval.
    invocations_.push_back({Ref<Behaviour>(&b), op, static_cast<float>(time_) + std::max(0.0f, delay), rate,
                            Time::frameCount, false, seq, b.GetInstanceID()});
    invocationsByOwner_[b.GetInstanceID()].push_back(seq);
}

// Where a pending call sits, or -1 once it has been swept out.
std::ptrdiff_t Engine::InvocationIndex(uint64_t seq) const {
    auto it = std::lower_bound(invocations_.begin(), invocations_.end(), seq,
                               [](const Invocation& inv, uint64_t s) { return inv.seq < s; });
    return it != invocations_.end() && it->seq == seq ? it - invocations_.begin() : -1;
}

// Looks up by the stored owner id rather than through the target, which may already be destroyed.
void Engine::ForgetInvocation(const Invocation& inv) {
    auto it = invocationsByOwner_.find(inv.owner);
    if (it == invocationsByOwner_.end()) return;
    std::erase(it->second, inv.seq);
    if (it->second.empty()) invocationsByOwner_.erase(it);
}

void Engine::RunInvokes() {
    // Calls queued by the operations run below land past n and wait for a later pass. Entries are
    // reached by index because such additions can move the storage.
    size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invocations_[i].cancelled) continue;
        Behaviour* b = invocations_[i].target.get();
        if (!b) {
            invocations_[i].cancelled = true;
            continue;
        }
        // A repeating call catches up when a frame spans several intervals: due at 1.0 with rate
        // 0.1 and the time at 1.25, it runs three times and is next due at 1.3. The guard caps
        // this at 64 runs a pass; what remains due is taken up in the next one.
        for (int guard = 0; guard < 64; ++guard) {
            Invocation& inv = invocations_[i];
            if (inv.cancelled || Time::time < inv.due || Time::frameCount <= inv.frame) break;
            // The name is copied and the entry rescheduled or marked before the call, since inv
            // may dangle once the operation queues something. It also means a one-shot call no
            // longer counts as pending while it runs.
            std::string op = inv.op;
            if (inv.rate >= 0) {
                inv.due += std::max(inv.rate, 0.0f);
                // With a zero rate the due time does not advance, so the frame stamp is what stops
                // the loop from running it again in this frame.
                if (inv.rate <= 0) inv.frame = Time::frameCount;
            } else {
                inv.cancelled = true;
            }
            b->CallOp(op);
            // The operation may have destroyed its own behaviour, and b must not be used after
            // that.
            if (!invocations_[i].target) break;
        }
    }
    // The owner index is updated while the marked entries still exist, so it keeps no numbers of
    // swept calls.
    for (const Invocation& inv : invocations_)
        if (inv.cancelled) ForgetInvocation(inv);
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

// Marks rather than removes: the call being run may cancel itself or others, and the
// frame's pass sweeps the marked ones out when it ends.
void Engine::CancelInvoke(Behaviour& b, const std::string* op) {
    auto it = invocationsByOwner_.find(b.GetInstanceID());
    if (it == invocationsByOwner_.end()) return;
    for (uint64_t seq : it->second)
        if (std::ptrdiff_t i = InvocationIndex(seq); i >= 0 && (!op || invocations_[i].op == *op))
            invocations_[i].cancelled = true;
}

// Cancelled calls stay in the list until the sweep, so they have to be skipped here. A null op
// asks about any operation.
bool Engine::IsInvoking(const Behaviour& b, const std::string* op) const {
    auto it = invocationsByOwner_.find(b.GetInstanceID());
    if (it == invocationsByOwner_.end()) return false;
    for (uint64_t seq : it->second)
        if (std::ptrdiff_t i = InvocationIndex(seq);
            i >= 0 && !invocations_[i].cancelled && (!op || invocations_[i].op == *op))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Routines

Engine::RoutineEntry* Engine::FindRoutine(RoutineId id) const {
    auto it = routineById_.find(id);
    return it == routineById_.end() ? nullptr : it->second;
}

// Entries are held on the heap, so the returned reference survives growth of routines_. An ownerId
// of 0 means no owner and is left out of the owner index.
Engine::RoutineEntry& Engine::AddRoutine(Ref<Behaviour> owner, int ownerId, Routine::Handle handle, RoutineId parent) {
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = std::move(owner);
    entry->ownerId = ownerId;
    entry->handle = handle;
    entry->parent = parent;
    // Lets StartChildRoutine get from a bare coroutine handle back to its entry.
    handle.promise().entry = entry->id;
    RoutineEntry& r = *entry;
    routineById_[r.id] = &r;
    if (ownerId) routinesByOwner_[ownerId].push_back(r.id);
    if (RoutineEntry* p = FindRoutine(parent)) p->children.push_back(r.id);
    routines_.push_back(std::move(entry));
    return r;
}

// Runs the body at once, up to its first wait, so the returned id may belong to a routine that has
// already finished. When the start is refused the result is 0 and the Routine parameter destroys
// the unstarted coroutine.
RoutineId Engine::StartRoutine(Behaviour& b, Routine routine) {
    if (!routine) return 0;
    if (!b.gameObject()->activeInHierarchy()) {
        Log::Warning("a routine of \"" + b.name() + "\" could not start: the object is inactive");
        return 0;
    }
    RoutineEntry& r = AddRoutine(Ref<Behaviour>(&b), b.GetInstanceID(), routine.release(), 0);
    const RoutineId id = r.id;
    StepRoutine(r);
    return id;
}

void Engine::StartChildRoutine(Routine::Handle parentHandle, Routine child) {
    RoutineEntry* parent = FindRoutine(parentHandle.promise().entry);
    // The child inherits the parent's owner, so StopRoutines on that behaviour reaches both. A
    // parent without an entry falls back to the behaviour whose routine is being stepped.
    Ref<Behaviour> owner = parent ? parent->owner : Ref<Behaviour>(routineOwner_);
    const int ownerId = parent ? parent->ownerId : (routineOwner_ ? routineOwner_->GetInstanceID() : 0);
    RoutineEntry& r = AddRoutine(std::move(owner), ownerId, child.release(), parent ? parent->id : 0);
    RoutineWait w;
    w.kind = WaitKind::Child;
    w.child = r.id;
    // The parent's wait is in place before the child first runs. A child that finishes in that
    // first step is simply marked done, and the parent resumes in a later check rather than from
    // inside its own suspension.
    parentHandle.promise().wait = std::move(w);
    StepRoutine(r);
}

void Engine::SetWait(Routine::Handle h, RoutineWait wait) { h.promise().wait = std::move(wait); }

void Engine::StepRoutine(RoutineEntry& r) {
    // The running test matters because resuming a coroutine that is not suspended is undefined
    // behaviour.
    if (r.done || !r.handle || r.running) return;
    Behaviour* owner = r.owner.get();
    if (!owner) {
        r.done = true;
        return;
    }
    RoutineId id = r.id;
    Routine::Handle h = r.handle;
    // Steps nest when a routine starts another one, so the previous owner is saved and restored
    // afterwards.
    Behaviour* savedOwner = routineOwner_;
    routineOwner_ = owner;
    // Cleared before resuming because the body writes its next wait while it runs; clearing
    // afterwards would wipe that out.
    h.promise().wait = {};
    r.running = true;
    h.resume();
    // The entry may have moved in memory? No: entries are heap-held; but it may be stopped.
    RoutineEntry* self = FindRoutine(id);
    routineOwner_ = savedOwner;
    // Without an entry the coroutine frame may be gone too, so the handle must not be touched.
    if (!self) return;
    self->running = false;
    if (h.done()) self->done = true;
}

bool Engine::RoutineReady(const RoutineEntry& r, bool fixedPhase) const {
    const RoutineWait& w = r.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::NextFixedStep: return fixedPhase && fixedStepCount_ > w.fixedStep;
        // Checked in both phases. A child that no longer has an entry counts as finished, since
        // the sweep may have removed it already.
        case WaitKind::Child: {
            RoutineEntry* c = FindRoutine(w.child);
            return !c || c->done;
        }
        default: break;
    }
    // The remaining kinds end only in the per-frame pass.
    if (fixedPhase) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return Time::frameCount > w.frame;
        // The frame test makes even a zero-second wait last until the next frame: asked for in
        // frame 10, it can end in frame 11 at the earliest.
        case WaitKind::Seconds: return Time::frameCount > w.frame && Time::time >= w.until;
        case WaitKind::RealSeconds: return Time::frameCount > w.frame && Time::realtimeSinceStartup >= w.until;
        case WaitKind::Until: return Time::frameCount > w.frame && w.predicate && w.predicate();
        // There is no frame test here, so a finished operation can resume its routine in the frame
        // it was awaited.
        case WaitKind::Operation: return !w.operation || w.operation->isDone;
        default: return false;
    }
}

void Engine::RunRoutines(bool fixedPhase) {
    // Routines started during this loop are beyond n and are not stepped by it a second time.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.done || r.running) continue;
        if (!r.owner) {
            r.done = true;
            continue;
        }
        if (RoutineReady(r, fixedPhase)) StepRoutine(*routines_[i]);
    }
    // A finished child frees its parent in the same pass.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.done || r.running || !r.owner) continue;
        const RoutineWait& w = r.handle.promise().wait;
        if (w.kind == WaitKind::Child && RoutineReady(r, fixedPhase)) StepRoutine(*routines_[i]);
    }
    // Frames are destroyed here and not when a routine is stopped, because a routine may stop
    // itself while its own body is still executing. Entries still running are left for a later
    // pass.
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineEntry>& r) {
        if (!r->done || r->running) return false;
        ForgetRoutine(*r);
        if (r->handle) r->handle.destroy();
        return true;
    });
}

// Takes a finished routine out of the lookups, its parent's list included, so that a
// routine that awaits one child after another for a whole level does not pile up ids.
void Engine::ForgetRoutine(const RoutineEntry& r) {
    routineById_.erase(r.id);
    if (RoutineEntry* parent = FindRoutine(r.parent)) std::erase(parent->children, r.id);
    if (auto it = routinesByOwner_.find(r.ownerId); it != routinesByOwner_.end()) {
        std::erase(it->second, r.id);
        if (it->second.empty()) routinesByOwner_.erase(it);
    }
}

// Only marks entries, which lets callers walk the id lists while stopping. Stopping spreads down
// to the children but not up: a stopped child reads as done, so a parent waiting on it carries on.
void Engine::StopRoutineEntry(RoutineEntry& r) {
    if (r.done) return;
    r.done = true;
    for (RoutineId c : r.children)
        if (RoutineEntry* child = FindRoutine(c)) StopRoutineEntry(*child);
}

void Engine::StopRoutine(RoutineId id) {
    if (RoutineEntry* r = FindRoutine(id)) StopRoutineEntry(*r);
}

void Engine::StopRoutines(const Behaviour& b) {
    auto it = routinesByOwner_.find(b.GetInstanceID());
    if (it == routinesByOwner_.end()) return;
    for (RoutineId id : it->second)
        if (RoutineEntry* r = FindRoutine(id)) StopRoutineEntry(*r);
}

// False for an unknown id, and also for a finished routine that has not been swept yet.
bool Engine::RoutineRunning(RoutineId id) const {
    RoutineEntry* r = FindRoutine(id);
    return r && !r->done;
}

}  // namespace engine
