// Plays a Theora video (in an Ogg file) into the RawImage on its object, one decoded frame
// at a time as real time passes, unaffected by the time scale. Screens that show a clip (the
// first run's content warning) hold one; at the clip's end it stops and reports paused.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {

template <class T> class Schema;
class RawImage;
struct TheoraStream;

class VideoPlayer : public Behaviour {
public:
    // A path under the data folder; the build's generated data is searched when the data
    // folder does not hold it (clips made at build time live there).
    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    Ref<RawImage> target;  // where the frames show; the RawImage on its own object when unset

    VideoPlayer();
    ~VideoPlayer() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // False, with the reason logged once, when the clip cannot be opened or decoded.
    bool Play();
    void Stop();
    void Pause() { paused_ = true; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    int frameCount() const { return framesShown_; }  // decoded frames shown so far
    double time() const { return time_; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

    // The clip has no sound of ours; the volume is kept for the track the caller names.
    void SetDirectAudioVolume(int track, float volume);
    float GetDirectAudioVolume(int track) const;

    static std::string Resolve(const std::string& url);
    static void Describe(Schema<VideoPlayer>& s);

private:
    bool Open();
    void ShowFrame();

    std::unique_ptr<TheoraStream> stream_;
    std::shared_ptr<Texture2D> texture_;
    std::vector<float> trackVolumes_;
    bool playing_ = false, paused_ = false, failed_ = false;
    double time_ = 0;
    int framesShown_ = 0;
};

}  // namespace engine
