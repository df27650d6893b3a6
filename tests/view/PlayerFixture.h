// A player as a level has it, the body and its movement tunables taken from the player
// template: the body standing on a floor with its feet trigger, the camera below it (with the HUD and presenter cameras), the HUD overlays the
// health side flashes, one audio mixer, and the level's manager object with its assists and
// statistics. Nothing runs until the test steps the world.
#pragma once
#include <memory>
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/AssistController.h"
#include "player/CameraController.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "player/input/InputManager.h"
#include "player/input/NewInput.h"
#include "progress/StatsManager.h"
#include "support/PlayerBody.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace view_test {

// Parents the new object before placing it, so the position given is relative to the parent and
// not to the world.
inline engine::GameObject* Child(testing_support::TestWorld& w, engine::GameObject* parent, const char* name,
                                 engine::Vector3 local = engine::Vector3::zero()) {
    engine::GameObject* go = w.Make(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(local);
    return go;
}

// The position is the centre of the box, so the walkable surface lies half the height above it.
inline engine::GameObject* Floor(testing_support::TestWorld& w, engine::Vector3 center, engine::Vector3 size) {
    engine::GameObject* go = w.Make("Floor", center);
    go->SetLayer(game::layer::Environment);
    go->SetTag(game::tag::Floor);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

struct PlayerFixture {
    static constexpr float kCameraHeight = 1.25f;

    // Kept by reference, so the world has to outlive the fixture. The plain pointers below refer
    // to objects that live in that world, and the fixture frees none of them.
    testing_support::TestWorld& w;
    engine::GameObject* room = nullptr;
    game::AssistController* assists = nullptr;
    game::StatsManager* stats = nullptr;

    engine::GameObject* root = nullptr;
    game::NewMovement* nm = nullptr;
    engine::Rigidbody* rb = nullptr;
    game::GroundCheck* gc = nullptr;

    engine::GameObject* camObj = nullptr;
    engine::Camera* camera = nullptr;
    game::CameraController* cc = nullptr;
    engine::AudioSource* deathSound = nullptr;
    engine::Camera* hudCamera = nullptr;
    engine::Camera* virtualCamera = nullptr;

    engine::GameObject* screenHud = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Image* hurtScreen = nullptr;
    engine::Image* blackScreen = nullptr;
    engine::Text* youDied = nullptr;
    engine::Image* greenFlash = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer;
    engine::Gamepad* pad = nullptr;

    explicit PlayerFixture(testing_support::TestWorld& world) : w(world) {
        // The physics step, the shader globals and the mouse delta are static state that outlives
        // a world. They are reset before anything is built, so one test's values don't reach the
        // next.
        engine::Time::fixedDeltaTime = 0.02f;
        engine::Shader::ClearGlobals();
        game::NewInput::mouse_delta = {};

        room = w.Make("Room Manager");
        room->SetTag(game::tag::RoomManager);
        assists = room->AddComponent<game::AssistController>();
        stats = room->AddComponent<game::StatsManager>();
        w.MakeWith<game::InputManager>("Input");
        // The tests press buttons and move the stick through this pointer, which refers to the pad
        // that the input system returned.
        pad = &engine::InputSystem::Get().ConnectGamepad();

        // Centred at -0.5 with a height of 1, so its top is at y = 0, where the body is placed.
        Floor(w, {0, -0.5f, 0}, {200, 1, 200});

        // Kept until the end of the constructor, because the movement component is added to this
        // same body once the overlays exist.
        testing_support::PlayerBody made = testing_support::MakePlayerBody(w, {0, 0, 0});
        root = made.root;
        rb = made.rb;
        gc = made.gc;

        // A child of the body, so turning the body turns the view with it and the camera itself
        // needs only the pitch.
        camObj = Child(w, root, "Main Camera", {0, kCameraHeight, 0});
        camObj->SetTag(game::tag::MainCamera);
        camera = camObj->AddComponent<engine::Camera>();
        deathSound = camObj->AddComponent<engine::AudioSource>();
        deathSound->playOnAwake = false;
        // 8000 samples at 8000 a second: one second of silence on one channel, so there is a real
        // clip to play.
        deathSound->clip = engine::AudioClip::Create("death", 1, 8000, std::vector<float>(8000, 0.0f));
        hudCamera = Child(w, camObj, "HUD Camera")->AddComponent<engine::Camera>();
        engine::GameObject* presenter = Child(w, camObj, "Virtual Camera");
        virtualCamera = presenter->AddComponent<engine::Camera>();
        // Empty objects known only by name. The camera tests look them up by these names to see
        // which one is shown.
        for (const char* n : {"Standard", "StandardHud", "Ultrawide", "UltrawideHud"}) Child(w, presenter, n);

        mixer = engine::AudioMixer::Create("Game");
        // AllPitch() reads the exposed parameter back, and the tests use it to tell muted from
        // normal sound.
        mixer->Expose(game::mixer::AllPitch, "Master", engine::AudioMixer::Parameter::Pitch);

        cc = camObj->AddComponent<game::CameraController>();
        // Set after the component is added but before the first step, so it is ready when the
        // controller starts, not when it wakes.
        cc->aimTransform = camObj->transform();  // desktop play: no auto-aim
        cc->audmix = {mixer};

        screenHud = Child(w, camObj, "Screen HUD");
        engine::GameObject* hud = w.Make("Full HUD");
        canvas = hud->AddComponent<engine::Canvas>();
        // Adds an overlay under the HUD object with its rectangle in place before the image.
        auto image = [&](const char* name, engine::Color c) {
            engine::GameObject* go = Child(w, hud, name);
            go->AddComponent<engine::RectTransform>();
            auto* img = go->AddComponent<engine::Image>();
            img->color = c;
            return img;
        };
        // Starts partly visible at alpha 0.6, while the other overlays start fully transparent.
        hurtScreen = image("Hurt Screen", {1, 0, 0, 0.6f});
        hurtScreen->gameObject()->AddComponent<engine::AudioSource>()->playOnAwake = false;
        greenFlash = image("Heal Flash", {0, 1, 0, 0});
        greenFlash->gameObject()->AddComponent<engine::AudioSource>()->playOnAwake = false;
        blackScreen = image("Black Screen", {0, 0, 0, 0});
        // Switched off before its text is added, so the text is inactive too until the black
        // screen is switched on.
        blackScreen->gameObject()->SetActive(false);
        engine::GameObject* text = Child(w, blackScreen->gameObject(), "You Died");
        text->AddComponent<engine::RectTransform>();
        youDied = text->AddComponent<engine::Text>();
        youDied->color = {1, 1, 1, 0};

        // Comes last because its fields point to overlays made above. They are filled before the
        // first step, so the movement code does not start without them.
        nm = testing_support::AddTemplateMovement(made);
        nm->screenHud = screenHud;
        nm->hurtScreen = hurtScreen;
        nm->blackScreen = blackScreen;
        nm->youDiedText = youDied;
        nm->greenHpFlash = greenFlash;
        nm->audmix = mixer;
    }
    // The delta is static, so a look left over from this test would otherwise turn the camera in a
    // later one.
    ~PlayerFixture() { game::NewInput::mouse_delta = {}; }

    // Both halves of the player alive, as the start trigger leaves them.
    void Activate() {
        // Movement and look have separate flags; setting only one would leave half of the player
        // inert.
        nm->activated = true;
        cc->activated = true;
    }
    float AllPitch() const {
        // The -1 is neither muted (0) nor normal (1), so a read that leaves v untouched shows up
        // as a failed comparison.
        float v = -1;
        mixer->GetFloat(game::mixer::AllPitch, v);
        return v;
    }
};

}  // namespace view_test
