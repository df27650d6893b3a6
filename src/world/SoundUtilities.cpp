// The sound utilities' behaviour. Each reads and changes one audio source and keeps no state
// beyond its fields; the random-room mode calls RandomSoundPlayer.RollForPlay, the arm calls
// CrowdReactions.React.
#include "world/SoundUtilities.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kCrowdPitchSpread = 0.1f;      // each cheer sounds a little different
constexpr float kDefaultPitchSpread = 0.2f;    // RandomPitch without a variation of its own
constexpr float kAmbientStartChance = 0.5f;    // a roll at or above this starts a silent player
constexpr float kAmbientChangeChance = 0.7f;   // a roll at or above this varies a playing one
constexpr float kAmbientMinPitch = 0.2f, kAmbientMaxPitch = 3;
constexpr float kAmbientMinVolume = 0.1f, kAmbientStartMaxVolume = 0.5f, kAmbientMaxVolume = 0.7f;
constexpr float kAmbientRate = 0.1f;           // volume and pitch per second
constexpr float kAmbientDeadBand = 0.1f;       // close enough: stop easing

// Both helpers search again on each call and may return null, so their callers test the result
// before using it.
AudioSource* Own(const Behaviour& b) { return b.gameObject()->GetComponent<AudioSource>(); }
AudioSource* Below(const Behaviour& b) { return b.gameObject()->GetComponentInChildren<AudioSource>(true); }

std::shared_ptr<AudioClip> AnyOf(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    if (clips.empty()) return nullptr;
    // The upper bound is left out of the integer range, so three clips give an index of 0, 1 or 2.
    // The empty case has returned by now, as there would be no valid index for it.
    return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}
}  // namespace

void ActivateOnSoundEnd::Update() {
    AudioSource* a = Own(*this);
    if (!a) return;
    if (a->isPlaying()) {
        hasStarted = true;
        return;
    }
    // Silence counts as the end only if the source was seen playing and its position is back at 0.
    // A source paused halfway keeps its position and so does not trigger the switch.
    if (!hasStarted || a->time() != 0) return;
    // Resetting this makes the switch happen once per playback; if the sound is played again, its
    // end triggers the lists again.
    hasStarted = false;
    for (const Ref<GameObject>& go : toActivate)
        if (go) go->SetActive(true);
    for (const Ref<GameObject>& go : toDisactivate)
        if (go) go->SetActive(false);
}

void ActivateOnSoundEnd::Describe(Schema<ActivateOnSoundEnd>& s) {
    s.field("toActivate", &ActivateOnSoundEnd::toActivate)
        .field("toDisactivate", &ActivateOnSoundEnd::toDisactivate)
        .field("hasStarted", &ActivateOnSoundEnd::hasStarted);
}

void CrowdReactions::React(std::shared_ptr<AudioClip> clip) {
    AudioSource* a = Own(*this);
    if (!a) return;
    // A long cheer that is still playing is not cut short by another reaction, whichever clip that
    // is. The first test keeps a source without a clip from matching an unset cheerLong.
    if (a->clip && a->clip == cheerLong && a->isPlaying()) return;
    // This gives a pitch between 0.9 and 1.1.
    a->pitch = Random::Range(1 - kCrowdPitchSpread, 1 + kCrowdPitchSpread);
    a->clip = std::move(clip);
    a->Play();
}

void CrowdReactions::Describe(Schema<CrowdReactions>& s) {
    s.field("cheer", &CrowdReactions::cheer).field("cheerLong", &CrowdReactions::cheerLong).field("aww", &CrowdReactions::aww);
}

void DestroyAudio::Start() { Invoke("Delet", time); }

void DestroyAudio::Delet() {
    // Only the audio source and this component are removed; the object that carries them stays.
    if (AudioSource* a = Own(*this)) Destroy(a);
    Destroy(this);
}

void DestroyAudio::Describe(Schema<DestroyAudio>& s) {
    // The registered name matches the string Start gives to Invoke, so the two must be changed
    // together.
    s.field("time", &DestroyAudio::time).op("Delet", &DestroyAudio::Delet);
}

void RandomPitch::Start() {
    AudioSource* a = Own(*this);
    if (!a) return;
    // A variation of 0 means "not set" and gives 0.8 to 1.2 without looking at defaultPitch. With
    // defaultPitch 1.5 and a variation of 0.3 the range is 1.2 to 1.8.
    a->pitch = pitchVariation != 0 ? Random::Range(defaultPitch - pitchVariation, defaultPitch + pitchVariation)
                                   : Random::Range(1 - kDefaultPitchSpread, 1 + kDefaultPitchSpread);
    a->Play();
}

void RandomPitch::Describe(Schema<RandomPitch>& s) {
    s.field("defaultPitch", &RandomPitch::defaultPitch).field("pitchVariation", &RandomPitch::pitchVariation);
}

void RandomSoundPlayer::RollForPlay() {
    if (!playing) {
        if (Random::value() >= kAmbientStartChance) PlayRandomSound();
        return;
    }
    // While playing, three separate rolls each succeed about three times in ten, so one call may
    // change several things or nothing. Here PlayRandomSound acts as the stop, because playing is
    // true.
    if (Random::value() >= kAmbientChangeChance) PlayRandomSound();
    if (Random::value() >= kAmbientChangeChance) targetPitch = Random::Range(kAmbientMinPitch, kAmbientMaxPitch);
    if (Random::value() >= kAmbientChangeChance) volume = Random::Range(kAmbientMinVolume, kAmbientMaxVolume);
}

void RandomSoundPlayer::PlayRandomSound() {
    // The method is a toggle. The stop only clears the flag and leaves the source running, so that
    // Update can fade it out instead of cutting it off.
    if (playing) {
        playing = false;
        return;
    }
    playing = true;
    AudioSource* a = Own(*this);
    std::shared_ptr<AudioClip> clip = AnyOf(sounds);
    // This is a target and not the source's volume: fade climbs towards it in Update. A fresh
    // start aims at 0.5 at most, while a later roll may go up to 0.7.
    volume = Random::Range(kAmbientMinVolume, kAmbientStartMaxVolume);
    const float pitch = Random::Range(kAmbientMinPitch, kAmbientMaxPitch);
    // The target equals the starting pitch, so the sound does not glide until a later roll picks
    // another target.
    targetPitch = pitch;
    if (!a) return;
    a->clip = clip;
    a->pitch = pitch;
    a->Play();
}

void RandomSoundPlayer::Update() {
    const float step = kAmbientRate * Time::deltaTime;
    AudioSource* a = Own(*this);
    if (playing) {
        // Easing stops within 0.1 of the target: from silence towards 0.5, at 0.1 per second, fade
        // settles near 0.4 after about four seconds.
        if (Mathf::Abs(fade - volume) > kAmbientDeadBand) fade = Mathf::MoveTowards(fade, volume, step);
        if (a && Mathf::Abs(a->pitch - targetPitch) > kAmbientDeadBand)
            a->pitch = Mathf::MoveTowards(a->pitch, targetPitch, step);
    } else {
        // There is no dead band on the way down, since stopping within 0.1 of zero would leave the
        // sound faintly audible.
        fade = Mathf::MoveTowards(fade, 0, step);
    }
    // The volume is overwritten on each update, so a level set on this source from elsewhere does
    // not last.
    if (a) a->volume = fade;
}

void RandomSoundPlayer::Describe(Schema<RandomSoundPlayer>& s) {
    s.field("sounds", &RandomSoundPlayer::sounds)
        .field("volume", &RandomSoundPlayer::volume)
        .field("fade", &RandomSoundPlayer::fade)
        .field("targetPitch", &RandomSoundPlayer::targetPitch)
        .field("playing", &RandomSoundPlayer::playing)
        .op("RollForPlay", &RandomSoundPlayer::RollForPlay)
        .op("PlayRandomSound", &RandomSoundPlayer::PlayRandomSound);
}

void SoundChanger::Start() {
    AudioSource* a = target.get();
    if (!a) return;
    // The position is read before the clip is swapped, while it still belongs to the old sound.
    const float at = a->time();
    a->clip = newSound;
    // The position carries over only if the new clip is long enough: at 12 seconds, a 30-second
    // clip goes on from 12, while a 10-second one gets no position from here.
    if (keepProgress && newSound && at < newSound->length()) a->SetTime(at);
    a->Play();
}

void SoundChanger::Describe(Schema<SoundChanger>& s) {
    s.field("target", &SoundChanger::target).field("newSound", &SoundChanger::newSound).field("keepProgress", &SoundChanger::keepProgress);
}

void SoundOff::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    // The source is muted, not stopped, so it goes on running and is heard from a later point once
    // its volume is raised.
    if (AudioSource* a = Below(*this)) a->volume = 0;
}
void SoundOff::Describe(Schema<SoundOff>&) {}

void SoundOn::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    if (AudioSource* a = Below(*this)) a->volume = volume;
}
void SoundOn::Describe(Schema<SoundOn>& s) { s.field("volume", &SoundOn::volume); }

void SoundOnMove::Update() {
    AudioSource* a = Own(*this);
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    if (!a || !rb) return;
    const float speed = rb->velocity().magnitude();
    // Checking isPlaying first keeps Play from restarting the sound on each frame of movement. A
    // speed of exactly minSpeed counts as standing still.
    if (!a->isPlaying() && speed > minSpeed) a->Play();
    else if (a->isPlaying() && speed <= minSpeed) a->Stop();
}
void SoundOnMove::Describe(Schema<SoundOnMove>& s) { s.field("minSpeed", &SoundOnMove::minSpeed); }

void SoundPause::Update() {
    AudioSource* a = Own(*this);
    if (!a) return;
    // Only a full stop of time pauses the sound; slow motion leaves it running.
    if (Time::timeScale == 0) {
        if (a->isPlaying()) {
            a->Pause();
            // This marks a source paused from here, so one that was already silent when time
            // stopped is not started when time resumes.
            wasPlaying = true;
        }
    } else if (wasPlaying) {
        a->UnPause();
        wasPlaying = false;
    }
}
void SoundPause::Describe(Schema<SoundPause>& s) { s.field("wasPlaying", &SoundPause::wasPlaying); }

void SoundStopper::Start() {
    if (toStop) toStop->Stop();
}
void SoundStopper::Describe(Schema<SoundStopper>& s) { s.field("toStop", &SoundStopper::toStop); }

void SoundWobbler::Awake() { Invoke("ChangeWobble", wobbleTime); }

void SoundWobbler::Update() {
    AudioSource* a = Below(*this);
    if (!a) return;
    // The pitch drifts by wobbleSpeed per second: at speed 0.5 and a wobbleTime of 2 it moves by
    // about 1 before ChangeWobble turns it round.
    a->pitch += (wobbleUp ? 1 : -1) * wobbleSpeed * Time::deltaTime;
}

void SoundWobbler::ChangeWobble() {
    wobbleUp = !wobbleUp;
    // Each call schedules the next one, so the wobble goes on after the single Invoke in Awake.
    Invoke("ChangeWobble", wobbleTime);
}

void SoundWobbler::Describe(Schema<SoundWobbler>& s) {
    s.field("wobbleTime", &SoundWobbler::wobbleTime)
        .field("wobbleSpeed", &SoundWobbler::wobbleSpeed)
        .field("wobbleUp", &SoundWobbler::wobbleUp)
        .op("ChangeWobble", &SoundWobbler::ChangeWobble);
}

void Speaker::Start() {
    AudioSource* a = Own(*this);
    std::shared_ptr<AudioClip> clip = AnyOf(sounds);
    if (!a || !clip) return;
    a->clip = clip;
    // Starting at a random point keeps speakers that share a clip from all playing in step.
    a->SetTime(Random::Range(0.0f, clip->length()));
    a->Play();
}
void Speaker::Describe(Schema<Speaker>& s) { s.field("sounds", &Speaker::sounds); }

ENGINE_REGISTER(ActivateOnSoundEnd);
ENGINE_REGISTER(CrowdReactions);
ENGINE_REGISTER(DestroyAudio);
ENGINE_REGISTER(RandomPitch);
ENGINE_REGISTER(RandomSoundPlayer);
ENGINE_REGISTER(SoundChanger);
ENGINE_REGISTER(SoundOff);
ENGINE_REGISTER(SoundOn);
ENGINE_REGISTER(SoundOnMove);
ENGINE_REGISTER(SoundPause);
ENGINE_REGISTER(SoundStopper);
ENGINE_REGISTER(SoundWobbler);
ENGINE_REGISTER(Speaker);

}  // namespace game
