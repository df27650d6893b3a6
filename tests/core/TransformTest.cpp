// Pose stamps: what changes the value a transform hands out for its world pose, and what
// leaves it alone. Whatever caches a world pose (physics, for one) compares stamps instead.
#include <gtest/gtest.h>

#include <functional>
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// root -> mid -> leaf, a sibling of mid under root, and an unrelated object elsewhere.
struct Rig {
    Transform *root, *mid, *leaf, *sibling, *other;
    explicit Rig(TestWorld& w)
        : root(w.Make("Root")->transform()),
          mid(w.Make("Mid")->transform()),
          leaf(w.Make("Leaf")->transform()),
          sibling(w.Make("Sibling")->transform()),
          other(w.Make("Other", {5, 0, 0})->transform()) {
        mid->SetParent(root, false);
        sibling->SetParent(root, false);
        leaf->SetParent(mid, false);
        mid->SetLocalPosition({0, 1, 0});
        leaf->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    }
};
}  // namespace

TEST(PoseStamps, ChangeForTheMovedTransformAndEverythingBelowItOnly) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> act;
        bool root, mid, leaf, sibling, other;
        const char* local = nullptr;  // the one transform whose own locals or parent changed
    };
    const Case cases[] = {
        {"own move", [](Rig& r) { r.leaf->SetLocalPosition({0, 0, 2}); }, false, false, true, false, false, "Leaf"},
        {"parent move", [](Rig& r) { r.mid->SetPosition({1, 2, 3}); }, false, true, true, false, false, "Mid"},
        {"root turn", [](Rig& r) { r.root->Rotate({0, 90, 0}); }, true, true, true, true, false, "Root"},
        {"scale change", [](Rig& r) { r.mid->SetLocalScale({2, 2, 2}); }, false, true, true, false, false, "Mid"},
        {"reparent keeping the world pose", [](Rig& r) { r.mid->SetParent(r.other); }, false, true, true, false, false,
         "Mid"},
        {"reparent keeping the locals", [](Rig& r) { r.leaf->SetParent(r.sibling, false); }, false, false, true, false,
         false, "Leaf"},
        {"unparent", [](Rig& r) { r.mid->SetParent(nullptr); }, false, true, true, false, false, "Mid"},
        {"same values set again",
         [](Rig& r) {
             r.mid->SetLocalPosition(r.mid->localPosition());
             r.leaf->SetLocalRotation(r.leaf->localRotation());
             r.root->SetLocalScale(r.root->localScale());
             r.other->SetPosition(r.other->position());
         },
         false, false, false, false, false},
        {"sibling order", [](Rig& r) { r.mid->SetAsLastSibling(); }, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        TestWorld w;
        Rig r(w);
        Transform* const all[] = {r.root, r.mid, r.leaf, r.sibling, r.other};
        const bool expected[] = {c.root, c.mid, c.leaf, c.sibling, c.other};
        uint64_t before[5], localBefore[5];
        for (int i = 0; i < 5; ++i) before[i] = all[i]->poseStamp(), localBefore[i] = all[i]->localStamp();
        c.act(r);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(all[i]->localStamp() != localBefore[i], c.local && all[i]->name() == c.local)
                << c.what << ", local stamp of " << all[i]->name();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(all[i]->poseStamp() != before[i], expected[i]) << c.what << ", transform " << all[i]->name();
        // Read twice, a stamp holds still.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(all[i]->poseStamp(), all[i]->poseStamp()) << c.what;
    }
}

// Stamps go stale lazily: a child read on its own, while its ancestors were not, must
// still see the next move of any of them.
TEST(PoseStamps, AChildReadAloneStillSeesEveryLaterMoveOfItsAncestors) {
    TestWorld w;
    Rig r(w);
    EXPECT_NE(r.leaf->poseStamp(), 0u);  // 0 is free for "never synced"
    uint64_t seen = r.leaf->poseStamp();
    for (int move = 1; move <= 3; ++move) {
        r.root->SetLocalPosition({0, 0, static_cast<float>(move)});
        EXPECT_NE(r.leaf->poseStamp(), seen) << "move " << move;
        seen = r.leaf->poseStamp();
        r.mid->SetLocalPosition({static_cast<float>(move), 1, 0});  // mid dirty, root clean
        EXPECT_NE(r.leaf->poseStamp(), seen) << "move " << move;
        seen = r.leaf->poseStamp();
    }
    GameObject* copy = Instantiate(r.root->gameObject());
    EXPECT_NE(copy->transform()->poseStamp(), r.root->poseStamp());
}
