// The style table, air time and multikills.
#include "progress/StyleCalculator.h"
#include "engine/core/Format.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "progress/StatsManager.h"
#include "engine/ui/Text.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

namespace game {

namespace {
// The multiplier's cap. MoveTowards stops exactly on its target, which is why ShowAirTime can
// compare airTime with this and with 1 by equality.
constexpr float kMaxAirTime = 3.0f;
// From 1 to the cap takes one second.
constexpr float kAirTimeRise = 2.0f;     // per second in the air or sliding
// From the cap back to 1 takes a fifth of a second.
constexpr float kAirTimeFall = 10.0f;    // per second back on the ground
// From here (a quarter second in the air) the next kill earns half again or more, worth a
// look even with no combo running; below it the text shows only while a combo runs.
constexpr float kAirTimeNoticed = 1.5f;
constexpr float kMultikillWindow = 5.0f; // timer units; it falls 10 per second, so half a second
constexpr float kMultikillFall = 10.0f;

// One row of the style table: what a hitter is worth.
struct Award {
    int points = 0;
    const char* name = "";
    // Tells a row of the table from no row at all, since an award may well have an empty name.
    bool any = false;
};

// Explosions, projectiles and punches do not count as gun hits here, whatever caused them.
bool IsGun(const std::string& h) {
    return h == "revolver" || h == "shotgun" || h == "shotgunzone" || h == "nail" || h == "railcannon";
}

// Most of these rows have an empty name: the hit earns its points without a title. The limb
// matters only for the revolver, the size only for the punch.
Award NonKill(const std::string& h, bool big, const std::string& limb) {
    if (h == "revolver") return {limb == "head" ? 25 : limb == "limb" ? 15 : 10, "", true};
    if (h == "shotgun") return {4, "", true};
    if (h == "nail") return {2, "", true};
    if (h == "railcannon") return {15, "", true};
    if (h == "punch") return big ? Award{60, "DISRESPECT", true} : Award{20, "", true};
    if (h == "ground slam") return {20, "", true};
    if (h == "explosion" || h == "fire") return {2, "", true};
    if (h == "ffexplosion" || h == "projectile") return {200, "FRIENDLY FIRE", true};
    // A hitter without a row, such as shotgunzone when it does not kill, earns nothing.
    return {};
}

// Rows for the hit that kills. The limb counts for the revolver and the punch; other hitters look
// at size at most.
Award Kill(const std::string& h, bool big, const std::string& limb) {
    if (h == "revolver") {
        if (limb == "head") return big ? Award{150, "BIG HEADSHOT", true} : Award{80, "HEADSHOT", true};
        if (limb == "limb") return {60, "LIMB HIT", true};
        return big ? Award{100, "BIG KILL", true} : Award{30, "KILL", true};
    }
    if (h == "shotgun" || h == "nail" || h == "railcannon")
        return big ? Award{100, "BIG KILL", true} : Award{45, "KILL", true};
    if (h == "shotgunzone") return big ? Award{125, "BIG KILL", true} : Award{100, "OVERKILL", true};
    if (h == "punch") {
        // The limb is tested before the size, so a killing punch to a big enemy's head is worth
        // 60, not 150.
        if (limb == "head" || limb == "limb") return {60, "CRITICAL PUNCH", true};
        return big ? Award{150, "BIG FISTKILL", true} : Award{30, "KILL", true};
    }
    if (h == "ground slam") return {60, "GROUND SLAM", true};
    if (h == "explosion") return {45, "EXPLODED", true};
    if (h == "ffexplosion" || h == "projectile") return {250, "FRIENDLY FIRE", true};
    if (h == "fire") return {20, "FRIED", true};
    return {};
}
}  // namespace

// References that are already set are kept. The player must be found before its movement can be,
// and the style HUD is expected on this same object.
void StyleCalculator::Start() {
    if (!shud) shud = GetComponent<StyleHUD>();
    if (!player) player = engine::GameObject::FindWithTag(tag::Player);
    if (!nmov && player) nmov = player->GetComponent<NewMovement>();
    if (!sman)
        if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager)) sman = rm->GetComponent<StatsManager>();
    if (!gc)
        if (auto* holder = engine::GameObject::FindWithTag(tag::GunControl)) gc = holder->GetComponent<GunControl>();
    // Notes the text's resting place before ShowAirTime starts shaking it around that point.
    FindAirTimeText();
}

// The multiplier climbs in the air or in a slide and drops on the ground, while a ground dash
// holds it where it is. The display follows in the same frame, then the multikill window runs
// down.
void StyleCalculator::Update() {
    const float dt = engine::Time::deltaTime;
    PlayerState state = ReadPlayer();
    if (!state.onGround || state.sliding) {
        airTime = engine::Mathf::MoveTowards(airTime, kMaxAirTime, kAirTimeRise * dt);
        airTimeShown = true;
    } else if (!state.dashing) {
        // The floor is 1, the multiplier that leaves points unchanged.
        airTime = engine::Mathf::MoveTowards(airTime, 1, kAirTimeFall * dt);
        PlaceAirTime(airTimePos);
    }
    ShowAirTime();

    if (multikillTimer > 0) multikillTimer = engine::Mathf::MoveTowards(multikillTimer, 0, kMultikillFall * dt);
    // Once the window has run out, the next kill starts a new count at 1.
    if (multikillTimer <= 0) {
        multikillTimer = 0;
        multikillCount = 0;
    }
}

void StyleCalculator::HitCalculator(const std::string& hitter, const std::string& enemyType,
                                    const std::string& hitLimb, bool dead, engine::GameObject*) {
    // Set on any gun hit, even one that earns no style.
    if (IsGun(hitter)) enemiesShot = true;
    const bool big = enemyType == "spider";
    const Award award = dead ? Kill(hitter, big, hitLimb) : NonKill(hitter, big, hitLimb);
    if (award.any) {
        AddPoints(award.points, award.name);
        // Adds a second title worth no points to the friendly-fire award.
        if (dead && hitter == "ffexplosion") AddPoints(0, "EXPLODED");
        // The weapons' meter counts only kills that have a row in the table.
        if (dead && gc) gc->AddKill();
    }
    // Any other death counts towards a multikill, with or without a row.
    if (dead && hitter != "secret") CountMultikill();
}

// Adds the rounded extra on top of the base: 30 points at 1.5 give 30 + 15 = 45, and at 1 the
// extra is 0.
void StyleCalculator::AddPoints(int points, const std::string& pointName) {
    if (!shud) return;
    shud->AddPoints(points + engine::Mathf::RoundToInt(airTime * points - points), pointName);
}

// Each kill refills the window, so a chain lasts as long as the gaps stay under half a second.
// These bonuses go straight to the meter and are not multiplied by air time. Four quick kills add
// 25, 50 and 100, and each further one adds another 100.
void StyleCalculator::CountMultikill() {
    multikillTimer = kMultikillWindow;
    ++multikillCount;
    if (!shud) return;
    if (multikillCount == 2) shud->AddPoints(25, "<color=orange>DOUBLE KILL</color>");
    else if (multikillCount == 3) shud->AddPoints(50, "<color=orange>TRIPLE KILL</color>");
    else if (multikillCount >= 4)
        shud->AddPoints(100, "<color=orange>MULTIKILL x" + std::to_string(multikillCount) + "</color>");
}

// Without a movement component the defaults stand: on the ground and still, so the multiplier
// settles at 1. A player without a ground check counts as airborne.
StyleCalculator::PlayerState StyleCalculator::ReadPlayer() const {
    PlayerState s;
    const NewMovement* body = nmov.get();
    if (!body) return s;
    s.sliding = body->sliding;
    s.dashing = body->boost;
    s.onGround = body->gc && body->gc->onGround;
    return s;
}

// The display wants the multiplier's look at each step: growing shaky orange, then red at the cap.
void StyleCalculator::ShowAirTime() {
    if (airTime >= 2 && airTime < kMaxAirTime) {
        SetAirTimeText("<color=orange><size=60>x" + engine::Format::Fixed(airTime, 2) + "</size></color>");
        // The offset is taken from the resting place, not from the current one, so the text shakes
        // without drifting away.
        PlaceAirTime(airTimePos + engine::Vector3(static_cast<float>(engine::Random::Range(-3, 3)),
                                                  static_cast<float>(engine::Random::Range(-3, 3)), 0));
    } else if (airTime == kMaxAirTime) {
        SetAirTimeText("<color=red><size=72>x" + engine::Format::Number(airTime) + "</size></color>");
        PlaceAirTime(airTimePos + engine::Vector3(static_cast<float>(engine::Random::Range(-6, 6)),
                                                  static_cast<float>(engine::Random::Range(-6, 6)), 0));
    } else if (airTime == 1) {
        // Back at 1 there is nothing to show. Update sets the flag again as soon as the player
        // leaves the ground or slides.
        airTimeShown = false;
    } else {
        SetAirTimeText("x" + engine::Format::Fixed(airTime, 2));
        PlaceAirTime(airTimePos);
    }
    ShowAirTimeText(airTimeShown && AirTimeMatters());
}

// The text is for the living, and only while the multiplier changes what a hit earns; short
// hops with no fight going on would make it flicker in and out for nothing.
bool StyleCalculator::AirTimeMatters() const {
    if (nmov && nmov->dead) return false;
    const bool comboRunning = shud && shud->styleHud && shud->styleHud->activeSelf();
    // A running combo shows the text at any multiplier above 1, since airTimeShown is already off
    // at 1.
    return comboRunning || airTime >= kAirTimeNoticed;
}

void StyleCalculator::FindAirTimeText() {
    if (!airTimeText) return;
    if (auto* rt = airTimeText->rectTransform()) airTimePos = engine::Vector3(rt->anchoredPosition);
}

void StyleCalculator::SetAirTimeText(const std::string& text) {
    if (airTimeText) airTimeText->text = text;
}

// The text lies on a flat canvas, so z is dropped.
void StyleCalculator::PlaceAirTime(engine::Vector3 localPosition) {
    if (!airTimeText) return;
    if (auto* rt = airTimeText->rectTransform()) rt->anchoredPosition = engine::Vector2(localPosition.x, localPosition.y);
}

void StyleCalculator::ShowAirTimeText(bool shown) {
    // Touches the object only when its state really changes, as this runs every frame.
    if (airTimeText && airTimeText->gameObject()->activeSelf() != shown) airTimeText->gameObject()->SetActive(shown);
}

void StyleCalculator::Describe(engine::Schema<StyleCalculator>& s) {
    // nmov and sman are not listed, because Start looks them up.
    s.field("shud", &StyleCalculator::shud)
        .field("player", &StyleCalculator::player)
        .field("airTimeText", &StyleCalculator::airTimeText)
        .field("gc", &StyleCalculator::gc)
        .field("airTime", &StyleCalculator::airTime)
        .field("enemiesShot", &StyleCalculator::enemiesShot)
        .field("multikillTimer", &StyleCalculator::multikillTimer)
        .field("multikillCount", &StyleCalculator::multikillCount);
}

ENGINE_REGISTER(StyleCalculator);

}  // namespace game
