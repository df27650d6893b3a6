// Operations called by name: messages to every component of an object, and callback lists
// bound in data that code fires.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Serves as both ends of a call by name. As a receiver it counts Hit and keeps the last number
// given to Take; as a source it holds the callback list that Fire runs. Describe ties the strings
// to the members, so the names written in the tests must match those given to op, and onHit is
// described as a field beside them. The tests build objects from it, send by name or Fire, then
// read hits and last.
class Listener : public Behaviour {
public:
    int hits = 0;
    float last = 0;
    CallbackList onHit;

    void Hit() { ++hits; }
    void Take(float v) { last = v; }
    void Fire() { onHit.Invoke(); }

    static void Describe(Schema<Listener>& s) {
        s.field("onHit", &Listener::onHit).op("Hit", &Listener::Hit).op("Take", &Listener::Take);
    }
};
ENGINE_REGISTER(Listener);

// Has no operations of its own, so it stands for a component that cannot answer a message.
class Filler : public Behaviour {};

// Answers "Hit" by adding a pile of components to its own object.
class Grower : public Behaviour {
public:
    void Hit() {
        // Runs while the message is still being delivered to this same object, so the set of
        // components grows by 32 under whatever is walking it.
        for (int i = 0; i < 32; ++i) gameObject()->AddComponent<Filler>();
    }
    static void Describe(Schema<Grower>& s) { s.op("Hit", &Grower::Hit); }
};
ENGINE_REGISTER(Grower);
}  // namespace

TEST(Messages, ReachEveryComponentWithTheOperationAndNoneAnsweringIsFine) {
    TestWorld world;
    GameObject* go = world.Make("target");
    auto* a = go->AddComponent<Listener>();
    // Placed between the two listeners, so delivery has to carry on past a component that does not
    // know the name.
    go->AddComponent<Filler>();
    auto* b = go->AddComponent<Listener>();
    go->SendMessage("Take", 2.5f);
    go->SendMessage("Hit");
    EXPECT_EQ(a->last, 2.5f);
    EXPECT_EQ(b->last, 2.5f);
    // A sum of 2 could also be 2 + 0; the two checks on last show that a message does reach both.
    EXPECT_EQ(a->hits + b->hits, 2);
    LogCapture log;
    go->SendMessage("NobodyHasThis");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(CallbackLists, CallComponentsObjectsAndSetActiveAndSkipDeadTargets) {
    TestWorld world;
    auto* source = world.MakeWith<Listener>("source");
    auto* receiver = world.MakeWith<Listener>("receiver");
    GameObject* lamp = world.Make("lamp");
    GameObject* gone = world.Make("gone");
    // Covers four kinds of target: a component, an object whose components answer, an object's own
    // SetActive, and an object that is dead by the time of the call.
    source->onHit.calls = {{Ref<Object>(receiver), "Take", 4.0f},
                           {Ref<Object>(receiver->gameObject()), "Hit", {}},
                           {Ref<Object>(lamp), "SetActive", false},
                           {Ref<Object>(gone), "Hit", {}}};
    // Destroyed after the list is filled and before Fire, so the last entry holds a reference to
    // something gone.
    DestroyImmediate(gone);
    source->Fire();
    EXPECT_EQ(receiver->last, 4.0f);
    EXPECT_EQ(receiver->hits, 1);
    EXPECT_FALSE(lamp->activeSelf());
}

TEST(CallbackLists, AnOperationThatAddsComponentsLeavesTheRestOfTheObjectReachable) {
    TestWorld world;
    auto* source = world.MakeWith<Listener>("source");
    GameObject* target = world.Make("target");
    target->AddComponent<Grower>();
    // Added after the Grower, so it is the component that would be missed if the growth upset the
    // delivery.
    auto* after = target->AddComponent<Listener>();
    source->onHit.calls = {{Ref<Object>(target), "Hit", {}}};
    source->Fire();
    EXPECT_EQ(after->hits, 1);
    // Exactly 32 also shows that the Grower was called once; a second delivery would give 64.
    EXPECT_EQ(target->GetComponents<Filler>().size(), 32u);
}

TEST(CallbackLists, CopiesPointAtTheCopiedHierarchy) {
    TestWorld world;
    GameObject* root = world.Make("Switch");
    GameObject* bulb = world.Make("Bulb");
    // Makes the bulb part of what Instantiate copies; the outside listener stays out of it, and
    // the two targets must be treated differently for that reason.
    bulb->transform()->SetParent(root->transform());
    auto* outside = world.MakeWith<Listener>("outside");
    auto* l = root->AddComponent<Listener>();
    l->onHit.calls = {{Ref<Object>(bulb), "SetActive", false}, {Ref<Object>(outside), "Hit", {}}};

    GameObject* copy = Instantiate(root);
    auto* cl = copy->GetComponent<Listener>();
    // An assertion that ends the test, because the next checks index both entries.
    ASSERT_EQ(cl->onHit.calls.size(), 2u);
    EXPECT_EQ(cl->onHit.calls[0].target.get(), copy->transform()->Find("Bulb")->gameObject());
    EXPECT_EQ(cl->onHit.calls[1].target.get(), outside);
    cl->Fire();
    // Only the copy's list was fired, so the original bulb must stay lit while the copied one goes
    // dark.
    EXPECT_TRUE(bulb->activeSelf());
    EXPECT_FALSE(copy->transform()->Find("Bulb")->gameObject()->activeSelf());
    EXPECT_EQ(outside->hits, 1);
}
