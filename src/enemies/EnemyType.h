// The kind of an enemy body, and the hitter names: what dealt a hit, written into the
// enemy's identity just before damage is delivered and read by the bodies, the style
// meter and the challenges.
#pragma once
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

}  // namespace game
