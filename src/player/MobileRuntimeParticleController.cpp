// The particle switch: the stored choice and the scene-wide stop.
#include "player/MobileRuntimeParticleController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Toggle.h"
#include "menus/Settings.h"

namespace game {

void MobileRuntimeParticleController::Start() {
    // The stored choice replaces any state loaded from data; only a value of 1 means on.
    state = settings::UseParticles.Get() == 1;
    // Shows the choice without raising the toggle's change event.
    if (auto* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(state);
}

void MobileRuntimeParticleController::Update() {
    // Stores every frame, so SetState only has to change the field. Other instances read the
    // setting in Start alone.
    if (menu) settings::UseParticles.SetOn(state);
    if (state) return;
    // Repeated each frame because systems may be created or started at any time.
    for (engine::ParticleSystem* p : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        p->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        p->Clear(true);
    }
}

void MobileRuntimeParticleController::SetState(bool newstate) { state = newstate; }

void MobileRuntimeParticleController::Describe(engine::Schema<MobileRuntimeParticleController>& s) {
    s.field("state", &MobileRuntimeParticleController::state)
        .field("menu", &MobileRuntimeParticleController::menu)
        .op("SetState", &MobileRuntimeParticleController::SetState);
}

ENGINE_REGISTER(MobileRuntimeParticleController);

}  // namespace game
