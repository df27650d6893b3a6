// The cost of mixing 64 playing sources, per second of audio: looping clips at the output
// rate and at a lower rate (resampled), some of them placed in 3D against a listener and
// routed through a mixer group.
#include <benchmark/benchmark.h>

#include <cmath>
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using namespace engine;

static void BM_Mix64SourcesOneSecond(benchmark::State& state) {
    Engine e;
    auto& audio = e.GetModule<AudioModule>();
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    auto mixer = AudioMixer::Create("Main");
    auto effects = mixer->AddGroup("Effects");
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int rate : {48000, 22050}) {
        std::vector<float> data(static_cast<size_t>(rate) * 2);
        for (size_t i = 0; i < data.size(); ++i) data[i] = 0.2f * std::sin(0.05f * static_cast<float>(i));
        clips.push_back(AudioClip::Create("tone", 1, rate, std::move(data)));
    }
    for (int i = 0; i < 64; ++i) {
        GameObject* go = GameObject::Create("Speaker");
        go->transform()->SetPosition({static_cast<float>(i % 8), 0, static_cast<float>(i / 8)});
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        s->clip = clips[i % 2];
        s->pitch = 0.8f + 0.01f * i;
        s->spatialBlend = i % 4 == 0 ? 1.0f : 0.0f;
        if (i % 3 == 0) s->outputAudioMixerGroup = effects;
        s->Play();
    }
    for (auto _ : state) {
        for (int mixed = 0; mixed < AudioModule::kOutputRate; mixed += 800) audio.Mix(800);  // 60 frames' worth
    }
    state.SetItemsProcessed(state.iterations() * 64);
    state.counters["realtime_fraction"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix64SourcesOneSecond)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
