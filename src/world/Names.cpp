// Puts the game's layer names into the engine's name table before anything looks one up,
// and gives physics the game's collision matrix.
#include "world/Names.h"
#include <array>
#include <cstdint>
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace game::tag {

bool IsHitZone(const engine::GameObject* go) {
    return go->CompareTag(Body) || go->CompareTag(Limb) || go->CompareTag(Head) || go->CompareTag(EndLimb);
}

}  // namespace game::tag

namespace game::layer {

void RegisterNames() {
    static constexpr struct { int layer; const char* name; } kNames[] = {
        {Default, "Default"},
        {Player, "Player"},
        {Environment, "Environment"},
        {Gib, "Gib"},
        {Limb, "Limb"},
        {EnemySolid, "EnemySolid"},
        {EnemyTrigger, "EnemyTrigger"},
        {HeldItem, "HeldItem"},
        {Projectile, "Projectile"},
        {Invincible, "Invincible"},
        {NoEnemyGround, "NoEnemyGround"},
        {ShatteredGlass, "ShatteredGlass"},
        {EnemyGroundCheck, "EnemyGroundCheck"},
        {StainRemover, "StainRemover"},
        {DroneCrash, "DroneCrash"},
        {LooseItem, "LooseItem"},
        {Outdoors, "Outdoors"},
        {ExtraGround, "ExtraGround"},
    };
    for (const auto& n : kNames) engine::LayerMask::SetLayerName(n.layer, n.name);
    engine::Physics::SetLayerCollisionMatrix(CollisionMatrix());
}

// Every layer meets every other but for the pairs below. Each refused pair is one that play
// never needs and that a crowd of enemies would otherwise pay for in every step: the
// broadphase never makes them.
std::array<uint32_t, 32> CollisionMatrix() {
    std::array<uint32_t, 32> rows;
    rows.fill(~0u);
    auto refuse = [&](int a, int b) {
        rows[static_cast<size_t>(a)] &= ~(1u << b);
        rows[static_cast<size_t>(b)] &= ~(1u << a);
    };
    // An enemy's ground check counts only level geometry and the no-ground layer as ground
    // (GroundCheckEnemy::IsGround): in a crowd it would otherwise touch every limb around it.
    for (int other = 0; other < 32; ++other)
        if (!IsEnvironment(other) && other != NoEnemyGround) refuse(EnemyGroundCheck, other);
    // Enemy bites and scanners (layer 1) look for the player, limbs, enemies and breakables,
    // never for one another, nor for what flies or lies about: shots, gibs and blood (their
    // 30 m spheres would otherwise meet every shot and burst in a crowded room).
    refuse(1, 1);
    refuse(1, Gib);
    refuse(1, Projectile);
    // Limbs are hit colliders: shots, blasts and swings find them by query or by trigger.
    // Bodies meet an enemy through its main collider instead: the player slides through
    // enemies by switching that one off, which a limb in the way would undo; another
    // enemy's knock-back meets only the main collider; and corpses lying through one
    // another or through a living crowd cost nothing where they pile up.
    for (int body : {int{Limb}, int{Player}, int{Invincible}, int{EnemyTrigger}}) refuse(Limb, body);
    // Gibs, blast debris and blood fall through enemies to the floor: in a crowd each piece
    // would otherwise touch a dozen limbs and bodies on its way down, for nothing to see.
    refuse(Gib, Limb);
    refuse(Gib, EnemyTrigger);
    return rows;
}

namespace {
// Static initialisers of the game library run before main and before any test, so every
// program that links the game sees the names.
const bool kRegistered = (RegisterNames(), true);
}  // namespace

}  // namespace game::layer
