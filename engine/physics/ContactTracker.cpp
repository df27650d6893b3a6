// Contact events: this step's touching pairs against last step's, delivered to whoever
// listens. A pair is tracked whether or not anyone listens, so a listener added later still
// hears its stay and its exit; only the delivery is skipped.
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include "engine/physics/PhysicsImpl.h"

namespace engine {

namespace {
// Solid contacts closer than this still count as touching, so resting bodies do not flicker
// between enter and exit (metres).
constexpr float kCollisionSlop = 0.01f;
// Triggers need real overlap (metres).
constexpr float kTriggerSlop = 0.0f;

Vector3 VelocityOf(const ColliderRt* c) {
    if (!c || !c->host) return Vector3::zero();
    return c->host->preStepVelocity;
}
}  // namespace

void ContactTracker::CollectPairs() {
    // Last step's pairs lose their slots; this step's get theirs in IndexPairs.
    for (Pair& p : pairs_) {
        if (p.ended) continue;
        p.a->pairSlots.clear();
        p.b->pairSlots.clear();
    }
    nextPairs_.clear();
    contactScratch_.clear();
    btCollisionDispatcher& dispatcher = world_.dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRt* c0 = world_.Resolve(o0, pt.m_index0);
            ColliderRt* c1 = world_.Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trig = c0->trigger || c1->trigger;
            if (pt.getDistance() > (trig ? kTriggerSlop : kCollisionSlop)) continue;
            if (!world_.CollidersMayCollide(*c0, *c1)) continue;
            uint64_t key = PairKey(c0->id, c1->id);
            Pair p;
            p.key = key;
            p.a = c0->id < c1->id ? c0 : c1;
            p.b = c0->id < c1->id ? c1 : c0;
            p.trigger = trig;
            nextPairs_.push_back(p);
            if (trig) continue;
            Vector3 n0 = FromBt(pt.m_normalWorldOnB);  // from o1 toward o0
            ContactPoint cp;
            cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            cp.normal = p.a == c0 ? n0 : -n0;
            cp.separation = pt.getDistance();
            contactScratch_.emplace_back(key, cp);
        }
    }
    // One pair per key: a compound meets another object through many manifold points.
    std::stable_sort(nextPairs_.begin(), nextPairs_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    nextPairs_.erase(std::unique(nextPairs_.begin(), nextPairs_.end(),
                                 [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                     nextPairs_.end());
    std::stable_sort(contactScratch_.begin(), contactScratch_.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    contactList_.clear();
    size_t ci = 0;
    for (Pair& p : nextPairs_) {
        while (ci < contactScratch_.size() && contactScratch_[ci].first < p.key) ++ci;
        p.contactBegin = static_cast<int>(contactList_.size());
        for (; ci < contactScratch_.size() && contactScratch_[ci].first == p.key; ++ci) {
            ContactPoint cp = contactScratch_[ci].second;
            cp.thisCollider = p.a->owner;
            cp.otherCollider = p.b->owner;
            contactList_.push_back(cp);
        }
        p.contactCount = static_cast<int>(contactList_.size()) - p.contactBegin;
    }
    // Merge with last step's pairs into enter, stay and exit, in key order. A pair whose
    // collider left mid-step has had its exit already.
    events_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (i < pairs_.size() && pairs_[i].ended) {
            ++i;
            continue;
        }
        if (j >= nextPairs_.size() || (i < pairs_.size() && pairs_[i].key < nextPairs_[j].key)) {
            events_.push_back({EventKind::Exit, pairs_[i].key, Ended(pairs_[i])});
            ++i;
        } else if (i >= pairs_.size() || nextPairs_[j].key < pairs_[i].key) {
            events_.push_back({EventKind::Enter, nextPairs_[j].key, {}});
            ++j;
        } else {
            nextPairs_[j].enteredA = pairs_[i].enteredA;
            nextPairs_[j].enteredB = pairs_[i].enteredB;
            // A pair that switched between trigger and solid starts over.
            if (nextPairs_[j].trigger == pairs_[i].trigger) {
                events_.push_back({EventKind::Stay, nextPairs_[j].key, {}});
            } else {
                events_.push_back({EventKind::Exit, pairs_[i].key, Ended(pairs_[i])});
                nextPairs_[j].enteredA = nextPairs_[j].enteredB = false;
                events_.push_back({EventKind::Enter, nextPairs_[j].key, {}});
            }
            ++i;
            ++j;
        }
    }
    pairs_.swap(nextPairs_);
    IndexPairs();
}

void ContactTracker::IndexPairs() {
    for (size_t k = 0; k < pairs_.size(); ++k) {
        pairs_[k].a->pairSlots.push_back(static_cast<int>(k));
        pairs_[k].b->pairSlots.push_back(static_cast<int>(k));
    }
}

ContactTracker::EndedPair ContactTracker::Ended(const Pair& p) {
    return {Ref<Collider>(p.a->owner), Ref<Collider>(p.b->owner), p.trigger, p.enteredA, p.enteredB};
}

ContactTracker::Pair* ContactTracker::FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key && !it->ended ? &*it : nullptr;
}

// Sends one event to the behaviours on self's object and on its body's object.
void ContactTracker::Deliver(EventKind kind, bool trigger, Collider& self, Collider& other, Rigidbody* selfBody,
                             Rigidbody* otherBody, const ContactPoint* cps, int count, bool flip, Vector3 relVel) {
    uint32_t hook = trigger ? (kind == EventKind::Enter  ? kHookTriggerEnter
                               : kind == EventKind::Stay ? kHookTriggerStay
                                                         : kHookTriggerExit)
                            : (kind == EventKind::Enter  ? kHookCollisionEnter
                               : kind == EventKind::Stay ? kHookCollisionStay
                                                         : kHookCollisionExit);
    GameObject* selfObject = self.gameObject();
    GameObject* bodyObject = selfBody ? selfBody->gameObject() : nullptr;
    if (bodyObject == selfObject) bodyObject = nullptr;
    bool anyone = (selfObject->contactHooks() & hook) || (bodyObject && (bodyObject->contactHooks() & hook));
    if (!anyone) return;
    // Held as Refs: a handler may destroy either object at once.
    Ref<GameObject> targets[2] = {Ref<GameObject>(selfObject), Ref<GameObject>(bodyObject)};
    Ref<Collider> otherRef(&other);
    Collision col;
    if (!trigger) {
        col.collider = &other;
        col.rigidbody = otherBody;
        col.transform = other.transform();
        col.gameObject = other.gameObject();
        col.relativeVelocity = relVel;
        col.contacts.reserve(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            ContactPoint cp = cps[k];
            if (flip) {
                cp.normal = -cp.normal;
                std::swap(cp.thisCollider, cp.otherCollider);
            }
            col.contacts.push_back(cp);
        }
    }
    for (auto& target : targets) {
        GameObject* go = target.get();
        if (!go || !otherRef || !(go->contactHooks() & hook)) continue;
        // Index loop over live components: a handler may add or remove components.
        for (size_t i = 0; target && otherRef && i < go->components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components()[i].get());
            if (!b || !b->awoken() || !(b->type().hooks & hook)) continue;
            switch (kind) {
                case EventKind::Enter: trigger ? b->OnTriggerEnter(other) : b->OnCollisionEnter(col); break;
                case EventKind::Stay: trigger ? b->OnTriggerStay(other) : b->OnCollisionStay(col); break;
                case EventKind::Exit: trigger ? b->OnTriggerExit(other) : b->OnCollisionExit(col); break;
            }
        }
    }
}

// Exits for a pair that is over; only the sides that saw its enter hear of it.
void ContactTracker::DeliverExit(const EndedPair& p) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    Ref<Collider> ra(a), rb(b);
    if (p.enteredA && ra && rb)
        Deliver(EventKind::Exit, p.trigger, *a, *b, a->attachedRigidbody(), b->attachedRigidbody(), nullptr, 0, false,
                Vector3::zero());
    if (p.enteredB && ra && rb)
        Deliver(EventKind::Exit, p.trigger, *b, *a, b->attachedRigidbody(), a->attachedRigidbody(), nullptr, 0, false,
                Vector3::zero());
}

void ContactTracker::DispatchEvents() {
    // Handlers may add, disable or destroy colliders: events are replayed from a copy and
    // every pair is looked up again before each side hears of it.
    std::vector<PendingEvent> list;
    list.swap(events_);
    for (const PendingEvent& ev : list) {
        if (ev.kind == EventKind::Exit) {
            DeliverExit(ev.ended);
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            Pair* p = FindPair(ev.key);
            if (!p) break;
            bool& entered = side == 0 ? p->enteredA : p->enteredB;
            if (ev.kind == EventKind::Enter) {
                if (entered) continue;
                entered = true;
            } else if (!entered) {
                continue;
            }
            ColliderRt* self = side == 0 ? p->a : p->b;
            ColliderRt* other = side == 0 ? p->b : p->a;
            Vector3 rel = VelocityOf(other) - VelocityOf(self);
            Deliver(ev.kind, p->trigger, *self->owner, *other->owner, self->body ? self->body->owner : nullptr,
                    other->body ? other->body->owner : nullptr, contactList_.data() + p->contactBegin,
                    p->contactCount, side == 1, rel);
        }
    }
    if (events_.empty()) {
        list.clear();
        events_.swap(list);  // keep the capacity
    }
}

void ContactTracker::EndPairsOf(ColliderRt& c, bool notify) {
    std::vector<EndedPair> ended;
    for (int slot : c.pairSlots) {
        Pair& p = pairs_[static_cast<size_t>(slot)];
        if (notify) ended.push_back(Ended(p));
        p.ended = true;
        // The other side forgets the pair too: every slot a collider holds is a live pair of
        // its own, so the next step can clear them all through the live pairs.
        ColliderRt* other = p.a == &c ? p.b : p.a;
        std::erase(other->pairSlots, slot);
    }
    c.pairSlots.clear();
    for (const EndedPair& p : ended) DeliverExit(p);
}

}  // namespace engine
