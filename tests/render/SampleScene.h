// The rendering sample: lit boxes and a sphere on a floor under a sun and a lamp, a bright
// line across the view and a particle fountain, seen by a camera tagged "MainCamera".
// Shared by the picture tests and the frame-rate benchmark.
#pragma once
#include <memory>
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace testing_support {

struct SampleScene {
    static constexpr engine::Color kLineColor{0, 1, 0, 1};
    static constexpr engine::Color kParticleColor{1, 1, 0, 1};

    engine::Camera* camera = nullptr;
    engine::LineRenderer* line = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::MeshRenderer* box = nullptr;
    engine::Light* sun = nullptr;

    void Build() {
        using namespace engine;
        RenderSettings::Reset();
        RenderSettings::ambientLight = {0.15f, 0.15f, 0.18f, 1};
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 3, -9});
        camGo->transform()->LookAt(Vector3(0, 1, 0));
        camera = camGo->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.1f, 0.12f, 0.2f, 1};

        GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
        floor->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.6f, 0.6f, 0.6f));
        GameObject* b = CreatePrimitive(PrimitiveType::Cube, "Box");
        b->transform()->SetPosition({-1.5f, 1, 0});
        b->transform()->SetLocalScale({2, 2, 2});
        b->transform()->SetEulerAngles({0, 30, 0});
        box = b->GetComponent<MeshRenderer>();
        box->material()->SetColor(Color(0.9f, 0.15f, 0.1f));
        GameObject* ball = CreatePrimitive(PrimitiveType::Sphere, "Ball");
        ball->transform()->SetPosition({2, 1, 1});
        ball->transform()->SetLocalScale({2, 2, 2});
        ball->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.2f, 0.4f, 0.9f));

        GameObject* sunGo = GameObject::Create("Sun");
        sunGo->transform()->SetEulerAngles({50, 20, 0});
        sun = sunGo->AddComponent<Light>();
        sun->type = LightType::Directional;
        sun->intensity = 1.0f;
        GameObject* lamp = GameObject::Create("Lamp");
        lamp->transform()->SetPosition({0, 2.5f, -2});
        auto* l = lamp->AddComponent<Light>();
        l->type = LightType::Point;
        l->color = {1, 0.8f, 0.6f, 1};
        l->range = 8;

        // In front of everything, so its colour shows unmixed.
        GameObject* lineGo = GameObject::Create("Line");
        line = lineGo->AddComponent<LineRenderer>();
        line->positions = {{-3, 2.2f, -5}, {3, 2.2f, -5}};
        line->startWidth = line->endWidth = 0.15f;
        line->startColor = line->endColor = kLineColor;

        GameObject* fountain = GameObject::Create("Fountain");
        fountain->transform()->SetPosition({0, 0.2f, -3});
        fountain->transform()->SetEulerAngles({-90, 0, 0});
        particles = fountain->AddComponent<ParticleSystem>();
        particles->randomSeed = 3;
        particles->rateOverTime = 80;
        particles->startLifetimeMin = particles->startLifetimeMax = 1.5f;
        particles->startSpeedMin = 2;
        particles->startSpeedMax = 3;
        particles->startSizeMin = particles->startSizeMax = 0.25f;
        particles->startColor = particles->startColor2 = kParticleColor;
        particles->gravityModifier = 0.3f;
        particles->angle = 15;
        particles->radius = 0.2f;
        particles->simulationSpace = ParticleSystemSimulationSpace::World;
    }
};

// A hidden window with the GL backend on the running engine, on desktop GL or on OpenGL ES;
// empty when no such context can be made here (no display, no driver).
struct GlWindow {
    engine::Window window;
    bool open = false;
    bool Open(int width = 1280, int height = 720, bool gles = false) {
        engine::WindowSettings s;
        s.width = width;
        s.height = height;
        s.hidden = true;
        s.vsync = false;
        s.gles = gles;
        if (!window.Open(s)) return false;
        auto backend = engine::CreateGLBackend();
        if (!backend) return false;
        engine::RenderSystem::Get().SetBackend(std::move(backend));
        engine::RenderSystem::Get().SetScreenSize(width, height);
        open = true;
        return true;
    }
    // The backend goes before the context it draws with.
    void Close() {
        if (auto* r = engine::RenderSystem::Find()) r->SetBackend(nullptr);
        window.Close();
        open = false;
    }
    ~GlWindow() { Close(); }
};

}  // namespace testing_support
