/*
 * Burns, shatters and breaks things in a VolumeRig's stepped world and checks what is left at set
 * times. Templates go into the engine's template scene, and the copies made from them are found by
 * their "(Clone)" names. Because burning out and breaking destroy objects, the tests keep Refs and
 * read an empty one as gone. Checks made right after a call, before a step, pin what has to happen
 * at once; the others wait out timers or falls.
 */
#include <gtest/gtest.h>
#include "combat/BreakHelpers.h"
#include "combat/Breakable.h"
#include "combat/Flammable.h"
#include "combat/Glass.h"
#include "combat/GoreZone.h"
#include "combat/PhysicalShockwave.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "enemies/EnemyIdentifier.h"
#include "engine/physics/Rigidbody.h"
#include "hazards/VolumeRig.h"

namespace {

using engine::Vector3;
using hazards_test::VolumeRig;

// A fire template: a root with its light and a sound below it.
engine::GameObject* FireTemplate(VolumeRig& rig) {
    engine::GameObject* f = engine::GameObject::Create("Fire", rig.w.engine().templateScene());
    // Starts switched off so that the test can tell that Burn turned it on.
    f->AddComponent<engine::Light>()->SetEnabled(false);
    engine::GameObject* sound = engine::GameObject::Create("Crackle", rig.w.engine().templateScene());
    sound->transform()->SetParent(f->transform());
    sound->AddComponent<engine::AudioSource>();
    return f;
}

TEST(Flammable, AnEnemyPartLitAtHeatFourTakesSixteenFireHitsThenItsFireShrinksAway) {
    VolumeRig rig(false);
    engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 0));
    // With 1000 health the husk should outlast the burn, so the fire ends because its heat runs
    // out.
    husk->GetComponent<game::Zombie>()->health = 1000;
    engine::GameObject* chest = husk->transform()->Find("Chest")->gameObject();
    auto* fire = chest->GetComponent<game::Flammable>();
    ASSERT_NE(fire, nullptr) << "the husk template's chest burns";
    fire->fire = FireTemplate(rig);
    rig.w.Step(2);
    fire->Burn(4);
    fire->Burn(4);  // a second burn does not start a second pulse
    EXPECT_TRUE(fire->currentFire);
    EXPECT_TRUE(fire->currentFire->GetComponent<engine::Light>()->enabled()) << "\"SimFir\" is off";
    // The two checks fit sixteen hits half a second apart, the first at once: the last falls at 15
    // * 0.5 = 7.5 s, between 7.4 and 7.6. Heat 4 is then spent at 0.25 a hit.
    rig.w.StepSeconds(7.4f);
    EXPECT_TRUE(fire->burning);
    rig.w.StepSeconds(0.2f);
    EXPECT_FALSE(fire->burning);
    EXPECT_TRUE(fire->fading);
    // 16 hits of 0.2; the body takes each as a chest hit.
    auto* eid = husk->GetComponent<game::EnemyIdentifier>();
    EXPECT_EQ(eid->hitter, "fire");
    rig.w.StepSeconds(5);
    EXPECT_FALSE(fire->currentFire) << "the fire shrank and went out";
    EXPECT_FALSE(fire->fading);
}

TEST(Flammable, APropBurnsUntilDestroyedAndLightsWhatLiesBelowIt) {
    VolumeRig rig(false);
    engine::GameObject* crate = rig.w.Make("Crate", Vector3(0, 1, 0));
    crate->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 1, 1));
    auto* fire = crate->AddComponent<game::Flammable>();
    fire->fire = FireTemplate(rig);
    engine::GameObject* lid = rig.w.Make("Lid", Vector3(0, 1.6f, 0));
    lid->transform()->SetParent(crate->transform());
    lid->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 0.2f, 1));
    auto* lidFire = lid->AddComponent<game::Flammable>();
    // The test does not light the lid itself; Burn on the crate has to reach it and mark it
    // secondary.
    lidFire->simpleFire = FireTemplate(rig);
    rig.w.Step();
    fire->Burn(4);
    EXPECT_TRUE(fire->currentFire->transform()->lossyScale() == Vector3(2, 1, 1)) << "fitted to the collider";
    EXPECT_TRUE(lidFire->secondary);
    EXPECT_TRUE(lidFire->burning);
    // 20 s is far beyond the 7.5 s or so that heat 4 lasts on an enemy, so a crate that is still
    // alight is not running its heat down.
    rig.w.StepSeconds(20);
    EXPECT_TRUE(fire->burning) << "a prop keeps burning";
    EXPECT_FALSE(lidFire->burning) << "a secondary part runs down its heat";
    // Taken before the crate goes, because fire is a component of the crate and cannot be read
    // afterwards.
    engine::Ref<engine::GameObject> flames(fire->currentFire.get());
    engine::Destroy(crate);
    rig.w.Step();
    EXPECT_FALSE(flames);
}

// A fire that is shrinking away and is lit again must burn on, not keep shrinking.
TEST(Flammable, LightingAFadingFireStopsItsFading) {
    VolumeRig rig(false);
    engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 0));
    husk->GetComponent<game::Zombie>()->health = 1000;
    auto* fire = husk->transform()->Find("Chest")->gameObject()->AddComponent<game::Flammable>();
    fire->fire = FireTemplate(rig);
    rig.w.Step(2);
    // Heat 0.25 is used up within 0.6 s, so the fire is caught partway through shrinking.
    fire->Burn(0.25f);
    rig.w.StepSeconds(0.6f);
    ASSERT_TRUE(fire->fading);
    const Vector3 size = fire->currentFire->transform()->localScale();
    fire->Burn(4);
    EXPECT_FALSE(fire->fading);
    // Two seconds is well inside the burn that heat 4 gives. The size must still equal the one
    // taken in mid-fade; any shrinking left over would show as a smaller scale.
    rig.w.StepSeconds(2);
    ASSERT_TRUE(fire->currentFire);
    EXPECT_TRUE(fire->currentFire->transform()->localScale() == size) << "it no longer shrinks while burning";
}

// Hands back the pane with its Glass, so a test can read the object's layer as well as the
// component's flags.
struct GlassFloor {
    engine::GameObject* pane = nullptr;
    game::Glass* glass = nullptr;
};

// A floor pane at height y: a solid slab, a trigger a little taller for what falls through,
// and a shard child.
GlassFloor MakeGlassFloor(VolumeRig& rig, Vector3 at) {
    GlassFloor g;
    g.pane = rig.w.Make("Glass Floor", at);
    g.pane->SetTag(game::tag::GlassFloor);
    g.pane->SetLayer(game::layer::Environment);
    g.pane->AddComponent<engine::BoxCollider>()->SetSize(Vector3(6, 0.2f, 6));
    // The trigger is 3 high around the same centre as the 0.2 slab, so it reaches 1.5 above and
    // below: for a pane at y 5, from 3.5 to 6.5. A body standing on the slab is already inside it.
    auto* catcher = g.pane->AddComponent<engine::BoxCollider>();
    catcher->SetSize(Vector3(6, 3, 6));
    catcher->SetTrigger(true);
    engine::GameObject* shard = rig.w.Make("Pane Look", at);
    shard->transform()->SetParent(g.pane->transform());
    g.glass = g.pane->AddComponent<game::Glass>();
    g.glass->shatterParticle = engine::GameObject::Create("Shards", rig.w.engine().templateScene());
    return g;
}

// Compares the whole name, so a template called "Shards" is not counted as "Shards(Clone)".
int Count(const char* name) {
    int n = 0;
    for (auto* t : engine::FindObjectsOfType<engine::Transform>())
        if (t->gameObject()->name() == name) ++n;
    return n;
}

TEST(Glass, AShatteredFloorDropsThePlayerAtOnceAndShattersOnlyOnce) {
    VolumeRig rig;
    GlassFloor g = MakeGlassFloor(rig, Vector3(0, 5, 0));
    // The slab is 0.2 thick, so its top is at 5.1; the player's position is set 1.75 above that to
    // stand on it.
    rig.player->transform()->SetPosition(Vector3(0, 5.1f + 1.75f, 0));
    rig.w.StepSeconds(0.5f);
    ASSERT_TRUE(rig.body->gc->onGround);
    ASSERT_TRUE(g.glass->playerOn);
    g.glass->Shatter();
    // Shatter itself has to clear the ground check, as the world is not stepped between the call
    // and this line.
    EXPECT_FALSE(rig.body->gc->onGround) << "no step later";
    EXPECT_EQ(g.pane->layer(), game::layer::ShatteredGlass);
    g.glass->Shatter();  // a second blast on the same pane
    rig.w.Step();
    EXPECT_EQ(Count("Shards(Clone)"), 1) << "one burst of shards";
    EXPECT_EQ(Count("Pane Look"), 0);
    rig.w.StepSeconds(1);
    EXPECT_LT(rig.player->transform()->position().y, 5) << "the player fell through";
}

TEST(Glass, HusksFallingThroughInTheFirstHalfSecondCountAndThreeRaiseTheStatistic) {
    for (int husks : {2, 3}) {
        VolumeRig rig(false);
        GlassFloor g = MakeGlassFloor(rig, Vector3(0, 5, 0));
        std::vector<engine::GameObject*> row;
        // The husks stand at x -2, 0 and, in the second round, 2, with the slab's top at 5.1, and
        // get half a second to settle.
        for (int i = 0; i < husks; ++i) row.push_back(rig.StandingHusk(Vector3(-2.0f + 2 * i, 5.1f, 0)));
        rig.w.StepSeconds(0.5f);
        g.glass->Shatter();
        rig.w.StepSeconds(1.5f);
        EXPECT_EQ(g.glass->kills, husks);
        // Two kills leave the statistic at 0 and three set it to 3.
        EXPECT_EQ(rig.sm->maxGlassKills, husks >= 3 ? husks : 0) << husks;
        for (engine::GameObject* h : row) EXPECT_LT(h->transform()->position().y, 4) << "it fell";
    }
}

TEST(Breakable, ItBreaksOnceDroppingItsPartsAndSwitchingItsLists) {
    VolumeRig rig(false);
    engine::GameObject* room = rig.w.Make("Room");
    engine::GameObject* wall = rig.w.Make("Wall", Vector3(0, 2, 0));
    wall->transform()->SetParent(room->transform());
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 4, 0.5f));
    engine::GameObject* brick = rig.w.Make("Brick", Vector3(0, 3, 0));
    brick->transform()->SetParent(wall->transform());
    brick->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    auto* brickBody = brick->AddComponent<engine::Rigidbody>();
    // The brick is held in place with gravity off, so for it to fall later Break has to free the
    // body and turn its gravity on.
    brickBody->SetKinematic(true);
    brickBody->SetUseGravity(false);
    engine::GameObject* hidden = rig.w.Make("Behind");
    hidden->SetActive(false);
    engine::GameObject* doomed = rig.w.Make("Doomed");
    engine::Ref<engine::GameObject> doomedAlive(doomed), wallAlive(wall);
    auto* breakable = wall->AddComponent<game::Breakable>();
    // The empty Ref checks that Break passes over an entry with no object and still does the rest.
    breakable->activateOnBreak = {hidden, engine::Ref<engine::GameObject>()};
    breakable->destroyOnBreak = {doomed};
    breakable->breakParticle = engine::GameObject::Create("Dust", rig.w.engine().templateScene());
    rig.w.Step();
    breakable->Break();
    breakable->Break();
    rig.w.StepSeconds(0.5f);
    EXPECT_FALSE(wallAlive);
    EXPECT_FALSE(doomedAlive);
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(Count("Dust(Clone)"), 1);
    // As a child of the wall the brick would be destroyed with it, so Break has to move it to the
    // wall's parent.
    EXPECT_EQ(brick->transform()->parent(), room->transform());
    EXPECT_FALSE(brickBody->isKinematic());
    EXPECT_LT(brick->transform()->position().y, 3) << "the loose part falls";
}

TEST(BreakBreakables, ItBreaksItsListOneAfterAnotherThenGoes) {
    for (float delay : {0.0f, 0.5f}) {
        VolumeRig rig(false);
        std::vector<engine::Ref<game::Breakable>> list;
        for (int i = 0; i < 3; ++i) list.emplace_back(rig.w.MakeWith<game::Breakable>("Crate"));
        rig.w.Step();
        auto* seq = rig.w.Make("Sequence")->AddComponent<game::BreakBreakables>();
        seq->breakables = list;
        seq->breakables.insert(seq->breakables.begin() + 1, engine::Ref<game::Breakable>());  // a missing entry
        seq->delay = delay;
        engine::Ref<game::BreakBreakables> alive(seq);
        // A crate counts as broken once its Ref is empty, since breaking destroys it.
        auto broken = [&] {
            int n = 0;
            for (auto& b : list) n += !b ? 1 : 0;
            return n;
        };
        rig.w.Step();
        EXPECT_EQ(broken(), delay == 0 ? 3 : 1) << delay;
        // The slots are crate, empty, crate, crate. The first goes in the first step, the empty
        // slot uses up the turn at 0.5 s, and the others follow at about 1.0 and 1.5 s, so the
        // counts read 1, 1, 2, 3.
        if (delay > 0) {
            rig.w.StepSeconds(0.45f);
            EXPECT_EQ(broken(), 1) << "the missing entry takes its turn";
            rig.w.StepSeconds(0.55f);
            EXPECT_EQ(broken(), 2);
            rig.w.StepSeconds(0.5f);
            EXPECT_EQ(broken(), 3);
        }
        EXPECT_FALSE(alive);
    }
}

TEST(BreakChunks, ChunksScatterIntoTheRoomsGore) {
    VolumeRig rig(false);
    engine::GameObject* room = rig.w.Make("Room");
    engine::GameObject* gore = rig.w.Make("Gore");
    gore->transform()->SetParent(room->transform());
    auto* zone = room->AddComponent<game::GoreZone>();
    zone->goreZone = gore->transform();
    engine::GameObject* chunk = engine::GameObject::Create("Chunk", rig.w.engine().templateScene());
    chunk->AddComponent<engine::BoxCollider>();
    // Without gravity, falling adds nothing to the scatter speeds checked below.
    chunk->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    engine::GameObject* at = rig.w.Make("Debris", Vector3(0, 10, 0));
    // BreakChunks is not told of the zone. It sits in the room that holds the GoreZone, and its
    // pieces must end up under that zone's goreZone transform.
    at->transform()->SetParent(room->transform());
    at->AddComponent<game::BreakChunks>()->chunks = {chunk, chunk};
    rig.w.Step();
    int pieces = 0;
    for (auto* rb : engine::FindObjectsOfType<engine::Rigidbody>()) {
        if (rb->gameObject()->name() != "Chunk(Clone)") continue;
        ++pieces;
        EXPECT_EQ(rb->transform()->parent(), gore->transform());
        for (float c : {rb->velocity().x, rb->velocity().y, rb->velocity().z}) {
            EXPECT_GE(c, -45);
            EXPECT_LE(c, 44);
        }
    }
    EXPECT_EQ(pieces, 2);
}

// Each hitter reads the breakable's flags: a blast breaks any crate (and shatters glass), a
// shockwave only a weak one.
TEST(Breakable, ABlastBreaksAnyCrateAndShattersGlassWhileAShockwaveNeedsAWeakOne) {
    struct Row {
        bool blast, weak, broken;
    } rows[] = {{true, false, true}, {false, false, false}, {false, true, true}};
    for (const Row& r : rows) {
        VolumeRig rig(false);
        engine::GameObject* crate = rig.w.Make("Crate", Vector3(1.5f, 0.5f, 0));
        crate->SetTag(game::tag::Breakable);
        crate->SetLayer(game::layer::Environment);
        crate->AddComponent<engine::BoxCollider>();
        engine::Ref<game::Breakable> breakable(crate->AddComponent<game::Breakable>());
        breakable->weak = r.weak;
        // The blast spawns at x 0, with the crate at 1.5 and the pane spanning x -5 to 1. The
        // shockwave's box, 5 wide around the same spot, reaches x 2.5 and so covers the crate's
        // centre.
        GlassFloor pane = MakeGlassFloor(rig, Vector3(-2, 0.5f, 0));
        rig.w.Step();
        if (r.blast) {
            rig.Spawn("combat/Explosion", Vector3(0, 0.5f, 0));
        } else {
            engine::GameObject* ring = rig.w.Make("Shockwave", Vector3(0, 0.5f, 0));
            auto* box = ring->AddComponent<engine::BoxCollider>();
            box->SetSize(Vector3(5, 1, 5));
            box->SetTrigger(true);
            auto* rb = ring->AddComponent<engine::Rigidbody>();
            rb->SetKinematic(true);
            ring->AddComponent<game::Shockwave>()->lifeTime = 1;
        }
        rig.w.StepSeconds(1);
        EXPECT_EQ(!breakable, r.broken) << "blast " << r.blast << " weak " << r.weak;
        // The glass is checked for the blast alone; the shockwave rows say nothing about what
        // happens to the pane.
        if (r.blast) {
            EXPECT_TRUE(pane.glass->broken);
        }
    }
}

}  // namespace
