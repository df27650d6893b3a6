/*
 * Turns elapsed real time into stereo samples. LateFrame adds the frame's time to clock_ and calls
 * Mix until mixed_ catches up. Mix turns the active sources into jobs with left and right gains,
 * ranks them, lets RunVoice add each one's samples to a shared block, and submits that block to
 * the device. Voices derive their sub-sample phase from mixed_, so it moves on only at the end of
 * Mix, once they have all read it. Playback state lives in the AudioSource objects, and Mix writes
 * it back there as voices advance or finish.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Blocks are mixed at most this long so the scratch buffer stays small; splitting a block
// does not change where any source ends up.
constexpr int kBlockFrames = 1024;

struct Gains {
    float left = 0, right = 0;
};

// Where a voice is after mixing: clip positions move by the whole samples that the output
// clock's span covers at this rate. Every voice at the same rate moves by the same count
// whatever its own history, so loops started together, or set to one another's time, stay
// on the same sample.
int64_t Advance(double rate, int64_t clockStart, int frames) {
    // Taking the difference of two floors loses nothing between blocks. At rate 0.91875 (a 44100
    // Hz clip), frames 0 to 1024 give floor(940.8) = 940 samples and the next 1024 give 1881 - 940
    // = 941. Rounding each block by itself would drift.
    return static_cast<int64_t>(std::floor(rate * static_cast<double>(clockStart + frames))) -
           static_cast<int64_t>(std::floor(rate * static_cast<double>(clockStart)));
}

// The second modulo brings negative positions into range, as C++ keeps the sign of the dividend:
// -1 with n = 100 gives 99. n must not be zero.
int64_t Wrap(int64_t p, int64_t n) { return ((p % n) + n) % n; }

// Mixes one voice into out and moves it on; false once a non-looping voice ran off its clip.
bool RunVoice(const AudioClip& clip, int64_t& position, bool loop, double rate, int64_t clockStart, int frames,
              int offset, Gains from, Gains to, const AudioDistortionFilter* dist, float* out, bool audible) {
    const int64_t n = clip.samples();
    const int ch = clip.channels();
    // The fraction of a sample that the whole-number position leaves out, taken from the output
    // clock. At rate 0.91875 and clockStart 1024 it is 0.8, exactly where the previous block left
    // off, so blocks join without a jump.
    const double base = rate * static_cast<double>(clockStart) - std::floor(rate * static_cast<double>(clockStart));
    bool ended = false;
    if (audible) {
        const float span = static_cast<float>(std::max(1, frames));
        for (int j = 0; j < frames; ++j) {
            double p = static_cast<double>(position) + base + rate * j;
            double whole = std::floor(p);
            int64_t i0 = static_cast<int64_t>(whole);
            // Both ends are checked because a negative rate runs off the front of the clip.
            if (!loop && (i0 < 0 || i0 >= n)) {
                ended = true;
                break;
            }
            float t = static_cast<float>(p - whole);
            int64_t a = loop ? Wrap(i0, n) : i0;
            // At the last sample a one-shot has no successor, so it blends with itself; a loop
            // blends with its first sample, which keeps the seam smooth.
            int64_t b = loop ? Wrap(i0 + 1, n) : std::min(i0 + 1, n - 1);
            float l = clip.Sample(a, 0) + (clip.Sample(b, 0) - clip.Sample(a, 0)) * t;
            // A mono clip feeds the same sample to both sides.
            float r = l;
            if (ch > 1) r = clip.Sample(a, 1) + (clip.Sample(b, 1) - clip.Sample(a, 1)) * t;
            if (dist) {
                l = dist->Process(l);
                r = dist->Process(r);
            }
            float k = static_cast<float>(j) / span;  // gains ramp over the block: no clicks
            float gl = from.left + (to.left - from.left) * k;
            float gr = from.right + (to.right - from.right) * k;
            out[(offset + j) * 2] += l * gl;
            out[(offset + j) * 2 + 1] += r * gr;
        }
    }
    // Position moves by the clock's span whether or not anything was mixed, so a voice that is
    // silent now comes back in at the right place.
    int64_t next = position + Advance(rate, clockStart, frames);
    if (loop) {
        position = Wrap(next, n);
        return true;
    }
    // The range check on next also catches the end of an inaudible voice, for which the sample
    // loop never ran.
    if (ended || next < 0 || next >= n) return false;
    position = next;
    return true;
}

}  // namespace

// Entries are tested for null wherever they are used, and Mix drops the null sources before each
// block. block is kept between calls to reuse its memory.
struct AudioModule::Impl {
    std::vector<Ref<AudioSource>> sources;
    std::vector<Ref<AudioListener>> listeners;
    std::vector<float> block;
    bool warnedNoListener = false;
};

AudioModule::AudioModule() : impl_(std::make_unique<Impl>()), device_(std::make_unique<SilentAudioDevice>()) {}
AudioModule::~AudioModule() = default;

// The current device is replaced only after the new one has opened, so a failure leaves playback
// as it was.
bool AudioModule::UseSdlDevice() {
    auto d = SdlAudioDevice::Open(kOutputRate);
    if (!d) return false;
    device_ = std::move(d);
    return true;
}

void AudioModule::SetDevice(std::unique_ptr<AudioDevice> device) {
    // A null argument falls back to the silent device, so Mix can use device_ without a check.
    device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

// Adding a source twice must leave one entry, or Mix would advance and sum it twice per block.
void AudioModule::Add(AudioSource& s) {
    for (auto& r : impl_->sources)
        if (r.get() == &s) return;
    impl_->sources.emplace_back(&s);
}
void AudioModule::Remove(AudioSource& s) {
    std::erase_if(impl_->sources, [&](const Ref<AudioSource>& r) { return !r || r.get() == &s; });
}
void AudioModule::Add(AudioListener& l) {
    for (auto& r : impl_->listeners)
        if (r.get() == &l) return;
    impl_->listeners.emplace_back(&l);
}
void AudioModule::Remove(AudioListener& l) {
    std::erase_if(impl_->listeners, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

// The first registered listener that is active and enabled wins; null when there is none.
AudioListener* AudioModule::listener() const {
    for (auto& r : impl_->listeners)
        if (AudioListener* l = r.get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioModule::LateFrame() {
    // clock_ keeps the fractional frames for later. A 0.05 s frame owes 2400 output frames, mixed
    // as 1024, 1024 and 352.
    clock_ += static_cast<double>(Time::unscaledDeltaTime) * kOutputRate;
    int64_t due = static_cast<int64_t>(std::floor(clock_)) - mixed_;
    while (due > 0) {
        int n = static_cast<int>(std::min<int64_t>(due, kBlockFrames));
        Mix(n);
        due -= n;
    }
}

void AudioModule::SetSilenced(bool on) {
    // The queue is dropped only on the change to silenced, not on repeated calls.
    if (on && !silenced_) device_->DropQueued();
    silenced_ = on;
}

void AudioModule::Mix(int frames) {
    if (frames <= 0) return;
    auto& block = impl_->block;
    block.assign(static_cast<size_t>(frames) * 2, 0.0f);
    std::erase_if(impl_->sources, [](const Ref<AudioSource>& r) { return !r; });

    AudioListener* ears = listener();
    // With no listener, 3D sources are placed against the origin with the default right axis.
    Vector3 earPos{}, earRight = Vector3::right();
    if (ears) {
        earPos = ears->transform()->position();
        earRight = ears->transform()->right();
    }
    const float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);

    struct Job {
        AudioSource* src;
        Gains gains;
        float loudness;
    };
    std::vector<Job> jobs;
    jobs.reserve(impl_->sources.size());
    for (auto& ref : impl_->sources) {
        AudioSource* s = ref.get();
        if (!s || !s->isActiveAndEnabled()) continue;
        // Must come before the playback flags are read, as a swapped clip clears them.
        s->Settle();
        if ((!s->playing_ || s->paused_) && s->oneShots_.empty()) continue;
        // Pausing a source also holds its one-shots.
        if (s->paused_) continue;

        // std::clamp lets NaN through, so non-finite settings are replaced before clamping.
        float gain = std::clamp(std::isfinite(s->volume) ? s->volume : 0.0f, 0.0f, 1.0f) * master;
        if (s->mute) gain = 0;
        if (s->outputAudioMixerGroup) gain *= s->outputAudioMixerGroup->EffectiveGain();
        float pan = std::clamp(std::isfinite(s->panStereo) ? s->panStereo : 0.0f, -1.0f, 1.0f);
        float blend = std::clamp(std::isfinite(s->spatialBlend) ? s->spatialBlend : 0.0f, 0.0f, 1.0f);
        if (blend > 0) {
            if (!ears && !impl_->warnedNoListener) {
                Log::Warning("a 3D sound is playing but the scene has no enabled audio listener");
                impl_->warnedNoListener = true;
            }
            Vector3 d = s->transform()->position() - earPos;
            float dist = d.magnitude();
            float minD = std::max(0.0001f, s->minDistance);
            float maxD = std::max(minD, s->maxDistance);
            // With minD 1, a source at distance 4 gets 1/4 = 0.25 on the default curve. The linear
            // one with maxD 11 gives 1 - 5/10 = 0.5 at distance 6.
            float atten;
            if (s->rolloffMode == AudioRolloffMode::Linear)
                atten = dist <= minD ? 1.0f : std::clamp(1.0f - (dist - minD) / std::max(0.0001f, maxD - minD), 0.0f, 1.0f);
            else
                atten = minD / std::clamp(dist, minD, maxD);
            // The sine-like side component of the direction: 1 fully right, -1 fully left. A
            // source on top of the listener has no direction and stays centred.
            float pan3d = dist > 1e-4f ? std::clamp(Vector3::Dot(d * (1.0f / dist), earRight), -1.0f, 1.0f) : 0.0f;
            // blend moves from the flat value to the 3D one: atten 0.25 at blend 0.5 gives 0.625.
            gain *= 1.0f + (atten - 1.0f) * blend;
            pan += (pan3d - pan) * blend;
        }
        // Balance: the far side fades, the near side stays at full gain.
        Gains g{gain * (pan > 0 ? 1 - pan : 1.0f), gain * (pan < 0 ? 1 + pan : 1.0f)};
        jobs.push_back({s, g, gain});
    }

    // When more sources sound than voices exist, the least important stay silent but keep time.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        // Lower numbers come first, then louder sources. The sort is stable, so equal jobs keep
        // their registration order from block to block and do not swap voices.
        if (a.src->priority != b.src->priority) return a.src->priority < b.src->priority;
        return a.loudness > b.loudness;
    });

    int voices = 0;
    for (Job& job : jobs) {
        AudioSource& s = *job.src;
        if (AudioListener::pause) break;  // everything holds where it is
        const float pitch = s.EffectivePitch();
        auto* dist = s.GetComponent<AudioDistortionFilter>();
        if (dist && !dist->isActiveAndEnabled()) dist = nullptr;

        if (s.playing_ && s.clip) {
            // A source at zero loudness takes no voice, leaving it for one that can be heard.
            const bool audible = voices < kMaxRealVoices && job.loudness > 0;
            if (audible) ++voices;
            int offset = 0;
            // The delay is spent in output frames. With 500 left in a 1024-frame block, the clip
            // starts at offset 500 and fills the other 524.
            if (s.delayFrames_ > 0) {
                offset = static_cast<int>(std::min<int64_t>(s.delayFrames_, frames));
                s.delayFrames_ -= offset;
            }
            if (offset < frames) {
                const double rate = static_cast<double>(pitch) * s.clip->frequency() / kOutputRate;
                // A negative last gain marks a fresh start, which begins at full target gain
                // instead of ramping.
                Gains from = s.lastGainL_ < 0 ? job.gains : Gains{s.lastGainL_, s.lastGainR_};
                bool alive = RunVoice(*s.clip, s.position_, s.loop, rate, mixed_ + offset, frames - offset, offset, from,
                                      job.gains, dist, block.data(), audible);
                s.lastGainL_ = job.gains.left;
                s.lastGainR_ = job.gains.right;
                // The seek has now been used, so a later Play during playback starts from the top
                // again.
                s.seekPending_ = false;
                if (!alive) {
                    s.playing_ = false;
                    s.position_ = 0;
                }
            }
        }
        // i moves on only when the voice survives, because erasing shifts the next one into its
        // slot. Each audible one-shot counts as a voice of its own.
        for (size_t i = 0; i < s.oneShots_.size();) {
            auto& v = s.oneShots_[i];
            const bool audible = voices < kMaxRealVoices && job.loudness > 0;
            if (audible) ++voices;
            Gains g{job.gains.left * v.volumeScale, job.gains.right * v.volumeScale};
            Gains from = v.lastGainL < 0 ? g : Gains{v.lastGainL, v.lastGainR};
            const double rate = static_cast<double>(pitch) * v.clip->frequency() / kOutputRate;
            bool alive = RunVoice(*v.clip, v.position, false, rate, mixed_, frames, 0, from, g, dist, block.data(), audible);
            v.lastGainL = g.left;
            v.lastGainR = g.right;
            if (alive) ++i;
            else s.oneShots_.erase(s.oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    mixed_ += frames;
    // Silencing comes after the voices have advanced, so playback time is unaffected. The clamp
    // below keeps the sum of many voices within -1 to 1.
    if (silenced_) std::fill(block.begin(), block.end(), 0.0f);
    for (float& x : block) x = std::clamp(x, -1.0f, 1.0f);
    device_->Submit(block.data(), frames);
}

}  // namespace engine
