// Fuzzes animator controller files: a controller that reads is played on an object for a
// few frames with its parameters stirred. Seeds: data/animators and the animator tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string error;
    auto controller = engine::AnimatorController::FromJsonText(std::string(reinterpret_cast<const char*>(data), size),
                                                               "fuzz.json", fuzz::DataRoot(), error);
    if (!controller) return 0;
    engine::GameObject* go = engine::GameObject::Create("Fuzz");
    auto* animator = go->AddComponent<engine::Animator>();
    animator->controller = controller;
    for (int f = 0; f < 6; ++f) {
        for (const auto& p : controller->parameters) {
            animator->SetTrigger(p.name);
            animator->SetFloat(p.name, f * 0.5f);
            animator->SetInteger(p.name, f);
            animator->SetBool(p.name, f % 2 == 0);
        }
        fuzz::Step(1);
    }
    engine::Engine::current().DestroyImmediate(go);
    return 0;
}
