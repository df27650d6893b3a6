// A flying shot: the enemy that throws one sets the kind it spares and, on hard, its speed.
// The flight, homing and hits come with the projectiles' own part of the game.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "enemies/EnemyType.h"

namespace game {

class Projectile : public engine::Behaviour {
public:
    EnemyType safeEnemyType = EnemyType::Zombie;  // the kind it never hurts
    float speed = 0;
    std::string weaponType;  // the weapon that fired it ("shotgun0"), for the hit's record

    static void Describe(engine::Schema<Projectile>& s);
};

}  // namespace game
