// Puts the game's layer names into the engine's name table before anything looks one up.
#include "world/Names.h"
#include "engine/scene/Registry.h"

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
        {StainRemover, "StainRemover"},
        {DroneCrash, "DroneCrash"},
        {LooseItem, "LooseItem"},
        {Outdoors, "Outdoors"},
        {ExtraGround, "ExtraGround"},
    };
    for (const auto& n : kNames) engine::LayerMask::SetLayerName(n.layer, n.name);
}

namespace {
// Static initialisers of the game library run before main and before any test, so every
// program that links the game sees the names.
const bool kRegistered = (RegisterNames(), true);
}  // namespace

}  // namespace game::layer
