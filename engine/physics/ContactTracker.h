// Turns the pairs Bullet keeps in contact after a step into trigger and collision events:
// enter for a pair that is new, stay for one that goes on, exit for one that is over, and
// exits when a collider leaves the world, so counted enters always meet their exits. The
// physics world owns one and calls it after each step and when a collider goes.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/physics/Collision.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class Rigidbody;
struct ColliderRt;
struct PhysicsImpl;

class ContactTracker {
public:
    explicit ContactTracker(PhysicsImpl& world) : world_(world) {}

    // Reads this step's touching pairs from Bullet and works out the events they make.
    void CollectPairs();
    // Sends the events to the behaviours that listen on either side.
    void DispatchEvents();
    // Forgets every pair of c, telling the sides that had entered when notify is set. Costs
    // what c has, not what the world has.
    void EndPairsOf(ColliderRt& c, bool notify);

private:
    struct Pair {
        uint64_t key = 0;
        ColliderRt* a = nullptr;  // lower id
        ColliderRt* b = nullptr;
        bool trigger = false;
        bool enteredA = false, enteredB = false;
        bool ended = false;  // its collider left mid-step; a and b may be gone
        int contactBegin = 0, contactCount = 0;
    };
    enum class EventKind { Enter, Stay, Exit };
    // A pair that is over, held by Refs: its colliders may go before its exit is delivered.
    struct EndedPair {
        Ref<Collider> a, b;
        bool trigger = false;
        bool enteredA = false, enteredB = false;
    };
    struct PendingEvent {
        EventKind kind;
        uint64_t key;
        EndedPair ended;  // for exits
    };

    static EndedPair Ended(const Pair& p);
    Pair* FindPair(uint64_t key);
    void IndexPairs();
    void Deliver(EventKind kind, bool trigger, Collider& self, Collider& other, Rigidbody* selfBody,
                 Rigidbody* otherBody, const ContactPoint* cps, int count, bool flip, Vector3 relVel);
    void DeliverExit(const EndedPair& p);

    PhysicsImpl& world_;
    std::vector<Pair> pairs_, nextPairs_;  // by key
    std::vector<std::pair<uint64_t, ContactPoint>> contactScratch_;
    std::vector<ContactPoint> contactList_;
    std::vector<PendingEvent> events_;
};

}  // namespace engine
