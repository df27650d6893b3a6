// The order in which the engine calls a behaviour's hooks across activation, enabling,
// instantiation and destruction, and what Refs read afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Records the hooks the engine calls as "id.Hook" strings in this shared list and compares the
// list with the expected order. Recorder does the logging, and Add() attaches one and names it;
// the Lifecycle fixture empties the list before each test and supplies a world. A test usually
// builds objects, clears the list to drop the set-up noise, makes one change, and then reads the
// list at once or after stepping frames. Whether a step comes in between matters, since some
// effects are immediate and others wait for the frame. Small helper behaviours that destroy
// themselves inside a hook cover changes made while the engine is still walking an object's
// components.
std::vector<std::string> calls;

class Recorder : public Behaviour {
public:
    std::string id = "r";
    // This flag and the next act inside a hook, so they must be set while the object is still
    // inactive; on an active one Awake and OnEnable have run before AddComponent returns.
    bool destroyInAwake = false;
    bool deactivateInOnEnable = false;
    Ref<GameObject> other;
    Ref<Recorder> peer;
    int counter = 0;

    void Awake() override {
        calls.push_back(id + ".Awake");
        if (destroyInAwake) Destroy(gameObject());
    }
    void OnEnable() override {
        // Logged before the object is switched off, so the OnDisable this causes appears after it
        // in the list.
        calls.push_back(id + ".OnEnable");
        if (deactivateInOnEnable) gameObject()->SetActive(false);
    }
    void Start() override { calls.push_back(id + ".Start"); }
    void Update() override { calls.push_back(id + ".Update"); }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }

    // Names the fields for the engine. The instantiation test relies on these four reaching the
    // copy, and the field lookup test finds counter, other and peer by the names given here.
    static void Describe(Schema<Recorder>& s) {
        s.field("id", &Recorder::id).field("other", &Recorder::other).field("peer", &Recorder::peer)
         .field("counter", &Recorder::counter);
    }
};
ENGINE_REGISTER(Recorder);

// Overrides nothing: the engine must not treat it as having an Update.
class Silent : public Behaviour {};

Recorder* Add(GameObject* go, const std::string& id) {
    auto* r = go->AddComponent<Recorder>();
    // The id arrives after AddComponent. On an active object the first two hooks are therefore
    // logged as "r", while on an inactive one they wait and carry the given id.
    r->id = id;
    return r;
}

class Lifecycle : public ::testing::Test {
protected:
    // The list is global and outlives a test, whereas the world is new for each one. SetUp runs
    // after the fixture is constructed, so entries made while building the world are dropped too.
    void SetUp() override { calls.clear(); }
    TestWorld world;
};
}  // namespace

TEST_F(Lifecycle, AwakeAndOnEnableAtOnceStartBeforeTheFirstUpdate) {
    GameObject* go = world.Make("a");
    // AddComponent wakes the component at once (before its id is set, hence "r").
    Add(go, "a");
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    // Two frames show that Start runs once, ahead of the first Update, and does not repeat.
    world.Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "a.Update"}));
    // The hook mask is kept per type: Silent overrides nothing, so its Update bit must be clear,
    // while Recorder's is set.
    EXPECT_EQ(Registry::Get<Silent>().hooks & kHookUpdate, 0u);
    EXPECT_NE(Registry::Get<Recorder>().hooks & kHookUpdate, 0u);
}

TEST_F(Lifecycle, ActivationChangesRunEnableAndDisableDownTheHierarchy) {
    GameObject* parent = world.Make("parent");
    GameObject* child = world.Make("child");
    child->transform()->SetParent(parent->transform());
    Add(parent, "p");
    Add(child, "c");
    // This frame gets the pending Start calls out of the way before the list is cleared.
    world.Step();
    calls.clear();

    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    // The child was not switched off itself; it is inactive only through its parent.
    EXPECT_FALSE(child->activeInHierarchy());
    calls.clear();
    world.Step();
    EXPECT_TRUE(calls.empty()) << "inactive objects get no Update";

    // The child switched off on its own stays off when the parent comes back.
    child->SetActive(false);
    parent->SetActive(true);
    // The list was empty before, so this also shows that switching off a child that is already
    // inactive through its parent logs no second OnDisable.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable"}));
    calls.clear();
    child->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnEnable"}));

    calls.clear();
    child->GetComponent<Recorder>()->SetEnabled(false);
    // Repeating the same setting is no change, so OnDisable is logged once.
    child->GetComponent<Recorder>()->SetEnabled(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(Lifecycle, AnObjectCreatedInactiveWakesOnlyWhenActivated) {
    GameObject* go = world.Make("sleeper");
    // Has to come before Add, because adding a component to an active object would wake it at
    // once.
    go->SetActive(false);
    auto* r = Add(go, "s");
    world.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(r->awoken());
    go->SetActive(true);
    world.Step();
    // The id was set while the object slept, so even Awake carries it.
    EXPECT_EQ(calls, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndIdempotent) {
    GameObject* go = world.Make("doomed");
    GameObject* child = world.Make("child");
    child->transform()->SetParent(go->transform());
    Ref<GameObject> ref(go);
    // The component sits on the child, so this Ref tests that destroying the parent takes the
    // whole tree with it.
    Ref<Recorder> rec(Add(child, "c"));
    world.Step();
    calls.clear();

    Destroy(go);
    // A second request in the same frame must not run the hooks twice; the counts of 1 below check
    // it.
    Destroy(go);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_EQ(rec.get(), nullptr);
    // Counting one entry leaves open what else the component logs in its last frame.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "c.OnDestroy"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "c.OnDisable"), 1);
    EXPECT_EQ(GameObject::Find("child"), nullptr);

    GameObject* later = world.Make("later");
    Ref<GameObject> laterRef(later);
    Destroy(later, 0.5f);
    // With a delay of 0.5 s the object must still exist at 0.4 s and be gone by 0.6 s.
    world.StepSeconds(0.4f);
    EXPECT_TRUE(laterRef);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(laterRef);
}

TEST_F(Lifecycle, DestroyInsideAwakeStillEndsCleanly) {
    GameObject* go = world.Make("selfish");
    go->SetActive(false);
    auto* r = Add(go, "x");
    r->destroyInAwake = true;
    Ref<GameObject> ref(go);
    go->SetActive(true);
    world.Step();
    EXPECT_FALSE(ref);
    // The object is destroyed during Awake, before its first frame, so Start must not come, yet
    // OnDestroy still does, once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "x.Start"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "x.OnDestroy"), 1);
}

TEST_F(Lifecycle, DeactivationInsideOnEnableStopsTheRestOfTheWakeUp) {
    GameObject* go = world.Make("flaky");
    go->SetActive(false);
    auto* first = Add(go, "first");
    first->deactivateInOnEnable = true;
    Add(go, "second");
    // Wakes the components in the order they were added. The first switches the object off from
    // its own OnEnable, so its OnDisable runs nested inside this call.
    go->SetActive(true);
    EXPECT_FALSE(go->activeSelf());
    // The second component never woke: the object was switched off before its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Awake", "first.OnEnable", "first.OnDisable"}));
    world.Step();
    // The Start still owed to the first component must not run on an object that is now inactive.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "first.Start"), 0);
}

TEST_F(Lifecycle, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    GameObject* outside = world.Make("outside");
    GameObject* root = world.Make("Enemy");
    GameObject* limb = world.Make("Limb");
    limb->transform()->SetParent(root->transform());
    limb->transform()->SetLocalPosition({0, 1, 0});
    auto* rootRec = Add(root, "root");
    auto* limbRec = Add(limb, "limb");
    // These two references point inside the tree being copied and must lead to the copy's own
    // limb; the limb's reference to "outside" must stay as it is.
    rootRec->other = limb;
    rootRec->peer = limbRec;
    limbRec->other = outside;
    limbRec->counter = 7;
    calls.clear();

    GameObject* copy = Instantiate(root, Vector3{10, 0, 0}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Enemy(Clone)");
    // Only the root's name gains "(Clone)", so the child is still found as "Limb".
    Transform* copyLimb = copy->transform()->Find("Limb");
    ASSERT_NE(copyLimb, nullptr);
    EXPECT_EQ(copyLimb->gameObject()->name(), "Limb");
    // The limb keeps its local offset (0, 1, 0) under a root placed at (10, 0, 0).
    EXPECT_TRUE(copyLimb->position() == Vector3(10, 1, 0));

    auto* copyRec = copy->GetComponent<Recorder>();
    auto* copyLimbRec = copyLimb->GetComponent<Recorder>();
    // Compared with the copied limb: a plain copy of the field would still point at the
    // original's.
    EXPECT_EQ(copyRec->other.get(), copyLimb->gameObject());
    EXPECT_EQ(copyRec->peer.get(), copyLimbRec);
    EXPECT_EQ(copyLimbRec->other.get(), outside);
    EXPECT_EQ(copyLimbRec->counter, 7);
    // Awake of the copies already sees the copied fields.
    EXPECT_EQ(calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "limb.Awake", "limb.OnEnable"}));

    root->SetActive(false);
    calls.clear();
    GameObject* sleeping = Instantiate(root);
    EXPECT_FALSE(sleeping->activeSelf()) << "a copy of an inactive source stays inactive";
    EXPECT_TRUE(calls.empty());
}

TEST_F(Lifecycle, TemplatesInDormantStorageNeverRunHooks) {
    // The object is active but lives in the template scene, which keeps it dormant: no hooks run
    // and type lookups pass it by.
    GameObject* tmpl = GameObject::Create("Husk", world.engine().templateScene());
    Add(tmpl, "t");
    world.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    // Copying is what brings a template to life: the copy is not dormant and wakes with the id
    // already set on the template.
    GameObject* live = Instantiate(tmpl);
    EXPECT_FALSE(live->dormant());
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"t.Awake", "t.OnEnable", "t.Start", "t.Update"}));
}

TEST_F(Lifecycle, LookupsFindByTagTypeAndNameWithTheIncludeInactiveVariants) {
    GameObject* a = world.Make("Player");
    a->SetTag("Player");
    GameObject* b = world.Make("Hidden");
    Add(b, "h");
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
    // Becoming a child of an active object does not wake b, which is still switched off itself, so
    // only the variant that includes inactive objects finds its Recorder.
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(a->GetComponentInChildren<Recorder>(true), nullptr);
    // The search upward starts at the object itself, so it returns b's own transform and not its
    // parent's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(true), b->transform());
}

namespace {
// Destroys its whole object from inside Awake without waiting for the end of the frame.
class SelfRemover : public Behaviour {
public:
    void Awake() override { DestroyImmediate(gameObject()); }
};
}  // namespace

TEST_F(Lifecycle, AComponentThatDestroysItsObjectInAwakeStopsTheRestAtOnce) {
    GameObject* go = world.Make("locked");
    go->SetActive(false);
    go->AddComponent<SelfRemover>();
    Add(go, "after");
    Ref<GameObject> ref(go);
    go->SetActive(true);
    // No step was taken, so the object is already gone when SetActive returns.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(calls.empty()) << "the later component never woke";

    GameObject* live = world.Make("live");
    // On an active object Awake runs inside AddComponent, so the new component is gone before the
    // Ref is made from the result. The Ref must read empty, and the step below must cope with what
    // is left.
    Ref<SelfRemover> added(live->AddComponent<SelfRemover>());
    EXPECT_FALSE(added);
    world.Step();
}

TEST_F(Lifecycle, FieldsCanBeReadByNameWithTheirType) {
    GameObject* a = world.Make("a");
    GameObject* b = world.Make("b");
    auto* r = Add(a, "a");
    r->counter = 3;
    r->other = b;
    // The lookup hands back a pointer into the component itself, so the write of 9 below shows up
    // in r->counter.
    ASSERT_NE(FieldOf<int>(r, "counter"), nullptr);
    *FieldOf<int>(r, "counter") = 9;
    EXPECT_EQ(r->counter, 9);
    EXPECT_EQ(FieldOf<float>(r, "counter"), nullptr) << "a field of another type is not handed out";
    EXPECT_EQ(FieldOf<int>(r, "missing"), nullptr);
    EXPECT_EQ(RefFieldOf(r, "other"), b);
    // Null has two causes here: peer is a reference that points at nothing, and counter is not a
    // reference at all.
    EXPECT_EQ(RefFieldOf(r, "peer"), nullptr);
    EXPECT_EQ(RefFieldOf(r, "counter"), nullptr);
}

namespace {
// Removes only itself, at once, from inside a hook.
class Vanisher : public Behaviour {
public:
    // Chooses the hook in which the component removes itself: Awake when true, OnDisable when
    // false.
    bool inAwake = true;
    void Awake() override {
        if (inAwake) DestroyImmediate(this);
    }
    void OnDisable() override {
        if (!inAwake) DestroyImmediate(this);
    }
};
}  // namespace

TEST_F(Lifecycle, AComponentRemovingItselfInAHookLeavesTheNextOneItsTurn) {
    GameObject* go = world.Make("waking");
    go->SetActive(false);
    // Added ahead of the Recorder on purpose: its removal closes a gap in the list being walked,
    // and a walk that simply moved on would skip "next".
    go->AddComponent<Vanisher>();
    Add(go, "next");
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"next.Awake", "next.OnEnable"}));

    GameObject* other = world.Make("sleeping");
    other->SetActive(false);
    // Set while the object is inactive, so Awake already sees false and the component survives
    // until OnDisable.
    other->AddComponent<Vanisher>()->inAwake = false;
    Add(other, "after");
    other->SetActive(true);
    world.Step();
    calls.clear();
    other->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"after.OnDisable"}));
    calls.clear();
    world.Step();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.Update"), 0) << "an inactive object gets no Update";
}

TEST_F(Lifecycle, InstantiatePlacesTheCopyAtAPoseOrUnderAParent) {
    GameObject* original = world.Make("Crate", {1, 0, 0});
    original->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* shelf = world.Make("Shelf", {0, 5, 0});

    GameObject* atPose = Instantiate(original, Vector3{0, 0, 3}, Quaternion::identity());
    EXPECT_TRUE(atPose->transform()->position() == Vector3(0, 0, 3));
    EXPECT_TRUE(atPose->transform()->rotation() == Quaternion::identity());

    // Under a parent the original's pose is taken as local to it, or kept in the world.
    struct Case { bool worldStays; Vector3 position; };
    // The crate stands at (1, 0, 0) and the shelf at (0, 5, 0). Taken as local, the pose lands at
    // (1, 5, 0); kept in the world, it stays at (1, 0, 0). The shelf is not turned, so the
    // rotation is the same both ways.
    const Case cases[] = {{false, {1, 5, 0}}, {true, {1, 0, 0}}};
    for (const auto& c : cases) {
        GameObject* copy = Instantiate(original, shelf->transform(), c.worldStays);
        EXPECT_EQ(copy->transform()->parent(), shelf->transform());
        EXPECT_TRUE(copy->transform()->position() == c.position) << "world stays " << c.worldStays;
        EXPECT_TRUE(copy->transform()->rotation() == Quaternion::Euler(0, 90, 0));
    }
    GameObject* posed = Instantiate(original, Vector3{2, 2, 2}, Quaternion::identity(), shelf->transform());
    EXPECT_EQ(posed->transform()->parent(), shelf->transform());
    // A pose given together with a parent is in world space; read as local it would have ended at
    // (2, 7, 2).
    EXPECT_TRUE(posed->transform()->position() == Vector3(2, 2, 2));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObjectAndTheOthers) {
    GameObject* go = world.Make("pair");
    Ref<Recorder> first(Add(go, "first"));
    Ref<Recorder> second(Add(go, "second"));
    world.Step();
    calls.clear();
    Destroy(first.get());
    EXPECT_TRUE(first) << "still there until the frame ends";
    world.Step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "first.OnDisable"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "first.OnDestroy"), 1);
    // One frame has passed since the list was cleared, so the surviving component must have had
    // exactly one Update.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second.Update"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second.OnDisable"), 0);
}

// The frame passes read which hooks each behaviour has from a list kept beside the
// behaviours; closing the gap a destroyed one leaves must move those with them.
TEST_F(Lifecycle, BehavioursAfterADestroyedOneKeepTheirHooks) {
    GameObject* go = world.Make("row");
    Ref<Recorder> gone(Add(go, "gone"));
    // Silent has no Update and stands between the two Recorders. If the hook list did not move
    // along with the behaviours, "kept" could be read with its neighbour's hooks and lose its
    // Update.
    go->AddComponent<Silent>();
    Ref<Recorder> kept(Add(go, "kept"));
    world.Step();
    Destroy(gone.get());
    world.Step();
    ASSERT_FALSE(gone);
    // Cleared after the removal, so the two frames below must give exactly two Updates.
    calls.clear();
    world.Step();
    world.Step();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "kept.Update"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gone.Update"), 0);
}
