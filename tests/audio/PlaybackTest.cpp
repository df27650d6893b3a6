// Playback clock and transport: time follows the frame clock identically on every device,
// under pitch, mixer rate and time-scale changes; loops set to one another's time stay on
// the same sample; the transport calls behave as game code expects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int rate = 22050, float hz = 440, int channels = 1) {
    int frames = static_cast<int>(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(i) * channels + c] = 0.5f * std::sin(2 * Mathf::PI * hz * i / rate);
    return AudioClip::Create("tone", channels, rate, std::move(data));
}

AudioSource* MakeSource(TestWorld& w, std::shared_ptr<AudioClip> clip, bool loop, float pitch = 1) {
    auto* s = w.Make("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    s->pitch = pitch;
    return s;
}

// A script of pitch, mixer-rate and time-scale changes; returns every source's
// timeSamples after every frame.
std::vector<int> RunScript(const std::function<void(AudioModule&)>& pickDevice) {
    TestWorld w;
    pickDevice(w.engine().GetModule<AudioModule>());
    auto mixer = AudioMixer::Create("Main");
    mixer->Expose("allPitch", "Master", AudioMixer::Parameter::Pitch);
    auto clip = Tone(2.0f);
    AudioSource* plain = MakeSource(w, clip, true);
    AudioSource* slow = MakeSource(w, clip, true, 0.5f);
    AudioSource* held = MakeSource(w, clip, true, 0.0f);
    AudioSource* back = MakeSource(w, clip, true, -1.0f);
    AudioSource* once = MakeSource(w, clip, false, 1.5f);
    AudioSource* routed = MakeSource(w, clip, true);
    routed->outputAudioMixerGroup = mixer->master();
    std::vector<AudioSource*> all{plain, slow, held, back, once, routed};
    for (auto* s : all) s->Play();

    std::vector<int> trace;
    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 40) Time::timeScale = 0.25f;
        if (frame == 60) slow->pitch = 1.7f;
        if (frame == 80) mixer->SetFloat("allPitch", 0);  // the pause menu
        if (frame == 100) {
            mixer->SetFloat("allPitch", 1);
            Time::timeScale = 0;
        }
        if (frame == 150) Time::timeScale = 1;
        // Frame times vary the way a real window's do.
        w.Step(1, frame % 3 == 0 ? 1.0f / 50 : 1.0f / 70);
        for (auto* s : all) trace.push_back(s->timeSamples());
    }
    return trace;
}

}  // namespace

TEST(AudioClock, BothDevicesAdvancePlaybackBySameSamples) {
    std::vector<int> silent = RunScript([](AudioModule&) {});
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool opened = false;
    std::vector<int> sdl = RunScript([&](AudioModule& m) { opened = m.UseSdlDevice(); });
    if (!opened) GTEST_SKIP() << "no SDL audio driver";
    ASSERT_EQ(silent.size(), sdl.size());
    EXPECT_EQ(silent, sdl);
}

TEST(AudioClock, TimeFollowsRealTimeAndPitchNotTimeScale) {
    TestWorld w;
    auto clip = Tone(4.0f);
    AudioSource* a = MakeSource(w, clip, true);
    AudioSource* half = MakeSource(w, clip, true, 0.5f);
    AudioSource* held = MakeSource(w, clip, true, 0.0f);
    a->Play();
    half->Play();
    held->Play();
    Time::timeScale = 0;  // a frozen game still hears its music run
    w.Step(60);
    EXPECT_EQ(a->timeSamples(), 22050);
    EXPECT_NEAR(a->time(), 1.0f, 1e-6f);
    EXPECT_EQ(half->timeSamples(), 11025);
    EXPECT_EQ(held->timeSamples(), 0);
    EXPECT_TRUE(held->isPlaying());

    AudioListener::pause = true;  // the listener's pause holds everything
    w.Step(30);
    AudioListener::pause = false;
    EXPECT_EQ(a->timeSamples(), 22050);
}

TEST(AudioClock, LoopsSetToEachOthersTimeStaySampleAligned) {
    TestWorld w;
    auto& device = static_cast<SilentAudioDevice&>(w.engine().GetModule<AudioModule>().device());
    auto clip = Tone(1.3f, 22050, 330);
    AudioSource* clean = MakeSource(w, clip, true);
    AudioSource* battle = MakeSource(w, clip, true);
    clean->volume = 1;
    battle->volume = 0;
    clean->Play();
    battle->Play();
    w.Step(37, 1.0f / 61);  // battle started together, then drifted by a seek
    battle->SetTime(0.123f);
    w.Step(5);

    // The switch to battle: the battle version takes the calm one's position, then the
    // volumes cross over; the two sum to 1 so the mix must equal the clip itself.
    battle->SetTime(clean->time());
    device.keepOutput = true;
    const int64_t startFrame = w.engine().GetModule<AudioModule>().mixedFrames();
    const int startSample = clean->timeSamples();
    for (int frame = 0; frame < 300; ++frame) {
        float step = 1.5f * TestWorld::kFrame;
        battle->volume = Mathf::MoveTowards(battle->volume, 1, step);
        clean->volume = 1 - battle->volume;
        w.Step();
        ASSERT_EQ(battle->timeSamples(), clean->timeSamples()) << "frame " << frame;
    }
    // Compare the heard mix against the clip played alone from the same sample.
    TestWorld alone;
    auto& ref = static_cast<SilentAudioDevice&>(alone.engine().GetModule<AudioModule>().device());
    AudioSource* solo = MakeSource(alone, clip, true);
    solo->Play();
    alone.Step(37, 1.0f / 61);  // the same frame clock as the original
    alone.Step(5);
    ASSERT_EQ(alone.engine().GetModule<AudioModule>().mixedFrames(), startFrame);
    solo->SetTimeSamples(startSample);
    ref.keepOutput = true;
    for (int frame = 0; frame < 300; ++frame) alone.Step();
    ASSERT_EQ(ref.output.size(), device.output.size());
    double worst = 0;
    for (size_t i = 0; i < ref.output.size(); ++i) worst = std::max(worst, std::fabs(double(ref.output[i]) - device.output[i]));
    EXPECT_LT(worst, 1e-5);
}

TEST(AudioTransport, PlayStopPauseAndTheEndOfAClip) {
    TestWorld w;
    auto clip = Tone(0.5f);
    AudioSource* s = MakeSource(w, clip, false);
    EXPECT_FALSE(s->isPlaying());

    s->SetTime(0.25f);  // a time set before Play is where it starts
    s->Play();
    w.Step(6);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.35f, 0.001f);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    w.Step(10);
    EXPECT_NEAR(s->time(), 0.35f, 0.001f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());

    s->Play();  // while playing: from the top
    w.Step(1);
    EXPECT_LT(s->time(), 0.02f);

    w.Step(40);  // past the end of a clip that does not loop
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);

    s->Play();
    w.Step(3);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);

    // A delayed start counts as playing and holds time at the start until it begins.
    s->PlayDelayed(0.5f);
    w.Step(15);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    w.Step(30);
    EXPECT_NEAR(s->time(), 0.25f, 0.02f);

    // Swapping the clip stops the old one; the new one plays from where it is told.
    auto other = Tone(3.0f, 44100);
    s->clip = other;
    EXPECT_FALSE(s->isPlaying());
    s->SetTime(2.0f);
    s->Play();
    w.Step(6);
    EXPECT_NEAR(s->time(), 2.1f, 0.001f);

    // A one-shot does not make the source itself "playing".
    s->Stop();
    s->PlayOneShot(clip);
    w.Step(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioTransport, NegativePitchPlaysBackwardsFromTheEnd) {
    TestWorld w;
    AudioSource* s = MakeSource(w, Tone(0.5f), false, -1);
    s->Play();
    w.Step(6);
    EXPECT_NEAR(s->time(), 0.4f, 0.002f);
    w.Step(30);
    EXPECT_FALSE(s->isPlaying());

    AudioSource* looped = MakeSource(w, Tone(0.5f), true, -2);
    looped->Play();
    w.Step(18);  // 0.3 s at double speed backwards: wraps once past the start
    EXPECT_NEAR(looped->time(), 0.5f - 0.6f + 0.5f, 0.002f);
    EXPECT_TRUE(looped->isPlaying());
}

TEST(AudioTransport, DisabledSourcesStopAndRefuseToPlay) {
    TestWorld w;
    engine::LogCapture log;
    AudioSource* s = MakeSource(w, Tone(1.0f), true);
    s->Play();
    w.Step(10);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled"));
    EXPECT_FALSE(s->isPlaying());

    s->playOnAwake = true;  // enabling a source that plays on awake starts it again
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
}
