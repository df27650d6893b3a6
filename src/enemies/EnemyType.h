// The kind of an enemy body, and the hitter names: what dealt a hit, written into the
// enemy's identity just before damage is delivered and read by the bodies, the style
// meter and the challenges. The name is what travels; each body's damage path turns it
// into a Hitter once and switches on that.
#pragma once
#include <cstdint>
#include <string_view>

namespace game {

enum class EnemyType : int {
    Zombie = 0,
    Spider = 1,
    Machine = 2,
    Statue = 3,
    Wicked = 4,
    Drone = 5,
    HideousMass = 6,  // owner type of the mass's shockwaves and projectiles only
};

namespace hitter {
inline constexpr std::string_view kRevolver = "revolver";
inline constexpr std::string_view kRailcannon = "railcannon";
inline constexpr std::string_view kShotgun = "shotgun";  // the shotgun's pellets
inline constexpr std::string_view kShotgunZone = "shotgunzone";
inline constexpr std::string_view kNail = "nail";
inline constexpr std::string_view kHarpoon = "harpoon";
inline constexpr std::string_view kDrill = "drill";
inline constexpr std::string_view kPunch = "punch";
inline constexpr std::string_view kHeavyPunch = "heavypunch";
inline constexpr std::string_view kGroundSlam = "ground slam";
inline constexpr std::string_view kExplosion = "explosion";
inline constexpr std::string_view kFriendlyExplosion = "ffexplosion";
inline constexpr std::string_view kProjectile = "projectile";
inline constexpr std::string_view kEnemy = "enemy";
inline constexpr std::string_view kFire = "fire";
inline constexpr std::string_view kDeathZone = "deathzone";
inline constexpr std::string_view kElectricity = "electricity";
inline constexpr std::string_view kBreaker = "breaker";
inline constexpr std::string_view kSecret = "secret";
}  // namespace hitter

// The hitters a body tells apart; any other name (a level's own, a weapon not built yet)
// reads as Other.
enum class Hitter : uint8_t {
    Other = 0,
    Revolver = 1,
    Railcannon = 2,
    Shotgun = 3,
    ShotgunZone = 4,
    Nail = 5,
    Harpoon = 6,
    Drill = 7,
    Punch = 8,
    HeavyPunch = 9,
    GroundSlam = 10,
    Explosion = 11,
    FriendlyExplosion = 12,
    Projectile = 13,
    Enemy = 14,
    Fire = 15,
    DeathZone = 16,
    Electricity = 17,
    Breaker = 18,
    Secret = 19,
};

constexpr Hitter HitterOf(std::string_view name) {
    constexpr struct {
        std::string_view name;
        Hitter hitter;
    } kNames[] = {
        {hitter::kRevolver, Hitter::Revolver},       {hitter::kRailcannon, Hitter::Railcannon},
        {hitter::kShotgun, Hitter::Shotgun},         {hitter::kShotgunZone, Hitter::ShotgunZone},
        {hitter::kNail, Hitter::Nail},               {hitter::kHarpoon, Hitter::Harpoon},
        {hitter::kDrill, Hitter::Drill},             {hitter::kPunch, Hitter::Punch},
        {hitter::kHeavyPunch, Hitter::HeavyPunch},   {hitter::kGroundSlam, Hitter::GroundSlam},
        {hitter::kExplosion, Hitter::Explosion},     {hitter::kFriendlyExplosion, Hitter::FriendlyExplosion},
        {hitter::kProjectile, Hitter::Projectile},   {hitter::kEnemy, Hitter::Enemy},
        {hitter::kFire, Hitter::Fire},               {hitter::kDeathZone, Hitter::DeathZone},
        {hitter::kElectricity, Hitter::Electricity}, {hitter::kBreaker, Hitter::Breaker},
        {hitter::kSecret, Hitter::Secret},
    };
    for (const auto& n : kNames)
        if (n.name == name) return n.hitter;
    return Hitter::Other;
}

}  // namespace game
