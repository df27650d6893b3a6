// What reaches the ears: decoded clip data, mixer parameters by name, the master volume,
// 3D placement, voice priority and the distortion filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Assets.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A WAV file in memory: header fields can be overridden to make damaged ones.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& pcm,
                         int blockAlign = -1, int dataSizeOverride = -1) {
    // Builds the file chunk by chunk: RIFF header, a small LIST chunk, a 16-byte fmt chunk, then
    // data. Byte rate and block size are derived from the other arguments unless overridden, so a
    // caller can spoil one field and leave the rest consistent.
    std::vector<uint8_t> b;
    // WAV integers are little-endian, so both helpers push the low byte first: 8000 (0x1F40) goes
    // out as 40 1F, then two zero bytes in the 32-bit form.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255); };
    auto u16 = [&](uint16_t v) { b.push_back(v & 255); b.push_back(v >> 8); };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(static_cast<uint32_t>(36 + pcm.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'});
    u32(3);  // an odd-sized chunk the reader must skip, padding included
    b.insert(b.end(), {'a', 'b', 'c', 0});
    b.insert(b.end(), {'f', 'm', 't', ' '});
    u32(16);
    u16(static_cast<uint16_t>(format));
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    // Minus one means "derive it", which leaves 0 usable as a deliberate override. The division
    // truncates: 12-bit mono would give 1 and 4-bit mono 0, so those callers pass a block size of
    // their own.
    u16(static_cast<uint16_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(static_cast<uint32_t>(dataSizeOverride >= 0 ? dataSizeOverride : static_cast<int>(pcm.size())));
    b.insert(b.end(), pcm.begin(), pcm.end());
    return b;
}

// A constant signal makes levels easy to test: whatever the playback position, the output is this
// value times the gains applied to it.
std::shared_ptr<AudioClip> Constant(float value, float seconds = 1, int rate = 48000) {
    return AudioClip::Create("dc", 1, rate, std::vector<float>(static_cast<size_t>(seconds * rate), value));
}

// Mixes a few frames and returns the device's last stereo frame.
std::pair<float, float> Heard(TestWorld& w, int frames = 4) {
    // The cast holds only while the world runs on the silent device. Output is interleaved left,
    // right and is cleared first, so the last two floats belong to this mix; frames must be at
    // least 1 or the indexing runs off an empty buffer.
    auto& dev = static_cast<SilentAudioDevice&>(w.engine().GetModule<AudioModule>().device());
    dev.keepOutput = true;
    dev.output.clear();
    w.engine().GetModule<AudioModule>().Mix(frames);
    return {dev.output[dev.output.size() - 2], dev.output.back()};
}

// Looping keeps the source audible however many frames a test mixes. The source belongs to the
// world, so the returned pointer must not outlive it.
AudioSource* Playing(TestWorld& w, std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
    auto* s = w.Make(name)->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->clip = std::move(clip);
    s->Play();
    return s;
}

}  // namespace

// Each row encodes +0.5 and -0.5 in its own format. 8-bit WAV is unsigned around 128, so 192 is
// 64/128 = 0.5 and 64 is -0.5; the wider integers are signed, so 0x4000 is 16384/32768 = 0.5 and
// 0xC000 is -0.5.
TEST(AudioClipFiles, WavFormatsDecodeToTheSameSignal) {
    struct Case {
        const char* what;
        int format, bits;
        std::vector<uint8_t> pcm;  // the samples +0.5 and -0.5
    };
    float half = 0.5f, minusHalf = -0.5f;
    // Format 3 stores IEEE floats, so their bytes are copied unchanged rather than scaled.
    std::vector<uint8_t> f32(8);
    std::memcpy(f32.data(), &half, 4);
    std::memcpy(f32.data() + 4, &minusHalf, 4);
    const Case cases[] = {
        {"8-bit", 1, 8, {192, 64}},
        {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xC0}},
        {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}},
        {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}},
        {"float", 3, 32, f32},
    };
    for (const auto& c : cases) {
        auto clip = AudioClip::FromWav(Wav(c.format, 1, 8000, c.bits, c.pcm), c.what);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->samples(), 2) << c.what;
        EXPECT_EQ(clip->frequency(), 8000) << c.what;
        // The tolerance covers the coarse 8-bit step: dividing 64 by 127 instead of 128 gives
        // 0.504, which still passes.
        EXPECT_NEAR(clip->Sample(0, 0), 0.5f, 0.01f) << c.what;
        EXPECT_NEAR(clip->Sample(1, 0), -0.5f, 0.01f) << c.what;
    }
}

TEST(AudioClipFiles, DamagedFilesAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> pcm{0, 0x40, 0, 0xC0};
    auto noData = Wav(1, 1, 8000, 16, pcm);
    // Cuts off the samples and the 8-byte data chunk header (id and size), so the file ends
    // cleanly after its fmt chunk and the missing chunk is the complaint.
    noData.resize(noData.size() - pcm.size() - 8);
    // Past the first two rows, each file has one defect, so the expected reason can't come from
    // another check. The explicit block sizes 1 and 2 stand in where the derived one would be
    // truncated; 7 is itself the defect, since 16-bit mono needs 2.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
        {"no channels", Wav(1, 0, 8000, 16, pcm, 0), "0 channels"},
        {"no rate", Wav(1, 1, 0, 16, pcm), "sample rate 0"},
        {"compressed", Wav(2, 1, 8000, 4, pcm, 1), "not PCM or float"},
        {"12-bit", Wav(1, 1, 8000, 12, pcm, 2), "12-bit"},
        {"block size", Wav(1, 1, 8000, 16, pcm, 7), "block size"},
        {"no data", noData, "no data chunk"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, c.what, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << "the reason names the file: " << error;
    }
    std::string error;
    // The right magic followed by junk: recognising the signature is not enough, the stream has to
    // decode.
    EXPECT_FALSE(AudioClip::FromOgg(std::vector<uint8_t>{'O', 'g', 'g', 'S', 1, 2, 3}, "bad.ogg", &error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);

    // A data chunk claiming more than the file holds plays what is there.
    LogCapture log;
    // The header claims 1000 bytes but only 4 follow, which is two 16-bit samples. The log capture
    // must already exist, since the warning is raised during this load.
    auto cut = AudioClip::FromWav(Wav(1, 1, 8000, 16, pcm, -1, 1000), "cut.wav");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->samples(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cut short"));
}

TEST(AudioClipFiles, OggVorbisDecodesToTheSoundItWasMadeFrom) {
    // The fixture is the shipped pickup sound put through a Vorbis encoder.
    std::string here = __FILE__;
    // The fixture is found beside this source file, so the test does not depend on the working
    // directory.
    here = here.substr(0, here.find_last_of('/'));
    auto ogg = AudioClip::Load(here + "/data/Pickup.ogg");
    auto wav = AudioClip::Load(std::string(GAME_DATA_DIR) + "/audio/Pickup.wav");
    ASSERT_TRUE(ogg);
    ASSERT_TRUE(wav);
    EXPECT_EQ(ogg->frequency(), 22050);
    EXPECT_EQ(ogg->channels(), 1);
    // The encoded clip may differ slightly in length, so the loop below compares only the samples
    // both clips have.
    EXPECT_NEAR(ogg->samples(), wav->samples(), 64);
    // Lossy, but the same sound: strongly correlated sample by sample.
    double dot = 0, a2 = 0, b2 = 0;
    for (int i = 0; i < std::min(ogg->samples(), wav->samples()); ++i) {
        double a = ogg->Sample(i, 0), b = wav->Sample(i, 0);
        dot += a * b;
        a2 += a * a;
        b2 += b * b;
    }
    // Normalised correlation: 1 means the same shape whatever the loudness, near 0 means
    // unrelated. A shift in time would lower it as well, so this also checks alignment.
    EXPECT_GT(dot / std::sqrt(a2 * b2), 0.9);
    EXPECT_EQ(ogg->name(), "Pickup");
}

TEST(AudioClipFiles, ShippedClipsAndMixerLoadByPath) {
    TestWorld w;
    for (const char* path : {"audio/MusicClean.wav", "audio/MusicBattle.wav", "audio/MusicBoss.wav", "audio/Shot.wav"}) {
        auto clip = Assets::Load<AudioClip>(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_GT(clip->samples(), 0);
    }
    // The three music versions are one loop: equal lengths keep them in step.
    EXPECT_EQ(Assets::Load<AudioClip>("audio/MusicClean.wav")->samples(),
              Assets::Load<AudioClip>("audio/MusicBoss.wav")->samples());
    auto mixer = Assets::Load<AudioMixer>("audio/Main.mixer.json");
    ASSERT_TRUE(mixer);
    // The part after # picks one group out of the mixer file.
    auto music = Assets::Load<AudioMixerGroup>("audio/Main.mixer.json#Music");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->audioMixer(), mixer);  // the same mixer, so its parameters reach the group
    LogCapture log;
    EXPECT_FALSE(Assets::Load<AudioMixerGroup>("audio/Main.mixer.json#Nope"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no group \"Nope\""));
}

TEST(AudioMixer, ExposedParametersScaleVolumeAndRate) {
    TestWorld w;
    auto mixer = AudioMixer::Create("Main");
    auto effects = mixer->AddGroup("Effects");
    // Both parameters sit on Master while the source plays through Effects, so what is tested is
    // that a parent's settings reach its child groups.
    ASSERT_TRUE(mixer->Expose("allPitch", "Master", AudioMixer::Parameter::Pitch));
    ASSERT_TRUE(mixer->Expose("allVolume", "Master", AudioMixer::Parameter::Volume));
    AudioSource* routed = Playing(w, Constant(0.5f));
    routed->outputAudioMixerGroup = effects;
    // The first block is thrown away so that a gain still ramping cannot disturb the reading that
    // follows.
    Heard(w, 64);
    EXPECT_NEAR(Heard(w).first, 0.5f, 1e-4f);

    // 10^(-6.0206/20) is 0.5, so the 0.5 signal is heard at 0.25. Reading the parameter back gives
    // decibels, not the linear gain.
    EXPECT_TRUE(mixer->SetFloat("allVolume", -6.0206f));  // decibels: half the amplitude
    Heard(w, 1024);  // the gain change ramps over one block
    EXPECT_NEAR(Heard(w).first, 0.25f, 1e-3f);
    float v = 0;
    EXPECT_TRUE(mixer->GetFloat("allVolume", v));
    EXPECT_FLOAT_EQ(v, -6.0206f);
    mixer->SetFloat("allVolume", -80);  // the intro's starting point: silence
    Heard(w, 1024);
    // Exact zero is expected: -80 dB taken literally would leave 0.5 * 0.0001 = 0.00005, so this
    // level has to count as full silence.
    EXPECT_EQ(Heard(w).first, 0.0f);
    mixer->SetFloat("allVolume", 0);

    // allPitch is a playback rate: 0 holds every routed source (the pause), a source
    // outside the mixer keeps going.
    AudioSource* free = Playing(w, Constant(0.1f), "Free");
    int routedAt = routed->timeSamples(), freeAt = free->timeSamples();
    mixer->SetFloat("allPitch", 0);
    // Half a second, 24000 samples of a 48000-sample loop. Stepping a whole second would bring the
    // free source back to where it began and defeat the comparison below.
    w.Step(30);
    EXPECT_EQ(routed->timeSamples(), routedAt);
    EXPECT_GT(free->timeSamples(), freeAt);
    EXPECT_TRUE(routed->isPlaying());
    mixer->SetFloat("allPitch", 2);
    const int before = routed->timeSamples();
    w.Step(6);  // a tenth of a second at double rate
    // 0.1 s * 48000 * 2 = 9600. The plain subtraction works only because the loop does not wrap in
    // between.
    EXPECT_EQ(routed->timeSamples() - before, 9600);

    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("allSpeed", 1));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "exposes no parameter \"allSpeed\""));
    EXPECT_FALSE(mixer->GetFloat("allSpeed", v));
}

TEST(AudioMixer, MixerFilesReportWhatIsWrong) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each reason quotes the offending key or name, so an author can find it in the file. The last
    // row declares no groups and still fails only on its parameter, which shows that Master exists
    // without being listed.
    const Case cases[] = {
        {"[1,2]", "not a JSON object"},
        {"{\"groups\": 3}", "\"groups\" must be a list"},
        {"{\"groups\": [{\"name\": \"Music\", \"parent\": \"Bus\"}]}", "parent \"Bus\""},
        {"{\"groups\": [{\"name\": \"Music\", \"volume\": \"loud\"}]}", "\"volume\" must be a number"},
        {"{\"exposed\": {\"allPitch\": {\"group\": \"Nope\", \"parameter\": \"pitch\"}}}", "no group \"Nope\""},
        {"{\"exposed\": {\"allPitch\": {\"group\": \"Master\", \"parameter\": \"speed\"}}}", "\"speed\""},
    };
    for (const auto& c : cases) {
        std::string error;
        std::string text = c.json;
        EXPECT_FALSE(AudioMixer::FromJson(std::vector<uint8_t>(text.begin(), text.end()), "Bad.mixer.json", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(AudioMixing, ListenerVolumeMuteAndPan) {
    TestWorld w;
    AudioSource* s = Playing(w, Constant(0.5f));
    Heard(w, 64);
    struct Case {
        float master, pan;
        bool mute;
        float left, right;
    };
    // Pan lowers the far side and leaves the near one alone: at -0.5 the left stays 0.5 and the
    // right falls to 0.5 * (1 - 0.5) = 0.25. Fully right silences the left without boosting the
    // right.
    const Case cases[] = {{1, 0, false, 0.5f, 0.5f}, {0.5f, 0, false, 0.25f, 0.25f}, {1, 1, false, 0, 0.5f},
                          {1, -0.5f, false, 0.5f, 0.25f}, {1, 0, true, 0, 0}};
    for (const auto& c : cases) {
        AudioListener::volume = c.master;
        s->panStereo = c.pan;
        s->mute = c.mute;
        Heard(w, 1024);
        auto [l, r] = Heard(w);
        EXPECT_NEAR(l, c.left, 1e-4f) << c.master << " " << c.pan;
        EXPECT_NEAR(r, c.right, 1e-4f) << c.master << " " << c.pan;
    }
    // The volume is static and would carry over into whatever runs next in this process.
    AudioListener::volume = 1;
}

TEST(AudioMixing, SpatialSoundFadesWithDistanceAndPansToItsSide) {
    TestWorld w;
    w.Make("Ears")->AddComponent<AudioListener>();
    AudioSource* s = Playing(w, Constant(0.5f));
    s->spatialBlend = 1;
    s->minDistance = 1;
    s->transform()->SetPosition({10, 0, 0});  // ten units to the right
    Heard(w, 1024);
    auto [l, r] = Heard(w);
    EXPECT_NEAR(r, 0.05f, 1e-3f);  // 1/distance past the minimum distance
    EXPECT_NEAR(l, 0.0f, 1e-3f);

    // Linear rolloff runs from full at the minimum distance to zero at the maximum: 1 - (10.5 - 1)
    // / (20 - 1) = 0.5, so 0.25 in both ears because the source is centred.
    s->rolloffMode = AudioRolloffMode::Linear;
    s->maxDistance = 20;
    s->transform()->SetPosition({0, 0, 10.5f});  // straight ahead, half way out
    Heard(w, 1024);
    auto [l2, r2] = Heard(w);
    EXPECT_NEAR(l2, 0.25f, 1e-3f);
    EXPECT_NEAR(r2, 0.25f, 1e-3f);
}

// Fills every real voice with quiet, important sources, then adds one loud, unimportant one. A
// lower priority number matters more, so 200 loses to 10, and the 0.5 level makes it obvious
// whether the extra source is heard.
TEST(AudioMixing, LeastImportantVoicesGoSilentButKeepTime) {
    TestWorld w;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioModule::kMaxRealVoices; ++i) {
        sources.push_back(Playing(w, Constant(0.001f)));
        sources.back()->priority = 10;
    }
    AudioSource* minor = Playing(w, Constant(0.5f), "Minor");
    minor->priority = 200;
    Heard(w, 64);
    EXPECT_NEAR(Heard(w).first, 0.001f * AudioModule::kMaxRealVoices, 1e-4f);
    // A silenced voice still advances, so it comes back where it would have been rather than at
    // its start.
    EXPECT_GT(minor->timeSamples(), 0);
    sources.front()->Stop();  // a voice frees up
    Heard(w, 1024);
    EXPECT_NEAR(Heard(w).first, 0.001f * (AudioModule::kMaxRealVoices - 1) + 0.5f, 1e-3f);
}

TEST(AudioMixing, DistortionDrivesTheSourcesOfItsObject) {
    TestWorld w;
    AudioSource* s = Playing(w, Constant(0.25f));
    auto* d = s->gameObject()->AddComponent<AudioDistortionFilter>();
    struct Case { float level; float out; };
    // The curve is (1 + k)x / (1 + k|x|). Level 0 has k = 0 and passes the signal through; 0.5 has
    // k = 2, giving 0.75 / 1.5 = 0.5; level 1 uses a finite k of 200, giving 50.25 / 51, about
    // 0.985.
    const Case cases[] = {{0, 0.25f}, {0.5f, 3 * 0.25f / (1 + 2 * 0.25f)}, {1, 201 * 0.25f / (1 + 200 * 0.25f)}};
    for (const auto& c : cases) {
        d->distortionLevel = c.level;
        Heard(w, 64);
        EXPECT_NEAR(Heard(w).first, c.out, 1e-4f) << c.level;
    }
    // The level is still 1 here, so the return to 0.25 comes from the enabled flag alone.
    d->SetEnabled(false);
    Heard(w, 64);
    EXPECT_NEAR(Heard(w).first, 0.25f, 1e-4f);
}
