/*
 * Trades an enemy's material for a flat one and switches its outline as the player's distance and
 * the options change. Start gathers the renderer, outline, options and player, and Step leaves
 * everything alone while one of them is missing. Step reads the current look back from the
 * renderer instead of keeping a flag, so the material pointer itself is the state. Begone ends
 * this and puts the original look back.
 */
#include "enemies/EnemySimplifier.h"
#include "engine/physics/Physics.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "menus/OptionsManager.h"
#include "world/Names.h"

namespace game {

namespace {
// The sight line runs from above the enemy's head to the player's chest, so a low step or
// a railing between them does not hide a tall enemy (metres).
constexpr float kEyeHeight = 3.0f;
constexpr float kPlayerChestHeight = 0.6f;
}  // namespace

void EnemySimplifier::Start() {
    if (engine::Outline* o = GetComponentInChildren<engine::Outline>(true)) {
        oline = o;
        o->SetEnabled(false);
        mr = o->GetComponentInChildren<engine::MeshRenderer>(true);
    }
    if (!mr) mr = GetComponentInChildren<engine::MeshRenderer>(true);
    // Taken before the first Step can swap the material, so there is a look to go back to; one set
    // by the level data wins.
    if (!originalMaterial && mr) originalMaterial = mr->sharedMaterial();
    if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager)) oman = rm->GetComponent<OptionsManager>();
    if (!oman) oman = engine::FindObjectOfType<OptionsManager>();
    player = engine::GameObject::FindWithTag(tag::Player);
    lmask = lmask.value | layer::EnvironmentMask;
}

void EnemySimplifier::Update() {
    if (active) Step();
}

// True when nothing on the lmask layers blocks the ray. It dereferences player, so it may be
// called only after Step's null check.
bool EnemySimplifier::PlayerInSight() const {
    engine::Vector3 from = transform()->position() + engine::Vector3::up() * kEyeHeight;
    engine::Vector3 to = player->transform()->position() + engine::Vector3::up() * kPlayerChestHeight;
    engine::Vector3 between = to - from;
    float distance = (player->transform()->position() - transform()->position()).magnitude();
    return !engine::Physics::Raycast(from, between.normalized(), distance, lmask.value);
}

void EnemySimplifier::Step() {
    engine::Outline* outline = oline.get();
    engine::MeshRenderer* renderer = mr.get();
    OptionsManager* options = oman.get();
    if (!outline || !renderer || !options || !player) return;
    float d = (player->transform()->position() - transform()->position()).magnitude();
    bool simplify = options->simplifyEnemies;
    float limit = options->simplifiedDistance;
    bool showsSimplified = simplifiedMaterial && renderer->sharedMaterial() == simplifiedMaterial;

    // The swap to the flat look returns at once, so the outline follows one frame later. With
    // simplify on and a limit of 20, a distance of 20.5 swaps to flat, 19.5 swaps back, and
    // exactly 20 keeps whatever is shown.
    if (!options->outlinesOnly && simplifiedMaterial) {
        if (!showsSimplified) {
            if (simplify && d > limit) renderer->SetSharedMaterial(simplifiedMaterial);
            return;
        }
        if (simplify && d > limit) {
            outline->SetEnabled(PlayerInSight());
        } else if (!simplify || d < limit) {
            renderer->SetSharedMaterial(originalMaterial);
            outline->SetEnabled(false);
        }
        return;
    }
    // The flat look can still be on here when outlinesOnly is switched on during play.
    if (showsSimplified) renderer->SetSharedMaterial(originalMaterial);
    if (simplify && d > limit) {
        outline->SetEnabled(PlayerInSight());
    } else if ((!simplify || d < limit) && outline->enabled()) {
        outline->SetEnabled(false);
    }
}

// Clearing active stops Update from calling Step again and undoing the restored look.
void EnemySimplifier::Begone() {
    active = false;
    if (engine::Outline* o = oline.get()) o->SetEnabled(false);
    if (engine::MeshRenderer* r = mr.get(); r && originalMaterial) r->SetSharedMaterial(originalMaterial);
    engine::Destroy(this);
}

void EnemySimplifier::Describe(engine::Schema<EnemySimplifier>& s) {
    s.field("originalMaterial", &EnemySimplifier::originalMaterial)
        .field("simplifiedMaterial", &EnemySimplifier::simplifiedMaterial)
        .field("lmask", &EnemySimplifier::lmask)
        .field("active", &EnemySimplifier::active)
        .op("Begone", &EnemySimplifier::Begone)
        .op("SkinnedVer", &EnemySimplifier::SkinnedVer)
        .op("NormalVer", &EnemySimplifier::NormalVer);
}

ENGINE_REGISTER(EnemySimplifier);

}  // namespace game
