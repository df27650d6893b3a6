// Fuzzes animation clip files: a clip that reads is played looping and once, at its own
// speed and a fast one, on an object with a child for its curves. Seeds: data/animators.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string error;
    auto clip = engine::AnimationClip::FromJsonText(std::string(reinterpret_cast<const char*>(data), size),
                                                    "fuzz.json", error);
    if (!clip) return 0;
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    layer.name = "Base";
    // Huge speeds are what broke the loop arithmetic before.
    for (float speed : {1.0f, 3e38f}) {
        engine::AnimatorState s;
        s.clip = clip;
        s.speed = speed;
        s.loop = speed > 1;
        s.name = "S" + std::to_string(layer.states.size());
        layer.states.push_back(s);
    }
    controller->layers.push_back(layer);
    engine::GameObject* go = engine::GameObject::Create("Fuzz");
    engine::GameObject::Create("Child")->transform()->SetParent(go->transform(), false);
    auto* animator = go->AddComponent<engine::Animator>();
    animator->controller = controller;
    fuzz::Step(3);
    animator->Play("S1");
    fuzz::Step(3);
    engine::Engine::current().DestroyImmediate(go);
    return 0;
}
