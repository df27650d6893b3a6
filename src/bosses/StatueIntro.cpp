/*
 * Plays a statue's awakening, slowly the first time and faster once it has been seen, then swaps
 * level objects and can spawn the enemy in the statue's place. A StatueActivator sets it off
 * through Activate, and the checker's beenSeen flag, shared between fakes, decides the pace. Crack
 * and Done are reached as registered operations.
 */
#include "bosses/StatueIntro.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr float kSlowStartDelay = 3;       // seconds the statue stands before the first crack
constexpr float kQuickSpeed = 1.5f;        // a seen intro plays faster...
constexpr float kQuickStartTime = 0.33f;   // ...and from its first crack
constexpr float kSpawnAhead = 4;           // units in front of the fake where the enemy appears
}  // namespace

StatueIntroChecker* StatueIntroChecker::Find() { return engine::FindObjectOfType<StatueIntroChecker>(true); }

void StatueIntroChecker::Describe(engine::Schema<StatueIntroChecker>& s) {
    s.field("beenSeen", &StatueIntroChecker::beenSeen);
}

// Fills in only what is still empty, so a part that is already set is kept.
void StatueFake::FindParts() {
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!aud) aud = GetComponentInChildren<engine::AudioSource>(true);
    if (!part) part = GetComponentInChildren<engine::ParticleSystem>(true);
}

// Chooses the pace. With beenSeen and quickSpawn both false, it marks the intro as seen and leaves
// the speed alone; a later fake finds the flag true and turns quick. A fake the level already made
// quick does not mark the intro as seen, and without a checker the level's own setting stands.
void StatueFake::Start() {
    FindParts();
    started_ = true;
    if (StatueIntroChecker* checker = StatueIntroChecker::Find()) {
        if (checker->beenSeen) quickSpawn = true;
        else if (!quickSpawn) checker->beenSeen = true;
    }
    if (quickSpawn && anim) anim->speed = kQuickSpeed;
}

void StatueFake::Activate() {
    // The activator may start before the fake in the same frame: judge the intro first.
    if (!started_) Start();
    if (quickSpawn) {
        if (anim) anim->Play("Awaken", -1, kQuickStartTime);
    } else {
        // SlowStart is called by name, so the text must match the operation registered in
        // Describe.
        Invoke("SlowStart", kSlowStartDelay);
    }
}

void StatueFake::SlowStart() {
    if (anim) anim->SetTrigger("Awaken");
}

void StatueFake::Crack() {
    if (aud) aud->Play();
    if (part) part->Play();
}

// Deactivation comes first, so an object in both lists ends up active. The enemy takes the fake's
// rotation: a fake at z 10 facing along z puts it at z 14.
void StatueFake::Done() {
    for (auto& go : toDeactivate)
        if (go) go->SetActive(false);
    for (auto& go : toActivate)
        if (go) go->SetActive(true);
    if (spawn && enemyObject) {
        engine::Transform* t = transform();
        engine::Instantiate(enemyObject.get(), t->position() + t->forward() * kSpawnAhead, t->rotation());
    }
}

void StatueFake::Describe(engine::Schema<StatueFake>& s) {
    s.field("toDeactivate", &StatueFake::toDeactivate)
        .field("toActivate", &StatueFake::toActivate)
        .field("enemyObject", &StatueFake::enemyObject)
        .field("spawn", &StatueFake::spawn)
        .field("quickSpawn", &StatueFake::quickSpawn)
        .op("Activate", &StatueFake::Activate)
        .op("SlowStart", &StatueFake::SlowStart)
        .op("Crack", &StatueFake::Crack)
        .op("Done", &StatueFake::Done);
}

// Searches from its parent down, so the fake may be a sibling. It destroys its own object whether
// or not a fake was found, which makes it a single trigger.
void StatueActivator::Start() {
    engine::Transform* parent = transform()->parent();
    StatueFake* fake = parent ? parent->gameObject()->GetComponentInChildren<StatueFake>(true) : nullptr;
    if (fake) fake->Activate();
    else engine::Log::DeveloperWarning("StatueActivator \"" + gameObject()->name() + "\": no StatueFake under its parent");
    engine::Destroy(gameObject());
}

void StatueActivator::Describe(engine::Schema<StatueActivator>&) {}

ENGINE_REGISTER(StatueIntroChecker);
ENGINE_REGISTER(StatueFake);
ENGINE_REGISTER(StatueActivator);

}  // namespace game
