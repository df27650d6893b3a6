// The sound utilities, one row per component's main behaviour, plus the ambient player's
// rolls and the pause that resumes exactly what was playing.
#include <gtest/gtest.h>
#include <functional>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "world/Names.h"
#include "world/SoundUtilities.h"

using namespace engine;
using namespace game;

namespace {

// Builds silent clips and sources, hands them to one sound component at a time and checks what
// that component does to the source: its clip, pitch, volume, position or whether it plays. The
// table test runs its rows as small scenes, each in its own world; the two tests after it need
// longer sequences. Time moves only when a test steps the world, and trigger and roll methods are
// called directly where physics or chance would otherwise have to bring them about.
std::shared_ptr<AudioClip> Clip(float seconds, const char* name = "clip") {
    // The sample count sets the length: 0.2 s at 8000 samples a second is 1600 zeros. The tests
    // look at playback state and time, so the content can be silence.
    return AudioClip::Create(name, 1, 8000, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.0f));
}

AudioSource* Source(GameObject* go, float seconds = 1) {
    auto* a = go->AddComponent<AudioSource>();
    // Off, so that a source heard playing was started by the test or by the component under test.
    // The returned pointer is borrowed; the source belongs to its object.
    a->playOnAwake = false;
    a->clip = Clip(seconds);
    return a;
}

Collider* PlayerCollider(testing_support::TestWorld& w) {
    GameObject* p = w.Make("Player");
    p->SetTag(tag::Player);
    return p->AddComponent<BoxCollider>();
}

TEST(SoundUtilities, EachDoesItsOneThing) {
    struct Row {
        const char* name;
        std::function<void(testing_support::TestWorld&)> run;
    };
    const Row rows[] = {
        {"ActivateOnSoundEnd switches its objects when a played clip ends, and never without one",
         [](testing_support::TestWorld& w) {
             GameObject* go = w.Make();
             AudioSource* a = Source(go, 0.2f);
             auto* c = go->AddComponent<ActivateOnSoundEnd>();
             GameObject* on = w.Make("On");
             on->SetActive(false);
             c->toActivate.emplace_back(on);
             // Not playing must not be mistaken for having ended: the half second is longer than
             // the 0.2 s clip, and still nothing may switch.
             w.StepSeconds(0.5f);
             EXPECT_FALSE(on->activeSelf()) << "a source that never played";
             a->Play();
             w.StepSeconds(0.1f);
             EXPECT_FALSE(on->activeSelf());
             // This brings the time since Play to about 0.4 s, past the end of the 0.2 s clip.
             w.StepSeconds(0.3f);
             EXPECT_TRUE(on->activeSelf());
             EXPECT_FALSE(c->hasStarted) << "re-armed";
         }},
        {"CrowdReactions never cuts the long cheer short; replaces anything else",
         [](testing_support::TestWorld& w) {
             GameObject* go = w.Make();
             AudioSource* a = Source(go, 3);
             auto* c = go->AddComponent<CrowdReactions>();
             c->cheer = Clip(1, "cheer");
             c->cheerLong = Clip(3, "long");
             c->aww = Clip(1, "aww");
             c->React(c->aww);
             EXPECT_EQ(a->clip, c->aww);
             c->React(c->cheerLong);
             // No step separates this from the long cheer, so that one is still playing and must
             // keep its place. After the Stop below, the same call goes through.
             c->React(c->cheer);
             EXPECT_EQ(a->clip, c->cheerLong);
             EXPECT_GE(a->pitch, 0.9f);
             EXPECT_LE(a->pitch, 1.1f);
             a->Stop();
             c->React(c->cheer);
             EXPECT_EQ(a->clip, c->cheer) << "a finished long cheer is replaced";
         }},
        {"DestroyAudio removes its source and itself after its time",
         [](testing_support::TestWorld& w) {
             GameObject* go = w.Make();
             Source(go);
             go->AddComponent<DestroyAudio>()->time = 0.5f;
             // The checks sit on both sides of the 0.5 s limit, at 0.4 s and 0.6 s. The object
             // itself has to outlive its two components, as it is queried afterwards.
             w.StepSeconds(0.4f);
             EXPECT_NE(go->GetComponent<AudioSource>(), nullptr);
             w.StepSeconds(0.2f);
             EXPECT_EQ(go->GetComponent<AudioSource>(), nullptr);
             EXPECT_EQ(go->GetComponent<DestroyAudio>(), nullptr);
         }},
        {"RandomPitch with no variation still varies 0.8..1.2, and plays",
         [](testing_support::TestWorld& w) {
             // Both start outside the possible range, so the first pitch replaces them.
             float lo = 9, hi = 0;
             for (int i = 0; i < 20; ++i) {
                 GameObject* go = w.Make();
                 AudioSource* a = Source(go);
                 go->AddComponent<RandomPitch>();
                 w.Step();
                 EXPECT_TRUE(a->isPlaying());
                 lo = std::min(lo, a->pitch);
                 hi = std::max(hi, a->pitch);
             }
             EXPECT_GE(lo, 0.8f);
             EXPECT_LE(hi, 1.2f);
             // Twenty draws over a width of 0.4 will hardly all fall within 0.05 of each other, so
             // this tells a varying pitch from a constant one.
             EXPECT_GT(hi - lo, 0.05f);
         }},
        {"SoundChanger swaps its target's clip and keeps the progress when asked",
         [](testing_support::TestWorld& w) {
             AudioSource* a = Source(w.Make(), 4);
             a->Play();
             w.StepSeconds(1);
             GameObject* go = w.Make();
             // Kept inactive until the fields are set, so the component does not wake without a
             // target or a clip.
             go->SetActive(false);
             auto* c = go->AddComponent<SoundChanger>();
             c->target = a;
             c->newSound = Clip(4, "new");
             c->keepProgress = true;
             go->SetActive(true);
             w.Step();
             EXPECT_EQ(a->clip, c->newSound);
             EXPECT_TRUE(a->isPlaying());
             // The target had played for 1 s, and the new clip, also 4 s long, must carry on from
             // there instead of from 0.
             EXPECT_NEAR(a->time(), 1.0f, 0.1f);
         }},
        {"SoundOff and SoundOn set the volume of the source below them when the player enters",
         [](testing_support::TestWorld& w) {
             Collider* player = PlayerCollider(w);
             GameObject* go = w.Make();
             GameObject* child = w.Make();
             // The source sits on a child, so both components have to search below their own
             // object to find it.
             child->transform()->SetParent(go->transform(), false);
             AudioSource* a = Source(child);
             go->AddComponent<SoundOff>()->OnTriggerEnter(*player);
             EXPECT_EQ(a->volume, 0);
             auto* on = go->AddComponent<SoundOn>();
             on->volume = 0.6f;
             on->OnTriggerEnter(*player);
             EXPECT_FLOAT_EQ(a->volume, 0.6f);
         }},
        {"SoundOnMove plays above its speed and stops at or below it",
         [](testing_support::TestWorld& w) {
             GameObject* go = w.Make();
             AudioSource* a = Source(go, 5);
             auto* rb = go->AddComponent<Rigidbody>();
             // Gravity would add to the speed and spoil the exact comparison with minSpeed.
             rb->SetUseGravity(false);
             go->AddComponent<SoundOnMove>()->minSpeed = 2;
             rb->SetVelocity({3, 0, 0});
             w.Step();
             EXPECT_TRUE(a->isPlaying());
             // Exactly at the limit: 2 is not above 2, so the sound stops. The 5 s clip cannot
             // have run out by itself.
             rb->SetVelocity({2, 0, 0});
             w.Step();
             EXPECT_FALSE(a->isPlaying());
         }},
        {"SoundStopper stops its source when it starts",
         [](testing_support::TestWorld& w) {
             AudioSource* a = Source(w.Make(), 5);
             a->Play();
             // The target is assigned after the component is made, so the stop has to come with
             // the first step, not on creation.
             w.MakeWith<SoundStopper>()->toStop = a;
             w.Step();
             EXPECT_FALSE(a->isPlaying());
         }},
        {"SoundWobbler moves the pitch one way, then the other after its time",
         [](testing_support::TestWorld& w) {
             GameObject* go = w.Make();
             AudioSource* a = Source(go);
             go->SetActive(false);
             auto* wob = go->AddComponent<SoundWobbler>();
             wob->wobbleTime = 0.5f;
             wob->wobbleSpeed = 1;
             go->SetActive(true);
             w.StepSeconds(0.5f);
             // At speed 1 for 0.5 s the pitch goes from 1 down to 0.5; the next half second brings
             // it back up to about 1.
             EXPECT_NEAR(a->pitch, 0.5f, 0.04f);
             w.StepSeconds(0.5f);
             EXPECT_NEAR(a->pitch, 1.0f, 0.07f);
         }},
        {"Speaker plays one of its clips from somewhere inside it",
         [](testing_support::TestWorld& w) {
             GameObject* go = w.Make();
             AudioSource* a = Source(go);
             auto* s = go->AddComponent<Speaker>();
             s->sounds = {Clip(10, "a"), Clip(10, "b")};
             w.Step();
             EXPECT_TRUE(a->isPlaying());
             EXPECT_TRUE(a->clip == s->sounds[0] || a->clip == s->sounds[1]);
             // One step after a start from the beginning the position would still be close to 0; a
             // larger value comes from a start inside the 10 s clip.
             EXPECT_GT(a->time(), 0.05f);
         }},
    };
    for (const Row& r : rows) {
        // Names the row in any failure message, since all rows share the same loop.
        SCOPED_TRACE(r.name);
        testing_support::TestWorld w;
        r.run(w);
    }
}

TEST(SoundUtilities, APausedGameResumesExactlyTheSourcesThatWerePlaying) {
    testing_support::TestWorld w;
    GameObject* a = w.Make();
    GameObject* b = w.Make();
    AudioSource* playing = Source(a, 5);
    AudioSource* silent = Source(b, 5);
    a->AddComponent<SoundPause>();
    b->AddComponent<SoundPause>();
    playing->Play();
    // Gives SoundPause a frame in which the source is playing before time stops.
    w.Step();
    Time::timeScale = 0;
    w.Step(3);
    EXPECT_FALSE(playing->isPlaying());
    Time::timeScale = 1;
    w.Step();
    EXPECT_TRUE(playing->isPlaying());
    // A pause that restarted its source regardless would set this one off too, though it was never
    // played.
    EXPECT_FALSE(silent->isPlaying());
}

TEST(SoundUtilities, TheAmbientPlayerStartsOnAGoodRollAndFadesToItsVolume) {
    testing_support::TestWorld w;
    GameObject* go = w.Make();
    AudioSource* a = Source(go, 30);
    auto* rsp = go->AddComponent<RandomSoundPlayer>();
    rsp->sounds = {a->clip};
    int rolls = 0;
    // With even odds, 50 misses in a row have a chance of 1 in 2 to the power of 50, so the cap
    // only keeps a broken roll from looping forever.
    while (!rsp->playing && rolls < 50) {
        rsp->RollForPlay();
        ++rolls;
    }
    ASSERT_TRUE(rsp->playing) << "half of all rolls start a sound";
    EXPECT_TRUE(a->isPlaying());
    EXPECT_GE(rsp->volume, 0.1f);
    EXPECT_LE(rsp->volume, 0.5f);
    EXPECT_FLOAT_EQ(a->pitch, rsp->targetPitch);
    w.StepSeconds(5);
    // The easing may stop up to 0.1 short of the target; the extra 0.0001 absorbs float rounding
    // at that edge.
    EXPECT_NEAR(a->volume, rsp->volume, 0.1001f) << "eases to within 0.1 of its volume";
    // Called while a sound is on, this switches the player off instead of choosing another. The 30
    // s clip is long enough that the fade, not the clip's end, is what follows.
    rsp->PlayRandomSound();
    EXPECT_FALSE(rsp->playing);
    w.StepSeconds(6);
    EXPECT_EQ(a->volume, 0) << "fades out when stopped";
}

}  // namespace
