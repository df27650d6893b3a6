// Shattering a pane, dropping what stood on it and counting the enemies that fell through.
#include "combat/Glass.h"
#include <algorithm>
#include <string>
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "enemies/GroundCheckEnemy.h"
#include "enemies/Zombie.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "player/WallCheck.h"
#include "progress/StatsManager.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kObstacleDelay = 0.5f;  // s: enemies falling through in this time count
constexpr int kGlassKillsWorthNoting = 3;

// Searches by tag on every call. Null when there is no tagged object or it carries no NewMovement,
// so callers must test the result.
NewMovement* Player() {
    engine::GameObject* p = engine::GameObject::FindWithTag(tag::Player);
    return p ? p->GetComponent<NewMovement>() : nullptr;
}
}  // namespace

// Has two jobs: while the pane is whole it notes the player, and once a floor is broken it counts
// enemies inside the remaining trigger.
void Glass::OnTriggerStay(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (broken) {
        if (wall || !go->CompareTag(tag::Enemy)) return;
        // The stay event repeats for as long as the overlap lasts, so without this list one enemy
        // would be counted again on each repeat.
        if (std::any_of(droppedEnemies.begin(), droppedEnemies.end(), [&](const auto& e) { return e.get() == go; }))
            return;
        droppedEnemies.emplace_back(go);
        if (go->GetComponent<Zombie>())
            if (auto* feet = go->GetComponentInChildren<GroundCheckEnemy>()) feet->onGround = false;
        ++kills;
        return;
    }
    if (go->CompareTag(tag::Player)) playerOn = true;
}

void Glass::OnCollisionStay(const engine::Collision& c) {
    // The contact state freezes once the pane breaks; Shatter has read it by then.
    if (!broken && c.gameObject && c.gameObject->CompareTag(tag::Player)) playerOn = true;
}

void Glass::OnCollisionExit(const engine::Collision& c) {
    if (!broken && c.gameObject && c.gameObject->CompareTag(tag::Player)) playerOn = false;
}

void Glass::Shatter() {
    if (broken) return;
    // Set before anything else, so a nested or repeated call stops at the test above.
    broken = true;
    cols.clear();
    // Gathered before the children are destroyed and before DropPlayer, which compares the
    // player's contacts with this list.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) cols.emplace_back(c);
    gameObject()->SetLayer(layer::ShatteredGlass);
    if (playerOn) DropPlayer();
    // Must come before the shards are spawned: they become a child of this pane too, and this loop
    // would remove them.
    for (engine::Transform* child : transform()->children()) engine::Destroy(child->gameObject());
    // Triggers stay on, because OnTriggerStay needs them to count the falling enemies.
    SolidCollidersOff();
    if (shatterParticle) engine::Instantiate(shatterParticle.get(), transform());
    // The string repeats the name registered in Describe; rename both together.
    Invoke("BecomeObstacle", kObstacleDelay);
}

// The player standing on (or leaning on) the pane loses it at once, not a step later.
void Glass::DropPlayer() {
    NewMovement* nm = Player();
    if (!nm) return;
    if (wall) {
        // Removes just this pane's colliders, and dead references, from the player's wall
        // contacts, so other walls being touched still count.
        if (WallCheck* wc = nm->wc.get())
            std::erase_if(wc->cols, [&](const auto& c) {
                return !c || std::any_of(cols.begin(), cols.end(), [&](const auto& own) { return own == c; });
            });
    } else if (GroundCheck* gc = nm->gc.get()) {
        // Clears the grounded flag and the remembered collider together, so neither still points
        // to the lost floor.
        gc->onGround = false;
        gc->currentCol = {};
    }
}

void Glass::SolidCollidersOff() {
    // Entries can be null by now, since Shatter destroys the children that some of these colliders
    // belonged to.
    for (auto& c : cols)
        if (c && !c->isTrigger()) c->SetEnabled(false);
}

// A broken wall no longer blocks the enemies' paths; a broken floor becomes a hole in them.
void Glass::BecomeObstacle() {
    // The obstacle is what carves the enemies' paths, so it is switched off for a wall and on for
    // a floor.
    if (auto* obstacle = GetComponent<engine::NavMeshObstacle>()) obstacle->SetEnabled(!wall);
    if (!wall) SolidCollidersOff();
    // Two kills end here, with no log line and no statistic. Four kills replace a stored best of 3
    // but leave a best of 5 alone.
    if (kills < kGlassKillsWorthNoting) return;
    engine::Log::Info("Got Glass kills " + std::to_string(kills));
    if (engine::GameObject* manager = engine::GameObject::FindWithTag(tag::RoomManager))
        if (auto* sm = manager->GetComponent<StatsManager>(); sm && kills > sm->maxGlassKills) sm->maxGlassKills = kills;
}

void Glass::Describe(engine::Schema<Glass>& s) {
    s.field("wall", &Glass::wall)
        .field("shatterParticle", &Glass::shatterParticle)
        .field("broken", &Glass::broken)
        .field("kills", &Glass::kills)
        .op("Shatter", &Glass::Shatter)
        .op("BecomeObstacle", &Glass::BecomeObstacle);
}

ENGINE_REGISTER(Glass);

void GlassBreaker::Start() {
    if (Glass* glass = GetComponentInParent<Glass>()) glass->Shatter();
    // Removes this component only; its object stays.
    engine::Destroy(this);
}

void GlassBreaker::Describe(engine::Schema<GlassBreaker>&) {}

ENGINE_REGISTER(GlassBreaker);

}  // namespace game
