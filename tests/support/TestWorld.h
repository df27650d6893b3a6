// The test world: a fresh engine with a seeded random source and a fixed frame time.
// Make objects in code, step frames, read what the components did.
#pragma once
#include <cstdint>
#include <string>
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/host/Modules.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/World.h"

namespace testing_support {

class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(uint64_t seed = 12345) {
        engine::Random::InitState(seed);
        engine::Log::SetQuiet(true);
        // Every test starts from empty settings and never touches the player's file.
        engine::Prefs::OpenInMemory();
        engine::InstallModules(engine_);
    }
    ~TestWorld() { engine::Log::SetQuiet(false); }

    engine::Engine& engine() { return engine_; }

    engine::GameObject* Make(const std::string& name = "GameObject",
                             engine::Vector3 position = engine::Vector3::zero()) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go;
    }
    template <class T>
    T* MakeWith(const std::string& name = "GameObject", engine::Vector3 position = engine::Vector3::zero()) {
        return Make(name, position)->AddComponent<T>();
    }

    // Loads a scene document given as JSON text in place of the running scene (or beside
    // it); null when it has errors, which are logged.
    engine::Scene* LoadScene(const std::string& json, const std::string& name = "Test",
                             engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        return engine::SceneManager::Get().LoadSceneFromText(name, json, mode);
    }

    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine_.Frame(dt);
    }
    // Steps whole frames until at least seconds of real time have passed.
    void StepSeconds(float seconds, float dt = kFrame) {
        int frames = static_cast<int>(seconds / dt + 0.999f);
        Step(frames, dt);
    }
    // Steps until pred holds or maxFrames pass; true if it held.
    template <class P>
    bool StepUntil(P&& pred, int maxFrames = 600, float dt = kFrame) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            engine_.Frame(dt);
        }
        return pred();
    }

private:
    engine::Engine engine_;
};

}  // namespace testing_support
