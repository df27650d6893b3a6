// The level start: the activator that brings the player to life, and the carrier that takes
// the player's momentum across a scene load.
#include <gtest/gtest.h>

#include "combat/FistControl.h"
#include "player/PlayerActivator.h"
#include "player/PlayerPosInfo.h"
#include "view/PlayerFixture.h"
#include "weapons/GunControl.h"

using namespace engine;
using namespace game;
using testing_support::TestWorld;
using view_test::Child;
using view_test::PlayerFixture;

namespace {

// The sample count is the rate times the length, so Silence(2) holds 16000 zeros and plays for two
// seconds. The tests need a clip with a real length, because they look at whether a source is
// playing and how far into its clip it is.
std::shared_ptr<AudioClip> Silence(float seconds) {
    return AudioClip::Create("silence", 1, 8000, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.0f));
}

// Each test gets a fresh world with a player, a holstered arm and a start trigger that owns five
// switched-off pieces. The tests call OnTriggerEnter by hand with a collider, so no body has to
// move into the volume.
struct ActivatorTest : ::testing::Test {
    TestWorld world;
    PlayerFixture p{world};
    GunControl* guns = nullptr;
    FistControl* fist = nullptr;
    PlayerActivator* activator = nullptr;
    AudioSource* sound = nullptr;
    std::vector<GameObject*> objects;
    Collider* body = nullptr;

    void SetUp() override {
        guns = Child(world, p.camObj, "Guns")->AddComponent<GunControl>();
        fist = Child(world, p.camObj, "Arm")->AddComponent<FistControl>();
        // The arm starts hidden so that fistShown turning true can be put down to the activator.
        fist->NoFist();
        GameObject* volume = world.Make("Start Trigger", {0, 0, 20});
        activator = volume->AddComponent<PlayerActivator>();
        sound = volume->AddComponent<AudioSource>();
        // The source must stay silent by itself, or isPlaying would be true without the player
        // ever entering.
        sound->playOnAwake = false;
        sound->clip = Silence(1);
        for (int n = 0; n < 5; ++n) {
            objects.push_back(world.Make("piece " + std::to_string(n)));
            // The pieces start switched off, because Shown counts active ones and would otherwise
            // begin at five.
            objects.back()->SetActive(false);
            activator->toActivate.push_back(objects.back());
        }
        activator->delay = 0.5f;
        activator->startTimer = true;
        body = p.root->GetComponent<Collider>();
        // One frame runs here so that the components have started before a test calls into them.
        world.Step();
    }
    int Shown() const {
        int n = 0;
        for (GameObject* o : objects) n += o->activeSelf() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ActivatorTest, FirstEntryBringsThePlayerToLifeAndStartsTheClock) {
    GameObject* stranger = world.Make("crate");
    activator->OnTriggerEnter(*stranger->AddComponent<BoxCollider>());
    EXPECT_FALSE(activator->activated) << "only the player sets it off";

    activator->OnTriggerEnter(*body);
    EXPECT_TRUE(p.nm->activated);
    EXPECT_TRUE(p.cc->activated);
    EXPECT_FLOAT_EQ(p.cc->cameraShaking, 1);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(p.stats->timer);
    EXPECT_TRUE(fist->fistShown);

    // The shake is cleared to 0 first. If the second entry ran the sequence again, it would be
    // back at 1.
    p.cc->StopShake();
    activator->OnTriggerEnter(*body);
    EXPECT_EQ(p.cc->cameraShaking, 0) << "a second entry does nothing";
    EXPECT_TRUE(fist->fistShown);
}

TEST_F(ActivatorTest, SwitchesItsObjectsOnOneByOneSkippingTheWeaponsOfAnUnarmedLevel) {
    // The result below depends on an unarmed level: with weapons present all five pieces would
    // appear, as the armed test shows.
    ASSERT_TRUE(guns->noWeapons);
    activator->OnTriggerEnter(*body);
    EXPECT_EQ(Shown(), 1) << "the first at once";
    // Just before and just after each half second.
    const std::pair<float, int> timeline[] = {{0.45f, 1}, {0.1f, 2}, {0.4f, 2}, {0.1f, 3}, {2, 3}};
    // The waits add up: checks fall at 0.45, 0.55, 0.95, 1.05 and 3.05 seconds after entry. With a
    // delay of 0.5 the second piece is due at 0.5 and the third at 1.0. The last wait outlasts the
    // turns of pieces 3 and 4, so their absence is a skip and not a delay.
    for (auto [seconds, shown] : timeline) {
        world.StepSeconds(seconds);
        EXPECT_EQ(Shown(), shown) << Time::time;
    }
    EXPECT_FALSE(objects[3]->activeSelf());
    EXPECT_FALSE(objects[4]->activeSelf());
    EXPECT_EQ(activator->i, 5) << "the skipped entries still took their turn";
    EXPECT_FALSE(activator->IsInvoking());
}

// The player is already alive on entry, so the shake and the sound stay away, while the timer, the
// weapons, the arm and the pieces are still handled.
TEST_F(ActivatorTest, ASecondActivatorFindsThePlayerAliveAndStillHandsOutTheRest) {
    p.Activate();
    // The timer is switched off again so that the later check shows the activator itself started
    // it.
    p.stats->timer = false;
    GameObject* weapon = Child(world, guns->gameObject(), "Revolver");
    guns->slot1.push_back(weapon);
    // Pushing into slot1 does not touch this flag, so it is cleared by hand to make the level
    // count as armed.
    guns->noWeapons = false;
    activator->OnTriggerEnter(*body);
    EXPECT_EQ(p.cc->cameraShaking, 0);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(p.stats->timer);
    EXPECT_TRUE(guns->activated);
    EXPECT_TRUE(weapon->activeSelf());
    EXPECT_TRUE(fist->fistShown);
    // The first piece appears at once and the other four follow at half-second steps, the last at
    // 2.0 seconds. The extra 0.1 keeps the check clear of that edge.
    world.StepSeconds(2.1f);
    EXPECT_EQ(Shown(), 5) << "an armed level shows every entry";
}

// The next level: its manager with the statistics and the player with its wall check.
const char* kNextLevel = R"({ "format": 1, "objects": [
  { "id": "room", "name": "Room Manager", "tag": "RoomManager", "components": [ { "type": "StatsManager" } ] },
  { "id": "player", "name": "Player", "tag": "Player", "layer": 2, "position": [1, 2, 3],
    "components": [ { "type": "Rigidbody", "useGravity": false, "constraints": 112 } ],
    "children": [ { "id": "wall", "name": "WallCheck",
                    "components": [ { "type": "AudioSource", "playOnAwake": false, "loop": true },
                                    { "type": "WallCheck" } ] } ] } ] })";

TEST(LevelCarrier, BringsVelocityPositionAndWindAcrossASceneLoad) {
    struct Case {
        bool carrier, noPosition;
        Vector3 position, velocity;
        float wind;
    };
    // The first row hands over everything. The second keeps the level's own position (1, 2, 3) but
    // still takes the velocity and wind time. The third has no carrier, so the player stays at the
    // level's position with a downward speed of 100 and the wind starts from 0.
    const Case cases[] = {
        {true, false, {10, 2, -4}, {3, 4, 5}, 0.5f},
        {true, true, {1, 2, 3}, {3, 4, 5}, 0.5f},
        {false, false, {1, 2, 3}, {0, -100, 0}, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Time::fixedDeltaTime = 0;  // no physics step: the body stays where the carrier put it
        // The reference reads as false once its object is destroyed, so it can be tested after the
        // load without touching a dead object. In the row without a carrier it is empty from the
        // start.
        Ref<GameObject> carried;
        if (c.carrier) {
            GameObject* go = world.Make("Player Pos Info");
            go->SetTag(tag::PlayerPosInfo);
            auto* info = go->AddComponent<PlayerPosInfo>();
            info->velocity = {3, 4, 5};
            info->position = {10, 2, -4};
            info->noPosition = c.noPosition;
            info->wooshTime = 0.5f;
            carried = go;
        }
        world.Step();
        ASSERT_NE(world.LoadScene(kNextLevel, "Level 0-2"), nullptr);
        EXPECT_EQ(static_cast<bool>(carried), c.carrier) << "the carrier survives the load";
        GameObject* player = GameObject::FindWithTag(tag::Player);
        auto* wind = player->GetComponentInChildren<AudioSource>();
        // The level data names no clip, so one is set after the load and before the first frame,
        // when the carried time is applied. It lasts two seconds, which leaves room for the 0.5
        // second offset.
        wind->clip = Silence(2);
        world.Step();
        EXPECT_TRUE(player->transform()->position() == c.position) << c.carrier << c.noPosition;
        EXPECT_TRUE(player->GetComponent<Rigidbody>()->velocity() == c.velocity) << c.carrier << c.noPosition;
        EXPECT_NEAR(wind->time(), c.wind, 1e-3f);
        world.Step();
        EXPECT_FALSE(carried) << "consumed";
    }
}

// The level changes make the carrier from its template and load the next level in the same
// frame, before the carrier has had a frame of its own.
TEST(LevelCarrier, MadeFromItsTemplateRightBeforeTheLoadItStillArrives) {
    TestWorld world;
    // A fixed step of one second is far longer than the few frames run here, so physics hardly
    // gets a chance to alter the velocity.
    Time::fixedDeltaTime = 1;
    GameObject* tmpl = GameObject::Create("Player Pos Info", world.engine().templateScene());
    tmpl->SetTag(tag::PlayerPosInfo);
    tmpl->AddComponent<PlayerPosInfo>()->noPosition = true;
    world.Step();

    GameObject* made = Instantiate(tmpl);
    // The velocity goes on the copy and not on the template. No frame runs between this and the
    // load, which is the case under test.
    made->GetComponent<PlayerPosInfo>()->velocity = {0, 0, 30};
    Ref<GameObject> carried(made);
    ASSERT_NE(world.LoadScene(kNextLevel, "Level 0-2"), nullptr);
    // This has to stop the test on failure, since the frames below rely on the carrier having
    // reached the new level.
    ASSERT_TRUE(carried) << "lost with the old level";
    world.Step();
    EXPECT_TRUE(GameObject::FindWithTag(tag::Player)->GetComponent<Rigidbody>()->velocity() == Vector3(0, 0, 30));
    world.Step();
    EXPECT_FALSE(carried) << "consumed";
    EXPECT_EQ(tmpl->scene(), world.engine().templateScene()) << "the template itself stays a template";
}
