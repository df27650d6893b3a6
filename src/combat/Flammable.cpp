// Lighting, feeding, pulsing and fading a fire.
#include "combat/Flammable.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyType.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "menus/Settings.h"

namespace game {

namespace {
constexpr float kHeatPerPulse = 0.25f;
constexpr float kBurnInterval = 0.5f;       // s between pulses while burning
constexpr float kFireDamage = 0.2f;         // multiplier of each pulse's hit
constexpr float kFadeFactor = 0.75f;        // per fading pulse: scale, volume and light range
constexpr float kFadeGone = 0.1f;           // a fire smaller than this (x scale) goes out
constexpr float kFadeIntervalMin = 0.25f, kFadeIntervalMax = 0.5f;  // s
}  // namespace

void Flammable::Start() {
    if (!eidid) eidid = GetComponent<EnemyIdentifierIdentifier>();
    enemy = static_cast<bool>(eidid);
}

void Flammable::OnDestroy() {
    if (currentFire) engine::Destroy(currentFire.get());
}

// Lights or feeds the fire; an enemy part pulses now, and the parts below catch it.
void Flammable::Burn(float newHeat) {
    if (!GetComponent<engine::Collider>()) {
        engine::Destroy(this);
        return;
    }
    burning = true;
    // A fire lit again while it shrinks burns on at full size, not out.
    fading = false;
    if (newHeat > heat) heat = newHeat;
    if (!currentFire) Light();
    if (secondary) return;
    if (enemy) {
        CancelInvoke("Pulse");
        Pulse();
    }
    flammables.clear();
    for (Flammable* child : GetComponentsInChildren<Flammable>(true)) {
        if (child == this) continue;
        flammables.emplace_back(child);
        child->secondary = true;
        child->Burn(heat);
        child->Pulse();
    }
}

// The fire fills the collider's bounds and rides on the object.
void Flammable::Light() {
    engine::GameObject* tmpl = secondary ? simpleFire.get() : fire.get();
    if (!tmpl) return;
    const engine::Bounds b = GetComponent<engine::Collider>()->bounds();
    engine::GameObject* f = engine::Instantiate(tmpl, b.center, engine::Quaternion::identity());
    if (!f) return;
    f->transform()->SetLocalScale(b.size());
    f->transform()->SetParent(transform(), true);
    currentFire = f;
    currentFireAud = f->GetComponentInChildren<engine::AudioSource>(true);
    if (!secondary)
        if (auto* light = f->GetComponent<engine::Light>()) {
            currentFireLight = light;
            light->SetEnabled(settings::SimpleFire.Get() == 0);
        }
}

void Flammable::Pulse() {
    if (burning) {
        if (!secondary && enemy && eidid)
            if (EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(gameObject())) {
                eid->hitter = std::string(hitter::kFire);
                eid->DeliverDamage(gameObject(), engine::Vector3::zero(), transform()->position(), kFireDamage,
                                   false, 0);
            }
        heat -= kHeatPerPulse;
        if (heat <= 0) {
            burning = false;
            fading = true;
        }
        Invoke("Pulse", kBurnInterval);
        return;
    }
    if (!fading || !currentFire) return;
    engine::Transform* t = currentFire->transform();
    t->SetLocalScale(t->localScale() * kFadeFactor);
    if (currentFireAud) currentFireAud->volume *= kFadeFactor;
    if (!secondary && currentFireLight) currentFireLight->range *= kFadeFactor;
    if (t->localScale().x < kFadeGone) {
        engine::Destroy(currentFire.get());
        fading = false;
        return;
    }
    Invoke("Pulse", engine::Random::Range(kFadeIntervalMin, kFadeIntervalMax));
}

void Flammable::Describe(engine::Schema<Flammable>& s) {
    s.field("fire", &Flammable::fire)
        .field("simpleFire", &Flammable::simpleFire)
        .field("heat", &Flammable::heat)
        .field("burning", &Flammable::burning)
        .field("fading", &Flammable::fading)
        .field("secondary", &Flammable::secondary)
        .op("Burn", &Flammable::Burn)
        .op("Pulse", &Flammable::Pulse);
}

ENGINE_REGISTER(Flammable);

}  // namespace game
