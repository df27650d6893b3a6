// The music: three versions of one loop kept on the same sample, cross-faded by counted
// battle requests, held by arenas, silenced slowly, and the faders and volume followers
// that level data places around it.
#include <gtest/gtest.h>
#include "FlowWorld.h"
#include "engine/physics/Collider.h"
#include "world/FadeOut.h"
#include "world/MusicChanger.h"

using namespace engine;
using namespace game;

namespace {

// The loops are built silent and not playing on awake, so playback and volume seen after SetUp
// come from the manager. The tests read the same three sources while the manager drives them.
struct Music : flow_test::FlowWorld {
    AudioSource *clean = nullptr, *battle = nullptr, *boss = nullptr;
    void SetUp() override {
        MakeRoomManager();
        // The manager needs this frame before a test looks at it: the first test expects running
        // loops and a clean volume of 0.6 straight after SetUp.
        world.Step();
        clean = music->cleanTheme.get();
        battle = music->battleTheme.get();
        boss = music->bossTheme.get();
    }
    // Compares exact sample positions with no tolerance, so a drift of a single sample between two
    // versions fails.
    bool Aligned() const {
        return clean->timeSamples() == battle->timeSamples() && clean->timeSamples() == boss->timeSamples();
    }
};

TEST_F(Music, TheThreeLoopsMatchInLengthAndPlayOnTheSameSample) {
    ASSERT_TRUE(clean->clip && battle->clip && boss->clip);
    EXPECT_EQ(clean->clip->samples(), battle->clip->samples());
    EXPECT_EQ(clean->clip->samples(), boss->clip->samples());
    EXPECT_EQ(clean->clip->frequency(), battle->clip->frequency());
    EXPECT_TRUE(clean->isPlaying() && battle->isPlaying() && boss->isPlaying());
    EXPECT_FLOAT_EQ(clean->volume, 0.6f) << "the calm version starts at the music volume";
    world.StepSeconds(0.7f);
    EXPECT_GT(clean->timeSamples(), 0);
    EXPECT_TRUE(Aligned());
}

TEST_F(Music, BattleRequestsCrossFadeOnTheSameSampleAndOnlyTheLastReleaseCalms) {
    // Moves the loops off sample 0 first, so a fade that restarted a version would show up as a
    // misalignment.
    world.StepSeconds(0.4f);
    // Three requests stand for three fighters, and the count has to be released three times before
    // calm returns.
    for (int k = 0; k < 3; ++k) music->PlayBattleMusic();
    EXPECT_EQ(music->targetTheme.get(), battle);
    world.StepSeconds(0.3f);
    EXPECT_NEAR(battle->volume, 0.3f, 0.02f) << "a cross-fade moves one volume unit per second";
    EXPECT_NEAR(clean->volume, 0.3f, 0.02f);
    EXPECT_TRUE(Aligned()) << "the fade keeps the musical position";
    // With the 0.3 seconds before, the fade has had 0.7 seconds for a distance of 0.6, so both
    // volumes must have stopped at their ends, 0.6 and 0, without overshooting.
    world.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(battle->volume, 0.6f);
    EXPECT_EQ(clean->volume, 0);

    music->PlayCleanMusic();
    music->PlayCleanMusic();
    EXPECT_EQ(music->targetTheme.get(), battle) << "one fighter still holds the battle music";
    music->PlayCleanMusic();
    EXPECT_EQ(music->targetTheme.get(), clean);
    EXPECT_EQ(music->requestedThemes, 0);
    world.StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(clean->volume, 0.6f);
    EXPECT_TRUE(Aligned());

    music->PlayCleanMusic();
    EXPECT_EQ(music->requestedThemes, 0) << "an unmatched release never leaves the count negative";
}

TEST_F(Music, AnArenaHoldsBattleUntilItsEndAndTheBossVersionOutranksRequests) {
    music->ArenaMusicStart();
    music->PlayBattleMusic();
    // This release brings the request count back to zero, which alone would calm the music; the
    // arena is what still holds the battle version.
    music->PlayCleanMusic();
    EXPECT_EQ(music->targetTheme.get(), battle) << "every enemy dead, the arena still fights";
    music->ArenaMusicEnd();
    EXPECT_EQ(music->targetTheme.get(), clean);

    music->PlayBossMusic();
    music->PlayBattleMusic();
    EXPECT_EQ(music->targetTheme.get(), boss) << "battle requests leave the boss version playing";
    // One release is enough here although both a boss and a battle call came before it, so the
    // boss call needs no release of its own.
    music->PlayCleanMusic();
    EXPECT_EQ(music->targetTheme.get(), clean) << "the last release returns to calm";
}

TEST_F(Music, VolumeZeroEbbsAtAFifthOfTheFadeSpeedAndComesBackAtFullSpeed) {
    music->volume = 0;
    world.StepSeconds(1);
    EXPECT_NEAR(clean->volume, 0.4f, 0.02f) << "0.6 less a fifth of a unit per second";
    // 3.2 seconds at 0.2 per second would take away 0.64, more than the 0.6 there was, so the
    // volume has to stop at exactly 0.
    world.StepSeconds(2.2f);
    EXPECT_EQ(clean->volume, 0);
    music->volume = 0.5f;
    // Measured halfway to the new 0.5, where the slope still shows: a quarter of a second at one
    // unit per second gives 0.25, while the slow rate would give 0.05.
    world.StepSeconds(0.25f);
    EXPECT_NEAR(clean->volume, 0.25f, 0.02f);
}

TEST_F(Music, AFadeSpeedLeftAtZeroActsAsOne) {
    GameObject* go = world.Make("Other Music");
    auto* other = go->AddComponent<MusicManager>();
    // Set before the first step, because the manager corrects the value while starting up. This
    // manager has no themes assigned, so that step also runs with the three of them empty.
    other->fadeSpeed = 0;
    world.Step();
    EXPECT_EQ(other->fadeSpeed, 1);
}

TEST_F(Music, AChangerSwapsTheClipsAndCanKeepThePosition) {
    world.StepSeconds(0.5f);
    const int before = clean->timeSamples();
    GameObject* go = world.Make("Changer");
    // Inactive while its fields are filled in, since changeWhenEnabled makes the swap happen on
    // activation; it would otherwise run with no clips set.
    go->SetActive(false);
    auto* changer = go->AddComponent<MusicChanger>();
    changer->changeWhenEnabled = true;
    changer->match = true;
    // The clips are rotated among the three versions. Their equal length means a position kept
    // from the old clip also exists in the new one.
    changer->clean = battle->clip;
    changer->battle = boss->clip;
    changer->boss = clean->clip;
    go->SetActive(true);
    // No frame is stepped after the activation, so the swap has to be complete when SetActive
    // returns.
    EXPECT_EQ(clean->clip, changer->clean);
    EXPECT_FALSE(music->off);
    EXPECT_NEAR(clean->timeSamples(), before, 1);
    EXPECT_TRUE(Aligned());
}

TEST_F(Music, AFaderRaisesSourcesToTheirLevelOrFollowsThePlayersDistance) {
    // The player is 25 units from the hum, and with a range of 100 and a level of 0.8 the expected
    // volume is 25 / 100 * 0.8 = 0.2.
    GameObject* player = world.Make("Player", {0, 0, 25});
    player->SetTag(tag::Player);
    auto source = [&](const char* name) {
        GameObject* go = world.Make(name);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = Loop("MusicClean.wav");
        s->loop = true;
        s->volume = 0.8f;
        s->Play();
        return s;
    };
    AudioSource* near = source("Near Hum");
    auto* byDistance = near->gameObject()->AddComponent<FadeOut>();
    byDistance->fadeIn = true;
    byDistance->distance = true;
    byDistance->maxDistance = 100;
    AudioSource* rising = source("Rising Hum");
    auto* fadeIn = rising->gameObject()->AddComponent<FadeOut>();
    fadeIn->fadeIn = true;
    fadeIn->speed = 2;
    world.Step(2);

    EXPECT_NEAR(near->volume, 0.2f, 0.001f) << "at a quarter of the range a quarter of the level";
    // Past maxDistance the source goes silent; the ratio is not held at 1, which would give the
    // full 0.8.
    player->transform()->SetPosition({0, 0, 120});
    world.Step();
    EXPECT_EQ(near->volume, 0);

    // The source was set to 0.8, yet the waiting fader keeps it at 0 until BeginFade. The 0.8
    // survives as the recorded level to rise to.
    EXPECT_EQ(rising->volume, 0);
    fadeIn->BeginFade();
    // At speed 2 the rise to 0.8 takes 0.4 seconds, so the fade is over by now.
    world.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(rising->volume, 0.8f);
    EXPECT_TRUE(rising->isPlaying()) << "a finished fade-in keeps playing";
}

TEST_F(Music, AFaderGivenSourcesAfterItStartedDoesNotReadPastItsRecordedLevels) {
    auto* fader = world.MakeWith<FadeOut>("Late Fader");
    fader->fadeIn = true;
    world.Step();
    // The levels in origVol are recorded at start, one per source known then. With no source on
    // the object the list stays empty, which is the condition this test depends on.
    ASSERT_TRUE(fader->origVol.empty());
    GameObject* go = world.Make("Late Source");
    auto* late = go->AddComponent<AudioSource>();
    late->clip = Loop("MusicClean.wav");
    late->volume = 0;
    late->Play();
    fader->auds.emplace_back(late);
    fader->BeginFade();
    world.Step(10);
    EXPECT_EQ(late->volume, 0) << "nothing was recorded, so there is nothing to rise to";
}

TEST_F(Music, FollowersKeepOtherMusicAtTheMusicVolume) {
    GameObject* go = world.Make("Radio");
    auto* radio = go->AddComponent<AudioSource>();
    radio->volume = 0.5f;
    go->AddComponent<GetMusicVolume>();
    world.Step();
    // The source's own 0.5 is scaled by the music volume of 0.6.
    EXPECT_FLOAT_EQ(radio->volume, 0.3f);
    music->volume = 1;
    world.Step();
    // The factor applies to the original 0.5, not to the 0.3 left by the last step, so repeated
    // frames do not compound it.
    EXPECT_FLOAT_EQ(radio->volume, 0.5f);
}

}  // namespace
