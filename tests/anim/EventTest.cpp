/*
 * Checks when clip events reach their receiver: at varying speeds, with time stopped, across
 * loops, after jumps in time, by layer weight, and when an event destroys its own object. Each
 * test puts an EventLog and an Animator on one object, steps the world, and compares the log with
 * the event times written in the clip. Most of them use the shared controller, whose Attack clip
 * has events at 0, 0.25, 0.5 and 1 s; the others supply a small controller of their own.
 */
#include <gtest/gtest.h>
#include "AnimTestSupport.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// The members are built in the order written: the world has to exist before it can make the
// object, and the object before its components. The reverse order at destruction keeps the world
// until last.
struct Rig {
    TestWorld w;
    GameObject* go = w.Make("Zombie");
    animtest::EventLog* log = go->AddComponent<animtest::EventLog>();
    Animator* anim = go->AddComponent<Animator>();
    Rig() { anim->controller = animtest::Controller(); }
    std::vector<std::string> Ops() const {
        std::vector<std::string> out;
        // An event without an argument is written as its bare name, one with an argument as
        // "Damage(30)", so a whole run compares with a plain list.
        for (auto& e : log->entries) out.push_back(e.op + (e.arg.empty() ? "" : "(" + e.arg + ")"));
        return out;
    }
};
const std::vector<std::string> kAttack = {"Say(start)", "Hit", "Damage(30)", "End"};
}  // namespace

TEST(AnimEvents, EachEventFiresOnceAtItsTimeWhateverTheSpeed) {
    // Every list carries the 1 s clip past its end: 1.2 s, 1.1 s, 1.1 s and 2 s of clip time. At
    // speed 20 each frame covers a third of a second, so the first one alone spans the events at 0
    // and 0.25.
    struct Case {
        const char* name;
        std::vector<float> speeds;  // animator speed per tenth of a second of play
    } cases[] = {
        {"normal", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"slow, then fast", {0.5f, 0.5f, 0.5f, 0.5f, 3, 3, 3}},
        {"halted mid-swing", {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"one huge jump", {20}},
    };
    for (const Case& c : cases) {
        Rig r;
        r.anim->Play("Attack", 0, 0);
        float clip = 0;
        for (float s : c.speeds) {
            r.anim->speed = s;
            // Six frames make up the tenth of a second that one speed entry stands for.
            r.w.Step(6, 0.1f / 6);
            clip += 0.1f * s;
            // Nothing ahead of the clip's time, nothing missed behind it (frame sums round a little).
            int surely = 0, atMost = 0;
            // The two counts differ only when the clip is within a millisecond of an event. At
            // about 0.5 s, surely is 2 and atMost is 3, so the event at 0.5 may fire in this step
            // or the next.
            for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
                surely += t <= clip - 1e-3f;
                atMost += t <= clip + 1e-3f;
            }
            int fired = static_cast<int>(r.log->entries.size());
            EXPECT_GE(fired, surely) << c.name << " at " << clip;
            EXPECT_LE(fired, atMost) << c.name << " at " << clip;
        }
        // The bounds above look only at how many events fired; this checks their order and
        // arguments too.
        EXPECT_EQ(r.Ops(), kAttack) << c.name;
    }
}

TEST(AnimEvents, TimeScaleZeroHoldsEventsUntilTimeMovesAgain) {
    Rig r;
    r.w.Step();
    Time::timeScale = 0;
    r.anim->SetTrigger("Swing");
    r.w.Step(120);
    // The trigger is still acted on with time stopped, so Attack is entered, but even its event at
    // time 0 waits for time to move.
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "Attack");
    EXPECT_TRUE(r.log->entries.empty());
    EXPECT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    Time::timeScale = 1;
    r.w.StepSeconds(1.2f);
    EXPECT_EQ(r.Ops(), kAttack);
}

TEST(AnimEvents, LoopingClipsFireOncePerLoopEvenWithLongFrames) {
    // RunCycle is 0.5 s with one event at 0.1 s.
    struct Case {
        float frame;
        int frames;
        int expected;
    } cases[] = {{1.0f / 60, 120, 4}, {0.3f, 7, 5}, {1.0f / 3, 6, 4}};
    for (const Case& c : cases) {
        Rig r;
        r.anim->SetBool("Running", true);
        // Entering the state in a frame of zero length makes the time played below exactly the
        // frames times their length.
        r.w.Step(1, 0);  // enters "Run" without playing any of it
        ASSERT_EQ(r.anim->GetCurrentStateName(0), "Run");
        r.log->entries.clear();
        r.w.Step(c.frames, c.frame);
        // Seven frames of 0.3 s reach 2.1 s, passing events at 0.1, 0.6, 1.1, 1.6 and 2.1. The
        // last falls right at the end of the final frame and still counts.
        EXPECT_EQ(r.log->Count("Hit"), c.expected) << c.frames << " frames of " << c.frame;
        float played = c.frames * c.frame;
        // For a looping state normalizedTime keeps the finished loops: 2.1 s of a 0.5 s clip reads
        // 4.2, not 0.2.
        EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, played / 0.5f, 1e-3f);
    }
}

TEST(AnimEvents, AnEventAtALoopsStartFiresOnEveryLoopWhereverTheFrameFalls) {
    // At 60 frames a second, one of this short clip's loop starts lands where the clip time
    // and the loop count round different ways.
    TestWorld w;
    GameObject* go = w.Make("Walker");
    auto* log = go->AddComponent<animtest::EventLog>();
    go->AddComponent<Animator>()->controller = animtest::Controller(R"({
      "clips": [ { "name": "Step", "length": 0.09, "events": [ { "time": 0, "function": "Hit" } ] } ],
      "layers": [ { "states": [ { "name": "Walk", "clip": "Step", "loop": true } ] } ] })");
    const int frames = 700;
    w.Step(frames);
    // The added 1 is the loop that starts at time 0. At 60 frames a second, 700 frames last about
    // 11.67 s, or 129.6 loops, so 130 starts are expected; one skipped or doubled start changes
    // the count.
    const int loopsStarted = static_cast<int>(frames * TestWorld::kFrame / 0.09f) + 1;
    EXPECT_EQ(log->Count("Hit"), loopsStarted);
}

TEST(AnimEvents, PlayFromANormalisedTimeSkipsTheEventsBeforeIt) {
    Rig r;
    r.anim->Play("Attack", 0, 0.4f);
    AnimatorStateInfo info = r.anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Attack"));
    // No frame has run yet, so this also shows that Play takes effect at once.
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.4f);
    EXPECT_FLOAT_EQ(info.length, 1);
    r.w.StepSeconds(0.7f);
    EXPECT_EQ(r.Ops(), (std::vector<std::string>{"Damage(30)", "End"}));

    // Restarting at an event's own time fires it again, each time.
    r.log->entries.clear();
    r.anim->Play("Attack", 0, 0.5f);
    r.w.Step();
    r.anim->Play("Attack", 0, 0.5f);
    r.w.Step();
    EXPECT_EQ(r.log->Count("Damage"), 2);

    // Without a time, playing the running state again keeps its time; another starts at 0.
    r.anim->Play("Attack", 0, 0.2f);
    r.anim->Play("Attack");
    EXPECT_FLOAT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
    r.anim->Play("Run");
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "Run");
    EXPECT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST(AnimEvents, LayersFireOnlyWhileWeightedAndRebindStartsOver) {
    TestWorld w;
    GameObject* go = w.Make("Machine");
    auto* log = go->AddComponent<animtest::EventLog>();
    auto* anim = go->AddComponent<Animator>();
    anim->controller = animtest::Controller(R"({
      "clips": [ { "name": "Aim", "length": 1, "events": [ { "time": 0.5, "function": "Hit" } ] } ],
      "parameters": [ { "name": "Speed", "type": "float", "default": 1 } ],
      "layers": [ { "name": "Base", "states": [ { "name": "Idle" } ] },
                  { "name": "Shotgun", "weight": 0, "states": [ { "name": "Aim", "clip": "Aim", "loop": true } ] } ] })");
    EXPECT_EQ(anim->GetLayerIndex("Shotgun"), 1);
    w.StepSeconds(1);
    EXPECT_EQ(log->Count("Hit"), 0);
    anim->SetLayerWeight(1, 1);
    EXPECT_EQ(anim->GetLayerWeight(1), 1);
    w.StepSeconds(1);
    // The event passed at weight 0 is not made up for later; only the one in this second is
    // logged.
    EXPECT_EQ(log->Count("Hit"), 1);
    anim->SetLayerWeight(0, 0);
    EXPECT_EQ(anim->GetLayerWeight(0), 1) << "the base layer always plays in full";

    anim->SetFloat("Speed", 5);
    anim->Rebind();
    // Rebind brings back the controller's own values: weight 0 for the layer, the default of 1 for
    // Speed, and the start of the clip.
    EXPECT_EQ(anim->GetLayerWeight(1), 0);
    EXPECT_EQ(anim->GetFloat("Speed"), 1);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(1).normalizedTime, 0);
}

// A clip whose event destroys the animator's object, as a dying enemy's does.
class Dies : public Behaviour {
public:
    void Hit() { DestroyImmediate(gameObject()); }
    static void Describe(Schema<Dies>& s) { s.op("Hit", &Dies::Hit); }
};
ENGINE_REGISTER(Dies);

TEST(AnimEvents, AnEventThatDestroysTheObjectEndsThatAnimatorsFrameSafely) {
    Rig r;
    r.go->AddComponent<Dies>();
    // A Ref turns false once its object is destroyed. The plain pointers in the rig do not, so go,
    // log and anim must not be used after the event at 0.25 s has fired.
    Ref<GameObject> go = r.go;
    r.anim->Play("Attack", 0, 0);
    r.w.StepSeconds(0.5f);
    EXPECT_FALSE(go);
    // These extra frames show that the world still steps with the animator gone.
    r.w.Step(5);
}
