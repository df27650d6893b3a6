// Turns each hit and kill that an enemy body reports into style: one fixed table by hitter,
// the player's air-time multiplier, the weapons' kill meter and multikill bonuses. Lives
// beside the StyleHUD; every enemy body calls HitCalculator, and bonuses that should be
// multiplied by air time go through AddPoints here rather than on the meter.
#pragma once
#include <string>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class StyleHUD;
class GunControl;
class NewMovement;
class StatsManager;

class StyleCalculator : public engine::Behaviour {
public:
    engine::Ref<StyleHUD> shud;
    engine::Ref<engine::GameObject> player;
    engine::Ref<NewMovement> nmov;
    engine::Ref<engine::Text> airTimeText;  // set per HUD
    engine::Vector3 airTimePos;
    float airTime = 1;  // 1 to 3
    engine::Ref<StatsManager> sman;
    engine::Ref<GunControl> gc;
    bool enemiesShot = false;  // a gun hit an enemy in this level
    float multikillTimer = 0;
    int multikillCount = 0;

    void Start() override;
    void Update() override;

    // hitter: the enemy's current hitter; enemyType: "zombie", "machine", "drone", or "spider"
    // for big enemies; hitLimb: "head", "limb", "body" or empty; dead: this hit killed.
    void HitCalculator(const std::string& hitter, const std::string& enemyType, const std::string& hitLimb,
                       bool dead, engine::GameObject* sender = nullptr);
    // The meter's AddPoints with the air-time multiplier applied.
    void AddPoints(int points, const std::string& pointName);

    static void Describe(engine::Schema<StyleCalculator>& s);

private:
    struct PlayerState {
        bool onGround = true;
        bool sliding = false;
        bool dashing = false;
    };
    PlayerState ReadPlayer() const;
    void CountMultikill();
    void ShowAirTime();
    // The air-time text; each does nothing while the text is missing.
    void FindAirTimeText();
    void SetAirTimeText(const std::string& text);
    void PlaceAirTime(engine::Vector3 localPosition);
    void ShowAirTimeText(bool shown);
    bool AirTimeMatters() const;
    bool airTimeShown = false;
};

}  // namespace game
